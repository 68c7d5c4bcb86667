/*
 * Reads the program's switches and settings from environment variables. Nothing is cached: a call
 * sees the environment as it is at that moment, so variables put there at start-up must be set
 * before the first reader that depends on them. The switches go through isSwitchOn, which supplies
 * a default for an unset variable, while the plain string settings come back empty when unset.
 */
#include "environment.h"

#include <QtEnvironmentVariables>

namespace desktop::videowall::environment {

namespace {

// The default replaces only an unset variable; one that is set but empty is returned as empty.
QByteArray valueOr(const char* name, const char* defaultText) {
  return qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray(defaultText);
}

}  // namespace

bool valueEquals(const char* name, const char* defaultText, const char* expected) {
  return valueOr(name, defaultText) == expected;
}

// Only the exact text "True" is on: "true" or "1" turns off even a switch that defaults to on.
bool isSwitchOn(const char* name, bool defaultOn) {
  return valueEquals(name, defaultOn ? "True" : "False", "True");
}

QString logsDir() {
  return qEnvironmentVariable("VIDEOWALL_LOGS_DIR");
}

QString translationsDir() {
  return qEnvironmentVariable("VIDEOWALL_TRANSLATIONS_DIR");
}

QString cachePath() {
  return qEnvironmentVariable("VIDEOWALL_CACHE_PATH");
}

QString ipcHostname() {
  return qEnvironmentVariable("VIDEOWALL_IPC_HOSTNAME_NEW");
}

QString logsPublicKey() {
  return qEnvironmentVariable("VIDEOWALL_LOGS_PUBKEY");
}

QString freezeLockFilePath() {
  return qEnvironmentVariable("VIDEOWALL_FREEZE_LOCK_FILE_PATH");
}

bool isDebugDesktop() {
  // Presence alone decides, so DEBUG_DESKTOP=False also gives true.
  return qEnvironmentVariableIsSet("DEBUG_DESKTOP");
}

bool directContainersLayoutFeatures() {
  return isSwitchOn("videowall_direct_containers_layout_features", true);
}

bool videoWallPowerManagement() {
  return isSwitchOn("video_wall_power_management", true);
}

bool automationControlVideoWall() {
  return isSwitchOn("automation_control_video_wall", true);
}

bool lineFigures() {
  return isSwitchOn("lineFigures", true);
}

bool debugDetector() {
  return isSwitchOn("debugDetector", true);
}

bool debugServer() {
  return isSwitchOn("debugServer", false);
}

bool statistics() {
  return isSwitchOn("VIDEOWALL_STATISTICS", false);
}

bool debugTimeline() {
  return isSwitchOn("VIDEOWALL_DEBUG_TIMELINE", false);
}

bool extendedPlaybackSpeeds() {
  return isSwitchOn("VIDEOWALL_EXTENDED_PLAYBACK_SPEEDS", false);
}

bool fpsCounter() {
  return isSwitchOn("VIDEOWALL_FPS_COUNTER", false);
}

bool smartActivityBuffer() {
  return isSwitchOn("smartActivityBuffer", false);
}

bool winEnhancements() {
  return isSwitchOn("winEnhancements", false);
}

void setSmartActivityBuffer(bool on) {
  // Uses the spelling isSwitchOn compares with, so the next smartActivityBuffer call returns the
  // new state.
  qputenv("smartActivityBuffer", on ? "True" : "False");
}

bool isAiReportReminderOff() {
  // An unset variable counts as off; any value other than "False" counts as not off.
  return valueEquals("ai_report_reminder", "False", "False");
}

int initialPoolSize() {
  bool ok = false;
  const int size = valueOr("initialPoolSize", "10").toInt(&ok, 10);
  // Unset gives 10, while text that is not a decimal integer, such as "abc", gives 0. Negative
  // numbers pass through.
  return ok ? size : 0;
}

QByteArray d3d11() {
  return valueOr("d3d11", "copy");
}

float aspectRatioTolerance() {
  // Malformed text gives 0. The decimal separator is a point whatever the system locale, so "0,5"
  // is malformed.
  return QString::fromLatin1(valueOr("ASPECT_RATIO_TOLERANCE", "0.0")).toFloat();
}

}  // namespace desktop::videowall::environment
