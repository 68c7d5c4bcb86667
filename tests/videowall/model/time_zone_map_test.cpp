/*
 * Checks a map from instants, in seconds, to UTC offsets: how merged entries are stored and what a
 * lookup at a given second returns. entriesOf turns plain pairs into the protobuf entries that
 * merge takes, and pairs() exposes what was kept.
 */
#include "videowall/model/time_zone_map.h"

#include <gtest/gtest.h>

#include <vector>

namespace desktop::videowall::model {
namespace {

using systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::video::TimeZone;

// Both nanos parts are non-zero so that a map which rounded them in would miss the whole seconds
// expected.
google::protobuf::RepeatedPtrField<TimeZone> entriesOf(const std::vector<std::pair<int64_t, int64_t>>& pairs) {
  google::protobuf::RepeatedPtrField<TimeZone> entries;
  for (const auto& [instant, offset] : pairs) {
    auto* entry = entries.Add();
    entry->mutable_timestamp()->set_seconds(instant);
    entry->mutable_timestamp()->set_nanos(999'000'000);  // ignored
    entry->mutable_offset()->set_seconds(offset);
    entry->mutable_offset()->set_nanos(500'000'000);  // ignored
  }
  return entries;
}

// An offset holds from its instant until the next stored one. The pair at 200 repeats the offset
// set at 100 and is dropped, yet 200 and 299 still give 3600. Before 100 there is no offset, and
// zoneAt returns the fallback.
TEST(TimeZoneMap, MergeAndLookUp) {
  TimeZoneMap map;
  map.merge(entriesOf({{100, 3600}, {200, 3600}, {300, 7200}}));
  EXPECT_EQ(map.pairs(), (std::map<int64_t, int64_t>{{100, 3600}, {300, 7200}}));

  const QTimeZone fallback("Europe/Kyiv");
  struct Row {
    int64_t t;
    std::optional<int64_t> offset;
  };
  const std::vector<Row> rows{{-5, std::nullopt}, {99, std::nullopt}, {100, 3600}, {200, 3600},
                              {299, 3600},         {300, 7200},         {1'000'000, 7200}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.t);
    EXPECT_EQ(map.offsetAt(row.t), row.offset);
    const QTimeZone zone = map.zoneAt(row.t, fallback);
    if (row.offset) {
      EXPECT_EQ(zone, QTimeZone::fromSecondsAheadOfUtc(static_cast<int>(*row.offset)));
    } else {
      EXPECT_EQ(zone, fallback);
    }
  }
}

TEST(TimeZoneMap, LaterPairsReplaceAndCompact) {
  struct Row {
    const char* name;
    // Each inner vector is one merge call, applied in turn to the same map. When 200 changes from
    // 3600 to 0 it equals the offset at 100, so it disappears.
    std::vector<std::vector<std::pair<int64_t, int64_t>>> merges;
    std::map<int64_t, int64_t> expected;
  };
  const std::vector<Row> rows{
      {"empty", {}, {}},
      {"same instant replaced", {{{100, 3600}}, {{100, 0}}}, {{100, 0}}},
      {"replacement makes a neighbour redundant", {{{100, 0}, {200, 3600}}, {{200, 0}}}, {{100, 0}}},
      {"out of order entries", {{{300, 7200}, {100, 3600}, {200, 3600}}}, {{100, 3600}, {300, 7200}}},
      {"negative offsets", {{{0, -18000}, {50, -14400}}}, {{0, -18000}, {50, -14400}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TimeZoneMap map;
    for (const auto& merge : row.merges) {
      map.merge(entriesOf(merge));
    }
    EXPECT_EQ(map.pairs(), row.expected);
  }
  TimeZoneMap empty;
  EXPECT_EQ(empty.offsetAt(0), std::nullopt);
  EXPECT_EQ(empty.zoneAt(0, QTimeZone::UTC), QTimeZone(QTimeZone::UTC));
}

}  // namespace
}  // namespace desktop::videowall::model
