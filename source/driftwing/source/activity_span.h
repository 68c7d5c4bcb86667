#pragma once

#include "stream_records.h"

#include <cstdint>

namespace Orvo::Driftwing {

// The whole seconds of the archive timeline an activity covers, end exclusive. An activity that
// ends at T ms after lasting D ms covers [floor((T - D) / 1000), ceil(T / 1000)), cut to the
// timeline, which begins at the epoch: a duration longer than the time since the epoch starts at 0
// (neither reaching before the epoch nor wrapping round to the far future), and an activity that
// ended before the epoch covers nothing.
struct ActivitySpan {
  int64_t start = 0;
  int64_t end = 0;

  static ActivitySpan of(const Activity& activity);
  bool empty() const { return end <= start; }
  bool operator==(const ActivitySpan&) const = default;
};

}  // namespace Orvo::Driftwing
