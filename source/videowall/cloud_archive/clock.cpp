/*
 * Extrapolates media time from the last set point instead of being ticked. Setters and readers
 * share one mutex, and a reading counts only while the tag given to set() equals the one from
 * setQueueTag().
 */
#include "videowall/cloud_archive/clock.h"

#include "videowall/utils/master_clock.h"

#include <cmath>

namespace Orvo::CloudArchive {

void Clock::set(double pts, double speed, std::uint64_t tag) {
  set(pts, speed, tag, orvo::desktop::utils::monotonicSeconds());
}

void Clock::set(double pts, double speed, std::uint64_t tag, double now) {
  const std::lock_guard lock(_mutex);
  _pts = pts;
  _tag = tag;
  _speed = speed;
  _lastUpdated = now;
}

void Clock::setQueueTag(std::uint64_t tag) {
  const std::lock_guard lock(_mutex);
  _queueTag = tag;
}

std::pair<double, double> Clock::value() const { return value(orvo::desktop::utils::monotonicSeconds()); }

std::pair<double, double> Clock::value(double now) const {
  const std::lock_guard lock(_mutex);
  if (std::isnan(_pts)) {
    return {_pts, _speed};
  }
  if (_tag != _queueTag) {
    return {std::numeric_limits<double>::quiet_NaN(), 1.0};
  }
  if (_paused) {
    return {_pts, _speed};
  }
  // With pts 10 set at now 100 and speed 2, a reading at now 103 gives 16.
  return {_pts + (now - _lastUpdated) * _speed, _speed};
}

void Clock::pause(bool paused) {
  const std::lock_guard lock(_mutex);
  _paused = paused;
}

}  // namespace Orvo::CloudArchive
