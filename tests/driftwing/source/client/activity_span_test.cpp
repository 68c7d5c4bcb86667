/*
 * Checks ActivitySpan::of, which turns an end time and a duration in milliseconds into a span of
 * whole seconds, first on rows with an expected span and then on times at or before the epoch,
 * which must give an empty one.
 */
#include "activity_span.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace Orvo::Driftwing {
namespace {

TEST(ActivitySpan, WholeSecondsCoveredFromTheEpochOn) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  struct Row {
    const char* name;
    int64_t timeMs;
    uint32_t durationMs;
    ActivitySpan expected;
  };
  // The start is timeMs less durationMs, rounded down and held at 0; the end is timeMs rounded up.
  // So 1500 lasting 1000 runs from 500 ms, second 0, to second 2.
  const std::vector<Row> rows{
      {"1500 ms lasting 1000 ms", 1500, 1000, {0, 2}},
      {"whole seconds", 10'000, 3'000, {7, 10}},
      {"instant item", 2'001, 0, {2, 3}},
      {"fractions widen to whole seconds", 1'714'521'600'250, 1'500, {1'714'521'598, 1'714'521'601}},
      // Longer than the time since the epoch: starts at the epoch.
      {"duration longer than the time", 500, 2'500, {0, 1}},
      {"longest duration", 1'000, std::numeric_limits<uint32_t>::max(), {0, 1}},
      {"largest time", kMax, 0, {kMax / 1000, kMax / 1000 + 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ActivitySpan span = ActivitySpan::of(Activity{0, row.timeMs, row.durationMs, false});
    EXPECT_EQ(span, row.expected);
    EXPECT_FALSE(span.empty());
  }
  // Nothing of these lies on the timeline.
  for (const auto& [timeMs, durationMs] : std::vector<std::pair<int64_t, uint32_t>>{
           {0, 1}, {0, 0}, {-5'000, 1'000}, {kMin + 5, 10}}) {
    SCOPED_TRACE(timeMs);
    // For kMin + 5, taking off the 10 ms would pass the lowest int64_t.
    EXPECT_TRUE(ActivitySpan::of(Activity{0, timeMs, durationMs, false}).empty());
  }
}

}  // namespace
}  // namespace Orvo::Driftwing
