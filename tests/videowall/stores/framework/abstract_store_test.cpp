/*
 * Checks how a store turns a date-time into text: the locale decides the order of day and month
 * and the month's name, the measurement system decides the clock. Most tests put values into a
 * fake settings service, build a store context on it and ask a root store for the text. The choice
 * of pattern is also tested alone, through the static dateTimeFormat.
 */
#include "videowall/stores/framework/abstract_store.h"

#include "videowall/support/fake_user_settings_service.h"
#include "../test_stores.h"

#include <QProperty>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <ostream>

namespace desktop::videowall {
namespace {

using test::FakeUserSettingsService;
using test::RootStore;

// The texts are UTF-8, so they are read with fromUtf8; the German and Japanese rows have letters
// outside ASCII.
struct FormatRow {
  const char* locale;
  UserSettingsService::MeasurementSystem system;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FormatRow. It names the row in a failure.
void PrintTo(const FormatRow& row, std::ostream* out) {
  *out << row.locale << (row.system == UserSettingsService::Imperial ? " imperial" : " metric");
}

class FormatDateTimeTest : public ::testing::TestWithParam<FormatRow> {};

// Day or month first as the locale's short date format has them; a 12-hour clock for the imperial
// system.
TEST_P(FormatDateTimeTest, FollowsTheLocalesOrderAndTheClock) {
  // The settings are filled before the context is built, so these rows test its starting values;
  // changes made later are tested by BindingFollowsTheSettings.
  FakeUserSettingsService settings(nullptr);
  settings.setLocale(QString::fromUtf8(GetParam().locale));
  settings.setMeasurementSystem(GetParam().system);
  RootStore store(std::make_shared<StoreContext>(&settings, Application::kVideoWallApp));

  // The values make mistakes visible: day 5 must appear without a leading zero and minute 7 with
  // one, and hour 14 has to become 02 with a PM mark on the 12-hour clock.
  const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone::UTC);
  EXPECT_EQ(store.formatDateTime(afternoon), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, FormatDateTimeTest,
    ::testing::Values(FormatRow{"en_US", UserSettingsService::Imperial, "March 5, 02:07:09 PM"},
                      FormatRow{"en_US", UserSettingsService::Metric, "March 5, 14:07:09"},
                      FormatRow{"en_GB", UserSettingsService::Metric, "5 March, 14:07:09"},
                      FormatRow{"en_GB", UserSettingsService::Imperial, "5 March, 02:07:09 PM"},
                      FormatRow{"de_DE", UserSettingsService::Metric, "5 März, 14:07:09"},
                      FormatRow{"ja_JP", UserSettingsService::Metric, "3月 5, 14:07:09"},
                      FormatRow{"ja_JP", UserSettingsService::Imperial, "3月 5, 02:07:09 午後"}));

TEST(FormatDateTimeOfStoreTest, KeepsTheDateTimesOwnTimeSpecification) {
  FakeUserSettingsService settings(nullptr);
  settings.setLocale(QStringLiteral("en_GB"));
  settings.setMeasurementSystem(UserSettingsService::Metric);
  RootStore store(std::make_shared<StoreContext>(&settings, Application::kVideoWallApp));

  // 23:30 at five hours ahead of UTC is 18:30 UTC, so a conversion to UTC would show 18:30:00
  // instead.
  const QDateTime morning(QDate(2024, 12, 31), QTime(23, 30, 0), QTimeZone::fromSecondsAheadOfUtc(5 * 3600));
  EXPECT_EQ(store.formatDateTime(morning), "31 December, 23:30:00");
}

TEST(FormatDateTimeOfStoreTest, BindingFollowsTheSettings) {
  FakeUserSettingsService settings(nullptr);
  settings.setLocale(QStringLiteral("en_GB"));
  settings.setMeasurementSystem(UserSettingsService::Metric);
  RootStore store(std::make_shared<StoreContext>(&settings, Application::kVideoWallApp));
  const QDateTime evening(QDate(2024, 3, 5), QTime(21, 0, 0), QTimeZone::UTC);

  // A binding re-evaluates only for bindable properties read while it runs, so formatDateTime has
  // to read both locale and clock through such properties.
  QProperty<QString> shown([&] { return store.formatDateTime(evening); });
  EXPECT_EQ(shown.value(), "5 March, 21:00:00");
  settings.setMeasurementSystem(UserSettingsService::Imperial);
  EXPECT_EQ(shown.value(), "5 March, 09:00:00 PM");
  // The 12-hour clock from the step before stays; only the order of day and month changes.
  settings.setLocale(QStringLiteral("en_US"));
  EXPECT_EQ(shown.value(), "March 5, 09:00:00 PM");
}

struct PatternRow {
  const char* shortDateFormat;
  bool amPm;
  const char* expected;
};

void PrintTo(const PatternRow& row, std::ostream* out) {
  *out << row.shortDateFormat << (row.amPm ? " 12h" : " 24h");
}

class DateTimeFormatTest : public ::testing::TestWithParam<PatternRow> {};

// In "dd.MM.yy" the d stands before the M, so the day leads; in "yyyy/MM/dd" the M comes first.
// The rows with a missing letter match a comparison of positions in which missing counts as -1:
// "MM/yy" gives -1 for the day and 0 for the month, so the day leads, while "yyyy" gives a tie and
// the month leads.
TEST_P(DateTimeFormatTest, PicksTheOrderFromTheFirstDayAndMonthLetters) {
  EXPECT_EQ(AbstractStore::dateTimeFormat(QString::fromUtf8(GetParam().shortDateFormat), GetParam().amPm),
            QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Patterns, DateTimeFormatTest,
                         ::testing::Values(PatternRow{"dd.MM.yy", false, "d MMMM, hh:mm:ss"},
                                           PatternRow{"M/d/yy", true, "MMMM d, hh:mm:ss AP"},
                                           PatternRow{"yyyy/MM/dd", false, "MMMM d, hh:mm:ss"},
                                           // No day: day first; no month, or neither: month first.
                                           PatternRow{"MM/yy", false, "d MMMM, hh:mm:ss"},
                                           PatternRow{"dd/yy", true, "MMMM d, hh:mm:ss AP"},
                                           PatternRow{"yyyy", false, "MMMM d, hh:mm:ss"}));

}  // namespace
}  // namespace desktop::videowall
