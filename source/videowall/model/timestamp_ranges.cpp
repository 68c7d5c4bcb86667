/*
 * Builds protobuf time ranges from whole seconds or from microseconds. Only the microsecond
 * variant checks that the end does not precede the start; wholeSecondsRange takes its bounds as
 * given.
 */
#include "videowall/model/timestamp_ranges.h"

namespace desktop::videowall::model {

namespace {

constexpr int64_t kMicrosecondsPerSecond = 1'000'000;
constexpr int32_t kNanosecondsPerMicrosecond = 1'000;

void setMicroseconds(google::protobuf::Timestamp& timestamp, int64_t microseconds) {
  // Floor division keeps nanos within [0, 1e9) also before the epoch, as Timestamp requires.
  int64_t seconds = microseconds / kMicrosecondsPerSecond;
  int64_t rest = microseconds % kMicrosecondsPerSecond;
  // C++ division truncates toward zero, so -1 microsecond first gives 0 seconds and rest -1. The
  // correction turns this into -1 seconds and rest 999999, that is 999999000 nanos.
  if (rest < 0) {
    rest += kMicrosecondsPerSecond;
    --seconds;
  }
  timestamp.set_seconds(seconds);
  timestamp.set_nanos(static_cast<int32_t>(rest) * kNanosecondsPerMicrosecond);
}

// Comparing seconds first and nanos second is correct only for nanos within [0, 1e9), which
// setMicroseconds ensures.
bool before(const google::protobuf::Timestamp& a, const google::protobuf::Timestamp& b) {
  return a.seconds() != b.seconds() ? a.seconds() < b.seconds() : a.nanos() < b.nanos();
}

}  // namespace

TimestampRange wholeSecondsRange(int64_t fromSeconds, int64_t toSeconds) {
  TimestampRange range;
  // Going through the mutable accessor marks the bound as present even when its seconds are 0.
  range.mutable_min_value()->set_seconds(fromSeconds);
  range.mutable_max_value()->set_seconds(toSeconds);
  return range;
}

std::optional<TimestampRange> microsecondsRange(int64_t fromMicroseconds, int64_t toMicroseconds) {
  TimestampRange range;
  setMicroseconds(*range.mutable_min_value(), fromMicroseconds);
  setMicroseconds(*range.mutable_max_value(), toMicroseconds);
  if (before(range.max_value(), range.min_value())) {
    return std::nullopt;
  }
  return range;
}

}  // namespace desktop::videowall::model
