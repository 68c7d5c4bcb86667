/*
 * Checks that the settings service starts from its defaults, signals a change only when a value
 * differs from the stored one, and signals in the order of the setter calls. SignalLog turns the
 * signals into strings in one list, so a single comparison covers both their content and their
 * order. It hears nothing sent before it was built, which lets a test set up a state first and
 * record only what follows.
 */
#include "videowall/services/user_settings_service/user_settings_service_impl.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace desktop::videowall {
namespace {

// Every signal of the service, in the order they came.
class SignalLog {
public:
  // The connections have no context object and capture this, so they last as long as the service
  // does. Declare the log after the service and emit nothing once the log is gone.
  explicit SignalLog(UserSettingsService& service) {
    QObject::connect(&service, &UserSettingsService::localeChanged,
                     [this](const QString& locale) { events << "locale " + locale; });
    QObject::connect(&service, &UserSettingsService::measurementSystemChanged,
                     [this](UserSettingsService::MeasurementSystem system) {
                       events << QStringLiteral("measurement %1").arg(system);
                     });
    QObject::connect(&service, &UserSettingsService::globalSoundChanged,
                     [this](bool enabled) { events << QStringLiteral("sound %1").arg(enabled); });
  }

  QStringList events;
};

// What the desktop link's user-settings command does: measurement system first, then the locale.
void applyCommand(UserSettingsService& service, UserSettingsService::MeasurementSystem system, const QString& locale) {
  service.setMeasurementSystem(system);
  service.setLocale(locale);
}

TEST(UserSettingsServiceImplTest, StartsWithTheDefaults) {
  UserSettingsServiceImpl service(nullptr);
  EXPECT_TRUE(service.locale().isEmpty());
  EXPECT_EQ(service.measurementSystem(), UserSettingsService::Imperial);
  EXPECT_FALSE(service.isGlobalSoundEnabled());
}

struct CommandRow {
  const char* name;
  UserSettingsService::MeasurementSystem system;
  QString locale;
  QStringList expected;
};

class UserSettingsCommandTest : public ::testing::TestWithParam<CommandRow> {};

TEST_P(UserSettingsCommandTest, SignalsOnlyRealChangesInOrder) {
  UserSettingsServiceImpl service(nullptr);
  SignalLog log(service);
  applyCommand(service, GetParam().system, GetParam().locale);
  EXPECT_EQ(log.events, GetParam().expected);
  EXPECT_EQ(service.measurementSystem(), GetParam().system);
  EXPECT_EQ(service.locale(), GetParam().locale);

  log.events.clear();
  applyCommand(service, GetParam().system, GetParam().locale);
  EXPECT_TRUE(log.events.isEmpty()) << "a repeated command changes nothing";
}

// The service starts with Imperial and an empty locale, so a row yields an event just for the
// values that differ from these: Imperial with "uk" gives "locale uk" alone.
INSTANTIATE_TEST_SUITE_P(
    Commands, UserSettingsCommandTest,
    ::testing::Values(CommandRow{"DefaultsEmitNothing", UserSettingsService::Imperial, QString(), {}},
                      CommandRow{"MetricBeforeLocale", UserSettingsService::Metric, QStringLiteral("en"),
                                 {QStringLiteral("measurement 1"), QStringLiteral("locale en")}},
                      CommandRow{"LocaleOnly", UserSettingsService::Imperial, QStringLiteral("uk"),
                                 {QStringLiteral("locale uk")}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserSettingsServiceImplTest, LocaleComparisonIsCaseSensitive) {
  UserSettingsServiceImpl service(nullptr);
  // Set before the log exists, so this first change is not among the recorded events.
  service.setLocale(QStringLiteral("en_GB"));
  SignalLog log(service);
  service.setLocale(QStringLiteral("en_gb"));
  EXPECT_EQ(log.events, QStringList{QStringLiteral("locale en_gb")});
}

TEST(UserSettingsServiceImplTest, EveryToggleSwitchesTheSoundAndSaysSo) {
  UserSettingsServiceImpl service(nullptr);
  SignalLog log(service);
  service.toggleGlobalSound();
  EXPECT_TRUE(service.isGlobalSoundEnabled());
  service.toggleGlobalSound();
  EXPECT_FALSE(service.isGlobalSoundEnabled());
  // The sound starts off, so the first toggle reports 1 and the second 0. The outer parentheses
  // keep the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(log.events, (QStringList{QStringLiteral("sound 1"), QStringLiteral("sound 0")}));
}

}  // namespace
}  // namespace desktop::videowall
