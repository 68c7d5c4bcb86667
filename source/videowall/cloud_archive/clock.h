#pragma once

#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>

namespace Orvo::CloudArchive {

// The media time of the audio being heard: the last set time moved on by the time since, at the set
// speed. Unknown (NaN) while it belongs to an older run than the queue's.
class Clock {
public:
  void set(double pts, double speed, std::uint64_t tag);
  void setQueueTag(std::uint64_t tag);
  // (value, speed).
  std::pair<double, double> value() const;
  void pause(bool paused);

  // The same with "now" given, in seconds of the monotonic clock.
  void set(double pts, double speed, std::uint64_t tag, double now);
  std::pair<double, double> value(double now) const;

private:
  double _pts = 0;
  double _lastUpdated = 0;
  double _speed = 1.0;
  std::uint64_t _tag = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t _queueTag = std::numeric_limits<std::uint64_t>::max();
  bool _paused = false;
  mutable std::mutex _mutex;
};

}  // namespace Orvo::CloudArchive
