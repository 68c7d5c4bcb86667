#include <videowall/model/pause_interval.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

namespace desktop::videowall::model {
namespace {

using std::chrono::milliseconds;

TEST(PauseInterval, MillisecondsOfACloudDurationSaturateInsteadOfOverflowing) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  const struct {
    int64_t seconds;
    int32_t nanos;
    milliseconds expected;
  } cases[] = {
      {0, 0, milliseconds(0)},
      {90, 500'000'000, milliseconds(90'500)},
      {-2, -250'000'000, milliseconds(-2'250)},
      // 2147483.647 s is the largest interval a Qt timer holds in int milliseconds; it passes unchanged.
      {2'147'484, 0, milliseconds(2'147'484'000)},
      // Nanos beyond a valid Duration's range still add their milliseconds.
      {1, 2'147'483'647, milliseconds(3'147)},
      {kMax / 1000, 999'999'999, milliseconds(kMax)},
      {kMax / 1000 - 1, 2'147'483'647, milliseconds(kMax)},
      {kMax, 0, milliseconds(kMax)},
      {kMin / 1000, -999'999'999, milliseconds(kMin)},
      {kMin, 0, milliseconds(kMin)},
  };
  for (const auto& [seconds, nanos, expected] : cases) {
    google::protobuf::Duration duration;
    duration.set_seconds(seconds);
    duration.set_nanos(nanos);
    EXPECT_EQ(millisecondsOf(duration), expected) << seconds << " s " << nanos << " ns";
  }
}

}  // namespace
}  // namespace desktop::videowall::model
