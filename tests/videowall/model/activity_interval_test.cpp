/*
 * Table test for activityInterval, which turns an end time and a duration in milliseconds into a
 * range of whole seconds.
 */
#include "videowall/model/activity_interval.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace desktop::videowall::model {
namespace {

TEST(ActivityInterval, SecondsCovered) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Row {
    const char* name;
    int64_t timeMs;
    int64_t durationMs;
    ActivityInterval expected;
  };
  // The start, time minus duration, rounds down and the end rounds up: 1500 - 1000 = 500 ms gives
  // 0, and 1500 ms gives 2. Division truncates toward zero, so the floor of kMin needs the extra -
  // 1. A negative duration puts the start after the end.
  const std::vector<Row> rows{
      {"1500 ms lasting 1000 ms", 1500, 1000, {0, 2}},
      {"whole seconds", 10'000, 3'000, {7, 10}},
      {"instant item", 2'001, 0, {2, 3}},
      // Longer than the time since the epoch: reaches before it instead of wrapping to the far future.
      {"duration longer than the time", 500, 2'500, {-2, 1}},
      {"time 0 with a duration", 0, 1, {-1, 0}},
      {"subtraction beyond the range saturates", kMin + 5, 10, {kMin / 1000 - 1, (kMin + 5) / 1000}},
      {"negative duration", 1'000, -1'500, {2, 1}},
      {"largest time", kMax, 0, {kMax / 1000, kMax / 1000 + 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(activityInterval(row.timeMs, row.durationMs), row.expected);
  }
}

}  // namespace
}  // namespace desktop::videowall::model
