#pragma once

#include "cells.h"
#include "videowall/services/rtsp_service/rtsp_test_server.h"
#include "videowall/services/service_container.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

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
// into the cell's sink. Each cell has a session of its own, from the file's start.
class RtspCells : public Cells {
public:
  // Starts the server; throws std::runtime_error when it does not listen.
  explicit RtspCells(const QString& mp4File);
  ~RtspCells() override;
  RtspCells(const RtspCells&) = delete;
  RtspCells& operator=(const RtspCells&) = delete;

  bool open(int count) override;
  bool everyCellShows() const override;
  std::vector<long long> framesShown() const override;
  bool close() override;
  std::vector<Reference> references() override;

private:
  struct Cell;

  test::RtspTestServer _server;
  QString _url;
  QTemporaryDir _pictures;
  QObject _application;
  ServiceContainer _container;
  std::shared_ptr<SQLite::Database> _database;
  std::vector<std::unique_ptr<Cell>> _cells;
};

}  // namespace desktop::videowall::benchmark
