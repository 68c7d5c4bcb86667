#include "videowall/model/pause_interval.h"

#include <cstdint>
#include <limits>

namespace desktop::videowall::model {

std::chrono::milliseconds millisecondsOf(const google::protobuf::Duration& duration) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 1000 - 1;
  if (duration.seconds() > kMax) {
    return std::chrono::milliseconds::max();
  }
  if (duration.seconds() < -kMax) {
    return std::chrono::milliseconds::min();
  }
  return std::chrono::milliseconds(duration.seconds() * 1000 + duration.nanos() / 1'000'000);
}

}  // namespace desktop::videowall::model
