#include "activity_span.h"

#include <algorithm>

namespace Orvo::Driftwing {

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

ActivitySpan ActivitySpan::of(const Activity& activity) {
  int64_t startMs = 0;
  // Only a time near the lowest value overflows; it lies before the epoch all the same.
  if (__builtin_sub_overflow(activity.timestamp, static_cast<int64_t>(activity.duration), &startMs)) {
    startMs = 0;
  }
  const int64_t end = ceilDiv(activity.timestamp, kMillisecondsPerSecond);
  return {std::max<int64_t>(0, floorDiv(startMs, kMillisecondsPerSecond)), std::max<int64_t>(0, end)};
}

}  // namespace Orvo::Driftwing
