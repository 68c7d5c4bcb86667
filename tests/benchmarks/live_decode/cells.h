#pragma once

#include "reference_decoders.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

class QVideoFrame;
class QVideoSink;

namespace desktop::videowall::benchmark {

// Live cells of the program playing into QVideoSinks of their own; frames are counted as the sinks
// receive them, on the main thread.
class Cells {
public:
  virtual ~Cells() = default;

  // Opens count more cells; false when a player cannot be made.
  virtual bool open(int count) = 0;
  // Every open cell's sink has received a frame.
  virtual bool everyCellShows() const = 0;
  // Frames received by each open cell's sink so far, in the order the cells were opened.
  virtual std::vector<long long> framesShown() const = 0;
  // From now on, each frame an open cell's sink receives is handed to watch as it is received, with
  // the cell's index in the order the cells were opened.
  virtual void watchFrames(std::function<void(std::size_t cell, const QVideoFrame& frame)> watch) = 0;
  // The cells opened from now on draw into the sink sinkOf gives for their index in the order they
  // are opened (a VideoOutput's, on a screen), as the wall's views hand theirs to the players, instead
  // of a sink of their own; an empty sinkOf goes back to their own. Such a sink outlives the cells.
  virtual void drawInto(std::function<QVideoSink*(std::size_t cell)> sinkOf) = 0;
  // The name under which an open cell's camera tells when it starts sending its file (see
  // tests/support/python/paced_file.py): its channel, or its path on the RTSP server.
  virtual QString cameraOf(std::size_t cell) const = 0;
  // Closes every cell and waits until their streams are gone; false when they are not gone in time.
  virtual bool close() = 0;
  // The decoders outside the program that decode what the cells play: the first is the one the
  // goal holds the program against, any further one is shown beside it.
  virtual std::vector<Reference> references() = 0;
};

}  // namespace desktop::videowall::benchmark
