#include "videowall/components/time_zone/time_zone_map.h"
#include "videowall/components/time_zone/time_zone_provider.h"

#include <gtest/gtest.h>

#include <QSet>

#include <optional>
#include <utility>
#include <vector>

namespace VideoWall::Components::TimeZone {
namespace {

using Entries = TimeZoneMap::Map;

TimeZoneMap sample() {
  TimeZoneMap map;
  map.addEntries({{10, 7200}, {20, 7200}, {30, 3600}, {40, 3600}});
  return map;
}

TEST(TimeZoneMapTest, AddEntriesKeepsOnlyChanges) {
  EXPECT_EQ(sample().entries(), (Entries{{10, 7200}, {30, 3600}}));
  TimeZoneMap map = sample();
  // An equal start time takes the new offset; the map stays free of repeats.
  map.addEntries({{30, 7200}, {50, 0}});
  EXPECT_EQ(map.entries(), (Entries{{10, 7200}, {50, 0}}));
  TimeZoneMap single;
  single.addEntries({{5, 100}});
  EXPECT_EQ(single.entries(), (Entries{{5, 100}}));
}

TEST(TimeZoneMapTest, OffsetInEffect) {
  const TimeZoneMap map = sample();
  const QTimeZone fallback("Europe/Paris");
  struct Case {
    unsigned long long t;
    QTimeZone zone;
  };
  const std::vector<Case> cases = {
      {25, QTimeZone(7200)}, {10, QTimeZone(7200)}, {30, QTimeZone(3600)}, {1000, QTimeZone(3600)}, {5, fallback}};
  for (const Case& test : cases) {
    EXPECT_EQ(map.getTimezone(test.t, fallback), test.zone) << test.t;
  }
  EXPECT_EQ(TimeZoneMap().getTimezone(25, fallback), fallback);
  EXPECT_EQ(map.lessThan(5), map.entries().begin());
  EXPECT_EQ(map.lessThan(35)->first, 30u);
  const TimeZoneMap empty;
  EXPECT_EQ(empty.lessThan(5), empty.entries().end());
}

TEST(TimeZoneMapTest, Trim) {
  struct Case {
    unsigned long long from;
    unsigned long long to;
    Entries expected;
  };
  const std::vector<Case> cases = {
      {25, 30, {{10, 7200}}},
      {35, 100, {{30, 3600}}},
      {0, 100, {{10, 7200}, {30, 3600}}},
      {5, 10, {}},
      {10, 31, {{10, 7200}, {30, 3600}}},
  };
  for (const Case& test : cases) {
    TimeZoneMap map = sample();
    map.trim(test.from, test.to);
    EXPECT_EQ(map.entries(), test.expected) << test.from << " " << test.to;
  }
}

// The alias table against a zone database the test chooses, whatever the machine's own data holds:
// names from the IANA database's backward links, with Asia/Kolkata kept under its older name.
TEST(TimeZoneProviderTest, AnUnknownOldNameReachesTheZoneItLinksTo) {
  const QSet<QByteArray> known{"Europe/Berlin",        "America/Los_Angeles", "Asia/Calcutta",
                               "Pacific/Port_Moresby", "America/Panama",      "Africa/Nairobi",
                               "Africa/Abidjan",       "America/New_York"};
  const auto isKnown = [&](const QByteArray& id) { return known.contains(id); };
  const std::vector<std::pair<QByteArray, std::optional<QByteArray>>> rows{
      {"Europe/Berlin", "Europe/Berlin"},
      {"America/New_York", "America/New_York"},
      {"US/Pacific", "America/Los_Angeles"},
      {"US/Eastern", "America/New_York"},
      {"Asia/Kolkata", "Asia/Calcutta"},
      {"Atlantic/Jan_Mayen", "Europe/Berlin"},
      {"Pacific/Yap", "Pacific/Port_Moresby"},
      {"America/Coral_Harbour", "America/Panama"},
      {"Africa/Asmera", "Africa/Nairobi"},
      {"Africa/Timbuktu", "Africa/Abidjan"},
      // An alias whose zone the database lacks, and a name that is nowhere.
      {"US/Samoa", std::nullopt},
      {"Nowhere/Atlantis", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, expected] : rows) {
    EXPECT_EQ(TimeZoneProvider::resolveName(name, isKnown), expected) << name.toStdString();
  }
}

TEST(TimeZoneProviderTest, Names) {
  // Known to the system: returned as it is.
  EXPECT_EQ(TimeZoneProvider::getTimeZone("Europe/Berlin").id(), QByteArray("Europe/Berlin"));
  // An alias reaches a zone of the same rules either way.
  const QTimeZone pacific = TimeZoneProvider::getTimeZone("US/Pacific");
  ASSERT_TRUE(pacific.isValid());
  const QDateTime summer(QDate(2024, 7, 1), QTime(12, 0), QTimeZone::UTC);
  EXPECT_EQ(pacific.offsetFromUtc(summer), QTimeZone("America/Los_Angeles").offsetFromUtc(summer));
  // Unknown everywhere: the computer's zone.
  EXPECT_EQ(TimeZoneProvider::getTimeZone("Nowhere/Atlantis"), QTimeZone::systemTimeZone());
  EXPECT_EQ(TimeZoneProvider::getTimeZone(""), QTimeZone::systemTimeZone());
}

}  // namespace
}  // namespace VideoWall::Components::TimeZone
