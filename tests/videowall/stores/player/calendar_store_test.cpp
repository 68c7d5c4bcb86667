/*
 * Feeds a calendar store recording maps and moments and checks the days it marks, the date it
 * shows and the jumps it emits. A recording map holds a start day, one byte for each day after it,
 * and entries that shift recorded days by whole-day offsets from a given day on. The store gets
 * its locale and clock format from the shared context, which the tests change after the store is
 * built. Moments keep the recording's wall clock but are labelled UTC, and a jump turns them back
 * into the recording's own zone.
 */
#include "../test_stores.h"
#include "videowall/stores/framework/store_context.h"
#include "videowall/stores/player/calendar_store.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"

#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace desktop::videowall {
namespace {

// 2024-03-01 00:00 UTC and 2024-01-01 00:00 UTC.
constexpr double kMarch1 = 1709251200;
// Sixty days before March 1 (5,184,000 seconds), so an entry from this day on covers the recorded
// days of these tests.
constexpr double kJanuary1 = 1704067200;

QDateTime utcDay(int month, int day) {
  return {QDate(2024, month, day), QTime(0, 0), QTimeZone::UTC};
}

// The byte at index i belongs to the day i days after March 1, and a nonzero byte means that day
// has recordings.
QVariantMap records(const QByteArray& days, const QVariantList& tzEntries) {
  return {{"startDay", kMarch1}, {"days", days}, {"tzEntries", tzEntries}};
}

// The offsets are in days and apply to recorded days from the given day on, until a later entry
// takes over.
QVariantMap entry(double day, const QVariantList& offsets) {
  return {{"day", day}, {"offsets", offsets}};
}

class CalendarStoreTest : public ::testing::Test {
protected:
  // The marked days in date order.
  QVariantList marked() const {
    // Sorted here so that the tests do not depend on the order in which the store lists its days.
    QVariantList days = store.daysWithRecords();
    std::ranges::sort(days, [](const QVariant& a, const QVariant& b) { return a.toDateTime() < b.toDateTime(); });
    return days;
  }

  // Declared in the order they are built on each other, so the store is destroyed before the root,
  // context and settings it uses.
  test::FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  test::RootStore root{context};
  CalendarStore store{&root};
};

struct RecordsCase {
  const char* name;
  QByteArray days;
  QVariantList tzEntries;
  QVariantList expected;
};

TEST_F(CalendarStoreTest, RecordedDaysAreMarkedAtTheirEntrysOffsets) {
  // The length is given because the zero byte in the middle would otherwise end the string. It
  // marks March 1 and March 3 as recorded.
  const QByteArray oneOffOne("\x01\x00\x01", 3);
  // With offsets -1 and 0, March 1 marks February 29 and March 1, and March 3 marks March 2 and 3.
  // In the case of the later entry, March 1 moves by 1 to March 2 while March 3 stays in place.
  const RecordsCase cases[] = {
      {"offset 0", oneOffOne, {entry(kJanuary1, {0})}, {utcDay(3, 1), utcDay(3, 3)}},
      {"offsets -1 and 0", oneOffOne, {entry(kJanuary1, {-1, 0})},
       {utcDay(2, 29), utcDay(3, 1), utcDay(3, 2), utcDay(3, 3)}},
      // An entry from 03-02 on does not apply to 03-01.
      {"a later entry", oneOffOne, {entry(kJanuary1, {1}), entry(kMarch1 + 86400, {0})}, {utcDay(3, 2), utcDay(3, 3)}},
      {"no entry", oneOffOne, {}, {}},
      {"a recorded day before the first entry", oneOffOne, {entry(kMarch1 + 86400, {0})}, {utcDay(3, 3)}},
      {"no recorded day", QByteArray("\x00\x00", 2), {entry(kJanuary1, {0})}, {}},
  };
  // One store serves the whole table, so a day left over from the case before would show up as a
  // failure too.
  for (const RecordsCase& c : cases) {
    SCOPED_TRACE(c.name);
    store.updateRecords(records(c.days, c.tzEntries));
    EXPECT_EQ(marked(), c.expected);
  }
}

// A calendar of two thousand days and a thousand offsets is logged in a few short lines.
TEST_F(CalendarStoreTest, ALongCalendarIsLoggedShort) {
  // Offsets from -500 to 499 on 2,000 recorded days reach 2,999 different dates, so a log line
  // that spelled out its whole list would go far beyond 400 characters.
  QVariantList offsets;
  for (int offset = -500; offset < 500; ++offset) {
    offsets.append(offset);
  }
  test::QtMessageCapture capture;
  store.updateRecords(records(QByteArray(2'000, '\x01'), {entry(kJanuary1, offsets)}));
  std::vector<QString> starts;
  for (const auto& message : capture.messages()) {
    EXPECT_LT(message.text.size(), 400) << message.text.left(40).toStdString();
    // The word before the first space names the value that was logged, which lets the order of the
    // lines be compared.
    starts.push_back(message.text.section(QLatin1Char(' '), 0, 0));
  }
  EXPECT_EQ(starts, (std::vector<QString>{"days", "startDay", "tzEntries", "daysWithRecords"}));
}

TEST_F(CalendarStoreTest, AnEqualListNotifiesNothing) {
  QSignalSpy changed(&store, &ICalendarStore::daysWithRecordsChanged);
  store.updateRecords(records(QByteArray("\x01", 1), {entry(kJanuary1, {0})}));
  store.updateRecords(records(QByteArray("\x01", 1), {entry(kJanuary1, {0})}));
  // The one signal comes from filling the empty list; the second, equal update adds none.
  EXPECT_EQ(changed.count(), 1);
}

TEST_F(CalendarStoreTest, TheMomentIsShownInUtcFieldsAndMonthsMoveByTheCalendar) {
  const QTimeZone plusTwo(2 * 3600);
  store.init(QDateTime(QDate(2024, 1, 31), QTime(23, 15), plusTwo));
  // 23:15 at +02:00 stays 23:15 and is not converted to 21:15.
  EXPECT_EQ(store.dateTime(), QDateTime(QDate(2024, 1, 31), QTime(23, 15), QTimeZone::UTC));
  store.nextMonth();
  // February 2024 has no 31st, so the day is cut to the 29th. Going back then gives January 29, as
  // the cut day is not remembered.
  EXPECT_EQ(store.dateTime().date(), QDate(2024, 2, 29));
  store.previousMonth();
  EXPECT_EQ(store.dateTime().date(), QDate(2024, 1, 29));
}

TEST_F(CalendarStoreTest, AJumpIsTheWholeMinuteInTheRecordingsZone) {
  store.init(QDateTime(QDate(2024, 3, 1), QTime(9, 0), QTimeZone(2 * 3600)));
  const QDateTime shown = store.dateTime();
  QSignalSpy jumps(&store, &ICalendarStore::jumpToDate);
  // 14:37:52.250 in UTC fields stands for 14:37 on the recording's +02:00 clock, which is 12:37
  // UTC; seconds and milliseconds are dropped.
  store.jump(QDateTime(QDate(2024, 3, 1), QTime(14, 37, 52, 250), QTimeZone::UTC));
  ASSERT_EQ(jumps.count(), 1);
  const QDateTime jumped = jumps[0][0].toDateTime();
  EXPECT_EQ(jumped.toUTC(), QDateTime(QDate(2024, 3, 1), QTime(12, 37), QTimeZone::UTC));
  // Checked apart from the instant, since two QDateTime values in different zones compare equal
  // when they mean the same moment.
  EXPECT_EQ(jumped.timeZone(), QTimeZone(2 * 3600));
  // A jump is only announced; the shown date does not move by itself.
  EXPECT_EQ(store.dateTime(), shown);
}

TEST_F(CalendarStoreTest, LocaleAndClockFollowTheStoreContext) {
  context->setLocale(QLocale(QStringLiteral("de_DE")));
  context->setAmPm(false);
  EXPECT_EQ(store.locale().name(), "de_DE");
  EXPECT_FALSE(store.useAmPm());
  // Both values are switched a second time, so a store that read the context just once would fail.
  context->setLocale(QLocale(QStringLiteral("en_US")));
  context->setAmPm(true);
  EXPECT_EQ(store.locale().name(), "en_US");
  EXPECT_TRUE(store.useAmPm());
}

}  // namespace
}  // namespace desktop::videowall
