#pragma once

#include <QQuickView>
#include <QRect>
#include <QStringList>

#include <cstddef>
#include <vector>

class QVideoSink;

namespace desktop::videowall::benchmark {

// Cells of a camera's picture on the screen, in a window of their own at its top left corner, each a
// VideoOutput (screen_grid.qml) as the wall's views draw a live camera: the screen a person looks at,
// whose pixels the grabber (screen_stamps.py) reads.
class ScreenGrid {
public:
  // count cells (places(count, width, height)) of a picture width by height.
  ScreenGrid(int count, int width, int height);

  // Shows the window; false when it is not shown in time or its cells are not there.
  bool show();
  // The sink of a cell's VideoOutput; it lives as long as the grid.
  QVideoSink* sink(std::size_t cell) const;

  // Where count cells of a picture width by height go on the screen: in as many columns as rows, from
  // the top left corner, the picture scaled down to fit one.
  static std::vector<QRect> places(int count, int width, int height);
  // screen_stamps.py's strips for cells at these places: the screen's row that crosses each one's
  // stamp (frame_stamp.h), from its left edge along its width, as "X,Y,WIDTH".
  static QStringList stampStrips(const std::vector<QRect>& cells);
  // The places as "X,Y,WIDTH,HEIGHT" (stamp_receiver.py's windows).
  static QStringList geometries(const std::vector<QRect>& cells);

private:
  std::vector<QRect> _places;
  QQuickView _view;
  std::vector<QVideoSink*> _sinks;
};

}  // namespace desktop::videowall::benchmark
