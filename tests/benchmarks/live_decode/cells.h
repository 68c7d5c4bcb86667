#pragma once

#include <QStringList>

#include <vector>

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
  // Closes every cell and waits until their streams are gone; false when they are not gone in time.
  virtual bool close() = 0;
  // ffmpeg's input options that decode what the cells play.
  virtual QStringList referenceInput() const = 0;
};

}  // namespace desktop::videowall::benchmark
