#pragma once

#include "agrpc/test_support.h"
#include "cells.h"
#include "fake_signalling_cloud.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace SQLite {
class Database;
}

namespace desktop::videowall {
class DriftwingServiceImpl;
class SettingsServiceImpl;
class StoreContext;
class UserSettingsServiceImpl;
namespace test {
class RootStore;
}
}  // namespace desktop::videowall

namespace desktop::videowall::benchmark {

// Cells of the video wall playing WebRTC cameras that send an MP4 file's H.264 video (webrtcbin
// peers of the fake signalling cloud), the way the program plays a grid's cells: a player store per
// cell over the live store and the streaming client on webrtcbin, drawing into the cell's sink. Each
// cell is a camera on an edge of its own.
class WebrtcCells : public Cells {
public:
  explicit WebrtcCells(const QString& mp4File);
  ~WebrtcCells() override;
  WebrtcCells(const WebrtcCells&) = delete;
  WebrtcCells& operator=(const WebrtcCells&) = delete;

  bool open(int count) override;
  bool everyCellShows() const override;
  std::vector<long long> framesShown() const override;
  void watchFrames(std::function<void(std::size_t cell, const QVideoFrame& frame)> watch) override;
  void drawInto(std::function<QVideoSink*(std::size_t cell)> sinkOf) override;
  QString cameraOf(std::size_t cell) const override;
  bool close() override;
  std::vector<Reference> references() override;

  // The cloud whose cameras the cells play.
  Orvo::Driftwing::test::FakeSignallingCloud& cloud() { return _cloud; }

private:
  struct Cell;

  QString _file;
  Orvo::Driftwing::test::FakeSignallingCloud _cloud;
  agrpc_test::ContextThread _thread;
  QObject _application;
  UserSettingsServiceImpl* _userSettings;
  std::shared_ptr<SQLite::Database> _database;
  SettingsServiceImpl* _settings;
  DriftwingServiceImpl* _streaming;
  std::shared_ptr<StoreContext> _context;
  std::unique_ptr<test::RootStore> _root;
  std::vector<std::unique_ptr<Cell>> _cells;
  std::function<void(std::size_t, const QVideoFrame&)> _watch;
  std::function<QVideoSink*(std::size_t)> _sinkOf;
  // Edges are numbered across rounds: a closed cell's edge is never asked for again.
  int _edges = 0;
};

}  // namespace desktop::videowall::benchmark
