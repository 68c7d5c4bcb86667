/*
 * Checks how environment variables are read as switches, texts and numbers. Tables pair a
 * variable's name with the function that reads it and the result wanted; a case writes or removes
 * the variable, then calls the function. The same variable changes several times within one
 * process, so the functions have to look at the environment on each call and may not keep an
 * earlier result. Variables outlive a case, which is why each one puts those it reads into a known
 * state first.
 */
#include "videowall/configuration/environment.h"

#include <gtest/gtest.h>

#include <QtEnvironmentVariables>

#include <optional>

namespace desktop::videowall::environment {
namespace {

// Sets the variable for the case, or removes it for std::nullopt.
void setVariable(const char* name, const std::optional<QByteArray>& value) {
  // An empty array is still a value: on Unix the variable is then set but empty. The tables rely
  // on the difference, as lineFigures is on when unset and off when empty.
  if (value) {
    qputenv(name, *value);
  } else {
    qunsetenv(name);
  }
}

struct SwitchCase {
  const char* name;
  // Has to be the function that reads the variable in name; nothing but the table ties the two
  // together.
  bool (*read)();
  std::optional<QByteArray> value;
  bool expected;
};

// The quotes tell an empty value, shown as "", from <unset>.
void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << c.name << '=' << (c.value ? '"' + c.value->toStdString() + '"' : std::string("<unset>"));
}

class SwitchTest : public ::testing::TestWithParam<SwitchCase> {};

// The comparison is exact and respects case. For lineFigures "True" gives true while "true",
// "TRUE" and "1" give false; isAiReportReminderOff gives true for "False" or when unset, and false
// for the other values in the table.
TEST_P(SwitchTest, OnlyTheExactComparisonCounts) {
  const SwitchCase& c = GetParam();
  setVariable(c.name, c.value);
  EXPECT_EQ(c.read(), c.expected) << c.name << " = " << (c.value ? c.value->toStdString() : "<unset>");
}

// A default-on switch, a default-off switch and the one compared with "False".
INSTANTIATE_TEST_SUITE_P(
    Semantics, SwitchTest,
    ::testing::Values(SwitchCase{"lineFigures", &lineFigures, "True", true},
                      SwitchCase{"lineFigures", &lineFigures, "true", false},
                      SwitchCase{"lineFigures", &lineFigures, "TRUE", false},
                      SwitchCase{"lineFigures", &lineFigures, "1", false},
                      SwitchCase{"lineFigures", &lineFigures, "", false},
                      SwitchCase{"lineFigures", &lineFigures, std::nullopt, true},
                      SwitchCase{"debugServer", &debugServer, "True", true},
                      SwitchCase{"debugServer", &debugServer, "true", false},
                      SwitchCase{"debugServer", &debugServer, "1", false},
                      SwitchCase{"debugServer", &debugServer, "", false},
                      SwitchCase{"debugServer", &debugServer, std::nullopt, false},
                      SwitchCase{"ai_report_reminder", &isAiReportReminderOff, "False", true},
                      SwitchCase{"ai_report_reminder", &isAiReportReminderOff, std::nullopt, true},
                      SwitchCase{"ai_report_reminder", &isAiReportReminderOff, "false", false},
                      SwitchCase{"ai_report_reminder", &isAiReportReminderOff, "0", false},
                      SwitchCase{"ai_report_reminder", &isAiReportReminderOff, "", false},
                      SwitchCase{"ai_report_reminder", &isAiReportReminderOff, "True", false}));

// Every switch reads its own variable and has its own default.
struct NamedSwitch {
  const char* name;
  bool (*read)();
  // The result while the variable is unset.
  bool defaultOn;
};

void PrintTo(const NamedSwitch& s, std::ostream* os) {
  *os << s.name;
}

class NamedSwitchTest : public ::testing::TestWithParam<NamedSwitch> {};

// Goes through unset, "True" and "False". A function bound to a wrong name would keep its default
// and fail one of the last two: debugServer, off by default, has to turn on with "True", and
// lineFigures, on by default, has to turn off with "False".
TEST_P(NamedSwitchTest, ReadsItsVariableWithItsDefault) {
  const NamedSwitch& s = GetParam();
  qunsetenv(s.name);
  EXPECT_EQ(s.read(), s.defaultOn);
  // Ties the named function to the general one, which must agree for the same name and default.
  EXPECT_EQ(s.read(), isSwitchOn(s.name, s.defaultOn));
  qputenv(s.name, "True");
  EXPECT_TRUE(s.read());
  qputenv(s.name, "False");
  EXPECT_FALSE(s.read());
  // Leaves the variable unset for the cases that follow.
  qunsetenv(s.name);
}

// A new switch needs a row here with its default. Only switches that "True" turns on fit;
// isAiReportReminderOff works the other way round and is tested above.
INSTANTIATE_TEST_SUITE_P(
    Program, NamedSwitchTest,
    ::testing::Values(NamedSwitch{"videowall_direct_containers_layout_features", &directContainersLayoutFeatures, true},
                      NamedSwitch{"video_wall_power_management", &videoWallPowerManagement, true},
                      NamedSwitch{"automation_control_video_wall", &automationControlVideoWall, true},
                      NamedSwitch{"lineFigures", &lineFigures, true},
                      NamedSwitch{"debugDetector", &debugDetector, true},
                      NamedSwitch{"debugServer", &debugServer, false},
                      NamedSwitch{"VIDEOWALL_STATISTICS", &statistics, false},
                      NamedSwitch{"VIDEOWALL_DEBUG_TIMELINE", &debugTimeline, false},
                      NamedSwitch{"VIDEOWALL_EXTENDED_PLAYBACK_SPEEDS", &extendedPlaybackSpeeds, false},
                      NamedSwitch{"VIDEOWALL_FPS_COUNTER", &fpsCounter, false},
                      NamedSwitch{"smartActivityBuffer", &smartActivityBuffer, false},
                      NamedSwitch{"winEnhancements", &winEnhancements, false}));

TEST(EnvironmentTest, TextVariablesAreEmptyWhenUnset) {
  const std::pair<const char*, QString (*)()> variables[] = {
      {"VIDEOWALL_LOGS_DIR", &logsDir},
      {"VIDEOWALL_TRANSLATIONS_DIR", &translationsDir},
      {"VIDEOWALL_CACHE_PATH", &cachePath},
      {"VIDEOWALL_IPC_HOSTNAME_NEW", &ipcHostname},
      {"VIDEOWALL_LOGS_PUBKEY", &logsPublicKey},
      {"VIDEOWALL_FREEZE_LOCK_FILE_PATH", &freezeLockFilePath},
  };
  for (const auto& [name, read] : variables) {
    qunsetenv(name);
    EXPECT_TRUE(read().isEmpty()) << name;
    // The value contains the variable's own name, so a function that reads another variable of the
    // table cannot match.
    qputenv(name, QByteArray("/value/of/") + name);
    EXPECT_EQ(read(), QStringLiteral("/value/of/") + QLatin1StringView(name)) << name;
    qunsetenv(name);
  }
}

// Presence alone decides here, so even an empty value and "False" count as on, unlike with the
// switches above.
TEST(EnvironmentTest, DebugDesktopCountsWhenSetAtAll) {
  qunsetenv("DEBUG_DESKTOP");
  EXPECT_FALSE(isDebugDesktop());
  qputenv("DEBUG_DESKTOP", "");
  EXPECT_TRUE(isDebugDesktop());
  qputenv("DEBUG_DESKTOP", "False");
  EXPECT_TRUE(isDebugDesktop());
}

// The setter must write the exact spelling that the switch is compared with, or turning it on
// would read back as off.
TEST(EnvironmentTest, SmartActivityBufferToggleIsWrittenBack) {
  setSmartActivityBuffer(true);
  EXPECT_EQ(qgetenv("smartActivityBuffer"), QByteArray("True"));
  EXPECT_TRUE(smartActivityBuffer());
  setSmartActivityBuffer(false);
  EXPECT_EQ(qgetenv("smartActivityBuffer"), QByteArray("False"));
  EXPECT_FALSE(smartActivityBuffer());
}

TEST(EnvironmentTest, NumbersAndTextsFallBackToTheirDefaults) {
  // The default of 10 is for an unset variable only; text that is no decimal int gives 0, as with
  // "0x10", "ten", the empty string and 4294967296, which does not fit in an int. Negative numbers
  // pass unchanged.
  const std::pair<std::optional<QByteArray>, int> poolSizes[] = {
      {std::nullopt, 10}, {"25", 25}, {"-3", -3}, {"0x10", 0}, {"ten", 0}, {"", 0}, {"4294967296", 0},
  };
  for (const auto& [value, expected] : poolSizes) {
    setVariable("initialPoolSize", value);
    EXPECT_EQ(initialPoolSize(), expected) << (value ? value->toStdString() : "<unset>");
  }

  // Here the default and the result for unreadable text are the same, 0.
  const std::pair<std::optional<QByteArray>, float> tolerances[] = {
      {std::nullopt, 0.0F}, {"5.0", 5.0F}, {"2.5", 2.5F}, {"wide", 0.0F},
  };
  for (const auto& [value, expected] : tolerances) {
    setVariable("ASPECT_RATIO_TOLERANCE", value);
    EXPECT_FLOAT_EQ(aspectRatioTolerance(), expected) << (value ? value->toStdString() : "<unset>");
  }

  // Unset gives "copy"; a set value takes its place.
  setVariable("d3d11", std::nullopt);
  EXPECT_EQ(d3d11(), QByteArray("copy"));
  setVariable("d3d11", "share");
  EXPECT_EQ(d3d11(), QByteArray("share"));
}

}  // namespace
}  // namespace desktop::videowall::environment
