#pragma once

#include <QByteArray>
#include <QString>

// The environment variables the program reads. The desktop application sets them when it starts the
// program; the built-in configuration may have changed some of them since (configuration::apply).
namespace desktop::videowall::environment {

// The one comparison every switch uses: the variable's value, or defaultText when it is unset,
// compared with expected exactly (case-sensitive). An empty value is a value, not "unset".
bool valueEquals(const char* name, const char* defaultText, const char* expected);

// A feature switch: on only when the value is exactly "True"; unset means defaultOn.
bool isSwitchOn(const char* name, bool defaultOn);

// Text variables: empty when unset.
QString logsDir();             // VIDEOWALL_LOGS_DIR
QString translationsDir();     // VIDEOWALL_TRANSLATIONS_DIR
QString cachePath();           // VIDEOWALL_CACHE_PATH
QString ipcHostname();         // VIDEOWALL_IPC_HOSTNAME_NEW
QString logsPublicKey();       // VIDEOWALL_LOGS_PUBKEY
QString freezeLockFilePath();  // VIDEOWALL_FREEZE_LOCK_FILE_PATH

// DEBUG_DESKTOP: set at all, even to an empty value.
bool isDebugDesktop();

// Switches, default on.
bool directContainersLayoutFeatures();  // videowall_direct_containers_layout_features
bool videoWallPowerManagement();        // video_wall_power_management
bool automationControlVideoWall();      // automation_control_video_wall
bool lineFigures();                     // lineFigures
bool debugDetector();                   // debugDetector

// Switches, default off.
bool debugServer();             // debugServer
bool statistics();              // VIDEOWALL_STATISTICS
bool debugTimeline();           // VIDEOWALL_DEBUG_TIMELINE
bool extendedPlaybackSpeeds();  // VIDEOWALL_EXTENDED_PLAYBACK_SPEEDS
bool fpsCounter();              // VIDEOWALL_FPS_COUNTER
bool smartActivityBuffer();     // smartActivityBuffer
bool winEnhancements();         // winEnhancements

// smartActivityBuffer is also a run-time toggle: writes "True" or "False".
void setSmartActivityBuffer(bool on);

// ai_report_reminder is compared with "False", its default: the detection-feedback reminder is off
// only while the value is exactly "False"; any other value, "0" included, leaves it on.
bool isAiReportReminderOff();

// initialPoolSize: base-10 integer, "10" when unset, 0 when the text is not a valid 32-bit integer.
int initialPoolSize();

// d3d11: text, "copy" when unset.
QByteArray d3d11();

// ASPECT_RATIO_TOLERANCE: a percentage, "0.0" when unset, 0 when the text is not a number.
float aspectRatioTolerance();

}  // namespace desktop::videowall::environment
