#pragma once

#include <QByteArrayView>
#include <QProcess>
#include <QStringList>

#include <chrono>
#include <cstddef>
#include <functional>

namespace desktop::videowall::benchmark {

// The references of the latency benchmark, run by stamp_receiver.py: streams of the test cameras
// received and decoded by GStreamer alone. Each decoded picture is handed over as the receiver saw
// it reach its sink (CLOCK_MONOTONIC), with the picture's row that carries its stamp.
class StampReceivers {
public:
  using Arrived = std::function<void(std::size_t stream, std::chrono::nanoseconds at, QByteArrayView lumaRow)>;

  // arguments: stamp_receiver.py's after the script (the row, the path and its streams); arrived is
  // called on the caller's thread as its event loop reads the receiver's lines.
  StampReceivers(const QStringList& arguments, Arrived arrived);
  // Stops the receiver.
  ~StampReceivers();
  StampReceivers(const StampReceivers&) = delete;
  StampReceivers& operator=(const StampReceivers&) = delete;

  // The receiver has ended (failed).
  bool ended() const;

private:
  void readPictures();

  QProcess _process;
  Arrived _arrived;
};

}  // namespace desktop::videowall::benchmark
