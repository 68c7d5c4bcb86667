#pragma once

#include <cstdint>

namespace desktop::videowall::model {

// The seconds an activity item covers, end exclusive.
struct ActivityInterval {
  int64_t start = 0;
  int64_t end = 0;

  bool operator==(const ActivityInterval&) const = default;
};

// An item that ends at timeMs after lasting durationMs covers
// [floor((timeMs - durationMs) / 1000), ceil(timeMs / 1000)). Computed signed: a duration longer
// than the time reaches before the epoch instead of wrapping round to the far future.
ActivityInterval activityInterval(int64_t timeMs, int64_t durationMs);

}  // namespace desktop::videowall::model
