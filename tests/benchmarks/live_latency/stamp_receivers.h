#pragma once

#include <QByteArrayView>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>
#include <cstddef>
#include <functional>

namespace desktop::videowall::benchmark {

// A process of the latency benchmark that tells pictures as they reach the end of a path, with the
// row that carries their stamp: the references, streams of the test cameras received and decoded by
// GStreamer alone (stamp_receiver.py), or the screen's grabber (screen_stamps.py). Each picture is
// handed over with the time the process saw it (CLOCK_MONOTONIC).
class StampReceivers {
public:
  using Arrived = std::function<void(std::size_t stream, std::chrono::nanoseconds at, QByteArrayView lumaRow)>;

  // script: the process's, in this directory; arguments: its arguments after the script. arrived is
  // called on the caller's thread as its event loop reads the process's lines.
  StampReceivers(const QString& script, const QStringList& arguments, Arrived arrived);
  // Stops the process.
  ~StampReceivers();
  StampReceivers(const StampReceivers&) = delete;
  StampReceivers& operator=(const StampReceivers&) = delete;

  // The process has ended (failed).
  bool ended() const;

private:
  void readPictures();

  QProcess _process;
  Arrived _arrived;
};

}  // namespace desktop::videowall::benchmark
