#pragma once

#include "v2/common/video/types.pb.h"

#include <cstdint>
#include <optional>

namespace desktop::videowall::model {

using TimestampRange = systems::orvo::api::desktop::v2::common::video::TimestampRange;

// A stretch from one whole second to another (nanos 0): start in min_value, end in max_value.
TimestampRange wholeSecondsRange(int64_t fromSeconds, int64_t toSeconds);

// A fragment request window from microseconds; nothing when its end lies before its start (equal
// ends are a valid window).
std::optional<TimestampRange> microsecondsRange(int64_t fromMicroseconds, int64_t toMicroseconds);

}  // namespace desktop::videowall::model
