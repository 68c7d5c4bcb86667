/*
 * Splits a picture's area into a square grid, loads one QML item per cell into a frameless window
 * and hands out the cells' video sinks by index. The constructor loads the scene and looks up the
 * sinks, but a failure there surfaces only in show(), which has to succeed before the sinks are
 * used. The static functions derive the grabber's strips and the reference's window geometries
 * from the same places, so both sides are measured at the same pixels.
 */
#include "screen_grid.h"

#include "frame_stamp.h"
#include "live_run_support.h"
#include "support/test_paths.h"

#include <QQmlError>
#include <QQuickItem>
#include <QUrl>
#include <QVariantMap>
#include <QVideoSink>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace desktop::videowall::benchmark {

using namespace std::chrono_literals;

namespace {

// As many columns as rows.
int columnsOf(int count) {
  // Rounds up so that every cell fits: 16 cells give 4 columns, 5 give 3, with the last row left
  // empty.
  return static_cast<int>(std::ceil(std::sqrt(count)));
}

}  // namespace

// count must be at least 1, since the cell size is taken from the first place.
ScreenGrid::ScreenGrid(int count, int width, int height) : _places(places(count, width, height)) {
  // Without a window manager the window stays where it is put, with no frame.
  _view.setFlags(Qt::Window | Qt::FramelessWindowHint);
  _view.setPosition(0, 0);
  _view.setResizeMode(QQuickView::SizeViewToRootObject);
  // Initial properties only take effect when set before the source is loaded.
  _view.setInitialProperties(QVariantMap{{QStringLiteral("count"), count},
                                         {QStringLiteral("columns"), columnsOf(count)},
                                         {QStringLiteral("cellWidth"), _places.front().width()},
                                         {QStringLiteral("cellHeight"), _places.front().height()}});
  _view.setSource(QUrl::fromLocalFile(mosaiq::test::sourcePath("tests/benchmarks/live_latency/screen_grid.qml")));
  // A Repeater's items are the grid's child items, not its QObject children.
  const QList<QQuickItem*> items = _view.rootObject() != nullptr ? _view.rootObject()->childItems() : QList<QQuickItem*>{};
  for (int index = 0; index < count; ++index) {
    const auto output = std::ranges::find(items, QStringLiteral("cell-%1").arg(index), &QObject::objectName);
    // A missing cell leaves a null entry, so that indexes still match cells and show() can count
    // what is absent.
    _sinks.push_back(output != items.end() ? (*output)->property("videoSink").value<QVideoSink*>() : nullptr);
  }
}

bool ScreenGrid::show() {
  if (_sinks.size() != _places.size() || std::ranges::count(_sinks, nullptr) > 0) {
    for (const QQmlError& error : _view.errors()) {
      spdlog::error("{}", error.toString().toStdString());
    }
    spdlog::error("the screen's grid has {} of its {} cells", _sinks.size() - std::ranges::count(_sinks, nullptr),
                  _places.size());
    return false;
  }
  _view.show();
  // The wait runs the event loop until the window is exposed, as show() alone only asks for it.
  if (!runUntil([this] { return _view.isExposed(); }, 10s)) {
    spdlog::error("the screen's grid was not shown");
    return false;
  }
  return true;
}

QVideoSink* ScreenGrid::sink(std::size_t cell) const {
  return _sinks.at(cell);
}

std::vector<QRect> ScreenGrid::places(int count, int width, int height) {
  const int columns = columnsOf(count);
  std::vector<QRect> cells;
  for (int index = 0; index < count; ++index) {
    // Integer division drops remainders. For 16 cells of 1920x1080 each is 480x270, and index 5
    // lands in column 1, row 1, at (480, 270).
    cells.emplace_back(index % columns * (width / columns), index / columns * (height / columns), width / columns,
                       height / columns);
  }
  return cells;
}

QStringList ScreenGrid::stampStrips(const std::vector<QRect>& cells) {
  QStringList strips;
  for (const QRect& cell : cells) {
    // The stamp's row is computed for the scaled cell, then moved down by the cell's top edge to
    // become a screen row.
    strips << QStringLiteral("%1,%2,%3").arg(cell.x()).arg(cell.y() + FrameStamp::row(cell.width(), cell.height()))
                  .arg(cell.width());
  }
  return strips;
}

QStringList ScreenGrid::geometries(const std::vector<QRect>& cells) {
  QStringList geometries;
  for (const QRect& cell : cells) {
    geometries << QStringLiteral("%1,%2,%3,%4").arg(cell.x()).arg(cell.y()).arg(cell.width()).arg(cell.height());
  }
  return geometries;
}

}  // namespace desktop::videowall::benchmark
