#pragma once

#include "cells.h"
#include "videowall/services/rtsp_service/rtsp_test_server.h"
#include "videowall/services/service_container.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

class QVideoSink;

namespace SQLite {
class Database;
}

namespace desktop::videowall {
class VideoWidgetThirdPartyContentStore;
}

namespace desktop::videowall::benchmark {

// Cells playing an MP4 file's video served by GStreamer's RTSP server, the way the program plays an
// RTSP camera: the services it stands on, and a video-widget content per cell whose RTSP player draws
// into the cell's sink. Each cell has a session of its own, from the file's start, at a path of its
// own (/file/K for the K-th open cell; /filesound/K for cameras that send a tone beside it, which each
// cell plays on an output of its own without a device that takes the samples at a device's pace).
class RtspCells : public Cells {
public:
  enum class Sound { kNone, kTone };

  // Starts the server; throws std::runtime_error when it does not listen.
  explicit RtspCells(const QString& mp4File, Sound sound = Sound::kNone);
  ~RtspCells() override;
  RtspCells(const RtspCells&) = delete;
  RtspCells& operator=(const RtspCells&) = delete;

  bool open(int count) override;
  bool everyCellShows() const override;
  std::vector<long long> framesShown() const override;
  void watchFrames(std::function<void(std::size_t cell, const QVideoFrame& frame)> watch) override;
  void drawInto(std::function<QVideoSink*(std::size_t cell)> sinkOf) override;
  QString cameraOf(std::size_t cell) const override;
  bool close() override;
  std::vector<Reference> references() override;

  // The server of the cells' cameras.
  test::RtspTestServer& server() { return _server; }
  // The path before the cameras' numbers.
  QString mount() const;

private:
  struct Cell;

  test::RtspTestServer _server;
  const Sound _sound;
  QTemporaryDir _pictures;
  QObject _application;
  ServiceContainer _container;
  std::shared_ptr<SQLite::Database> _database;
  std::vector<std::unique_ptr<Cell>> _cells;
  std::function<void(std::size_t, const QVideoFrame&)> _watch;
  std::function<QVideoSink*(std::size_t)> _sinkOf;
};

}  // namespace desktop::videowall::benchmark
