/*
 * Tests how an archive calendar expands into dates. A calendar holds a start day, one octet for
 * each day from there on, and time-zone entries whose offsets say which dates a recorded day
 * touches. calendarOf and recorded build such messages for the tests. recordedDayNumbers gives
 * sorted day numbers counted from 1970-01-01, and recordedDates turns them into UTC midnights.
 */
#include "videowall/model/calendar_dates.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace desktop::videowall::model {
namespace {

using systems::orvo::api::desktop::v2::common::video::videoedge::archive::Calendar;

// Seconds in a day: a day number times kDay gives the seconds the messages carry.
constexpr int64_t kDay = 86'400;
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int32_t kMinOffset = std::numeric_limits<int32_t>::min();
constexpr int32_t kMaxOffset = std::numeric_limits<int32_t>::max();

// An entry applies from its day until a later entry takes over. Each offset adds a date that many
// days away from the recorded one.
struct Entry {
  int64_t daySeconds;
  std::vector<int32_t> offsets;
};

Calendar calendarOf(std::optional<int64_t> startSeconds, const std::string& days, const std::vector<Entry>& entries) {
  Calendar calendar;
  // Without a value start_day stays unset, which is a case of its own and not the same message as
  // one set to 0.
  if (startSeconds) {
    calendar.mutable_start_day()->set_seconds(*startSeconds);
    // Nanos are non-zero wherever a start day is set, so the expected days also show that they do
    // not matter.
    calendar.mutable_start_day()->set_nanos(999);
  }
  calendar.set_days(days);
  for (const Entry& entry : entries) {
    auto* tz = calendar.add_tz_map();
    tz->mutable_day()->set_seconds(entry.daySeconds);
    for (const int32_t offset : entry.offsets) {
      tz->add_offsets(offset);
    }
  }
  return calendar;
}

// `days` marking the given positions as recorded.
std::string recorded(size_t length, const std::vector<size_t>& positions, char mark = 1) {
  // A zero octet is a day without recordings, and its position is the number of days after the
  // start day.
  std::string days(length, '\0');
  for (const size_t position : positions) {
    days[position] = mark;
  }
  return days;
}

TEST(CalendarDates, RecordedDays) {
  const std::vector<Entry> twoEntries{{100 * kDay, {0}}, {105 * kDay + 500, {0, 1}}};
  struct Row {
    const char* name;
    Calendar calendar;
    std::vector<int64_t> expected;
  };
  // Expected values are day numbers. In the row about unrecorded days, positions 0 and 3 are days
  // 100 and 103: day 100 uses offset 0 and gives 100, while day 103 uses the third entry's -1 and
  // 0 and gives 102 and 103, although no recorded day fell under the second entry. Offsets count
  // from -2 to 2, so day 100 reaches 98 and 102 at the farthest.
  const std::vector<Row> rows{
      {"day 104 under the first entry", calendarOf(104 * kDay, recorded(1, {0}), twoEntries), {104}},
      {"day 106 under the second entry", calendarOf(106 * kDay, recorded(1, {0}), twoEntries), {106, 107}},
      {"days 104 to 106", calendarOf(104 * kDay + 3600, recorded(3, {0, 1, 2}), twoEntries), {104, 105, 106, 107}},
      {"any non-zero octet counts", calendarOf(100 * kDay, recorded(3, {0, 2}, '\xff'), twoEntries), {100, 102}},
      {"no start day counts from 1970-01-01", calendarOf(std::nullopt, recorded(3, {2}), {{0, {0}}}), {2}},
      {"empty days yield nothing", calendarOf(100 * kDay, "", twoEntries), {}},
      {"entry with empty offsets marks nothing", calendarOf(100 * kDay, recorded(1, {0}), {{0, {}}}), {}},
      {"negative offsets reach back", calendarOf(100 * kDay, recorded(1, {0}), {{0, {-1, 0}}}), {99, 100}},
      {"a date reached twice is listed once", calendarOf(100 * kDay, recorded(2, {0, 1}), {{0, {0, 1}}}),
       {100, 101, 102}},
      {"no time-zone entries", calendarOf(100 * kDay, recorded(2, {0, 1}), {}), {}},
      {"day before the first entry", calendarOf(99 * kDay, recorded(2, {0, 1}), twoEntries), {100}},
      {"entries passed on unrecorded days still count",
       calendarOf(100 * kDay, recorded(4, {0, 3}), {{100 * kDay, {0}}, {101 * kDay, {1}}, {102 * kDay, {-1, 0}}}),
       {100, 102, 103}},
      {"offsets more than two days away move nothing",
       calendarOf(100 * kDay, recorded(1, {0}), {{0, {kMinOffset, -3, -2, 2, 3, kMaxOffset}}}), {98, 102}},
      {"repeated offsets mark once", calendarOf(100 * kDay, recorded(1, {0}), {{0, {1, 1, 1, -1, 1}}}), {99, 101}},
      // The extremes of the 64-bit seconds (day numbers worked out apart).
      {"earliest start day", calendarOf(kMin, recorded(2, {0, 1}), {{kMin, {0}}}),
       {-106'751'991'167'301, -106'751'991'167'300}},
      {"latest start day", calendarOf(kMax, recorded(1, {0}), {{kMin, {0}}}), {106'751'991'167'300}},
      {"farthest offsets from the latest day", calendarOf(kMax, recorded(1, {0}), {{kMin, {-2, 2}}}),
       {106'751'991'167'298, 106'751'991'167'302}},
      {"farthest offsets from the earliest day", calendarOf(kMin, recorded(1, {0}), {{kMin, {-2, 2}}}),
       {-106'751'991'167'303, -106'751'991'167'299}},
      {"an entry on the latest day covers no earlier day",
       calendarOf(kMax - 2 * kDay, recorded(2, {0, 1}), {{kMin, {0}}, {kMax, {1}}}),
       {106'751'991'167'298, 106'751'991'167'299}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(recordedDayNumbers(row.calendar), row.expected);
  }
}

TEST(CalendarDates, DatesAtMidnightUtc) {
  // Day 19,723 is 2024-01-01, and the recorded position 1 is the day after it.
  const auto dates = recordedDates(calendarOf(19'723 * kDay, recorded(2, {1}), {{0, {0}}}));
  ASSERT_EQ(dates.size(), 1u);
  EXPECT_EQ(dates[0], QDateTime(QDate(2024, 1, 2), QTime(0, 0), QTimeZone::UTC));
}

// Ten thousand recorded days under one entry of ten thousand offsets: only the five nearest
// offsets count, each once, so the dates are the days widened by two on either side.
TEST(CalendarDates, ManyOffsetsCostWhatTheirDaysCan) {
  std::vector<int32_t> offsets;
  for (int32_t offset = -5000; offset < 5000; ++offset) {
    offsets.push_back(offset);
  }
  const Calendar calendar = calendarOf(1000 * kDay, std::string(10'000, '\x01'), {{0, offsets}});
  std::vector<int64_t> expected;
  // The recorded days are 1000 to 10,999; two days more on either side give 998 to 11,001.
  for (int64_t day = 998; day <= 11'001; ++day) {
    expected.push_back(day);
  }
  EXPECT_EQ(recordedDayNumbers(calendar), expected);
}

// The last day whose midnight has a 64-bit second count has its date; the day after it has none.
TEST(CalendarDates, DatesStopAtTheLastDayWithSeconds) {
  // Midnight of the latest day lies 55,807 seconds below kMax, so adding another 86,400 for offset
  // 1 would overflow. Day numbers have no such limit, which is why recordedDayNumbers still lists
  // both days.
  const Calendar calendar = calendarOf(kMax, recorded(1, {0}), {{0, {0, 1}}});
  ASSERT_EQ(recordedDayNumbers(calendar), (std::vector<int64_t>{106'751'991'167'300, 106'751'991'167'301}));
  EXPECT_EQ(recordedDates(calendar).size(), 1u);
}

}  // namespace
}  // namespace desktop::videowall::model
