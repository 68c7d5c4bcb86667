/*
 * Checks the building of timestamp ranges, from whole seconds and from microseconds, where a range
 * whose end lies before its start yields no value.
 */
#include "videowall/model/timestamp_ranges.h"

#include <gtest/gtest.h>

#include <vector>

namespace desktop::videowall::model {
namespace {

TEST(TimestampRanges, WholeSeconds) {
  const TimestampRange range = wholeSecondsRange(1'700'000'000, 1'700'000'060);
  EXPECT_EQ(range.min_value().seconds(), 1'700'000'000);
  EXPECT_EQ(range.min_value().nanos(), 0);
  EXPECT_EQ(range.max_value().seconds(), 1'700'000'060);
  EXPECT_EQ(range.max_value().nanos(), 0);
}

// Seconds round down and nanos stay non-negative, as protobuf timestamps require: -1'500'000
// microseconds is -2 s plus 500'000'000 ns. For 2'750'001 the remainder of 750'001 microseconds
// becomes 750'001'000 ns after 2 s.
TEST(TimestampRanges, FromMicroseconds) {
  struct Row {
    const char* name;
    int64_t from;
    int64_t to;
    bool sent;
    int64_t minSeconds;
    int32_t minNanos;
    int64_t maxSeconds;
    int32_t maxNanos;
  };
  const std::vector<Row> rows{
      {"ordinary window", 1'500'000, 2'750'001, true, 1, 500'000'000, 2, 750'001'000},
      {"equal ends are sent", 5'000'000, 5'000'000, true, 5, 0, 5, 0},
      {"end before start by one microsecond", 5'000'001, 5'000'000, false, 0, 0, 0, 0},
      {"end a second before start", 6'000'000, 5'000'000, false, 0, 0, 0, 0},
      {"before the epoch", -1'500'000, 0, true, -2, 500'000'000, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto range = microsecondsRange(row.from, row.to);
    ASSERT_EQ(range.has_value(), row.sent);
    // The zeros in rows that aren't sent are fillers and are never compared.
    if (!range) continue;
    EXPECT_EQ(range->min_value().seconds(), row.minSeconds);
    EXPECT_EQ(range->min_value().nanos(), row.minNanos);
    EXPECT_EQ(range->max_value().seconds(), row.maxSeconds);
    EXPECT_EQ(range->max_value().nanos(), row.maxNanos);
  }
}

}  // namespace
}  // namespace desktop::videowall::model
