#include "videowall/model/activity_interval.h"

#include <limits>

namespace desktop::videowall::model {

namespace {

constexpr int64_t kMillisecondsPerSecond = 1000;

int64_t floorDiv(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

int64_t ceilDiv(int64_t value, int64_t divisor) {
  const int64_t quotient = value / divisor;
  return (value % divisor != 0 && value > 0) ? quotient + 1 : quotient;
}

}  // namespace

ActivityInterval activityInterval(int64_t timeMs, int64_t durationMs) {
  int64_t startMs = 0;
  if (__builtin_sub_overflow(timeMs, durationMs, &startMs)) {
    startMs = durationMs > 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  }
  return {floorDiv(startMs, kMillisecondsPerSecond), ceilDiv(timeMs, kMillisecondsPerSecond)};
}

}  // namespace desktop::videowall::model
