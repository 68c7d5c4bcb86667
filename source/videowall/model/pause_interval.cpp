#include "videowall/model/pause_interval.h"

#include <cstdint>
#include <limits>

namespace desktop::videowall::model {

std::chrono::milliseconds millisecondsOf(const google::protobuf::Duration& duration) {
  // The cloud's numbers are not bounded to a valid Duration: the result saturates instead of
  // overflowing.
  using Limits = std::numeric_limits<int64_t>;
  int64_t milliseconds = 0;
  if (__builtin_mul_overflow(duration.seconds(), int64_t{1000}, &milliseconds) ||
      __builtin_add_overflow(milliseconds, int64_t{duration.nanos() / 1'000'000}, &milliseconds)) {
    return std::chrono::milliseconds(duration.seconds() < 0 ? Limits::min() : Limits::max());
  }
  return std::chrono::milliseconds(milliseconds);
}

}  // namespace desktop::videowall::model
