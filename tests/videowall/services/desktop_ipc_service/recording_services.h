/*
 * Each service derives from the real interface and overrides it in one of three ways: print the
 * call, answer from a stored value, or do nothing. printEvent and the json overloads are the
 * shared way to the output, so events look alike whichever service sent them. State is held per
 * object and starts from the defaults given here; the services do not know each other.
 */
#pragma once

// Services that write every call they receive to stdout as one JSON line, so that a test peer on
// the other side of the desktop link can check what each command turned into.

#include "videowall/services/cloud_service/cloud_service.h"
#include "videowall/services/direct_export_archive_ui_service/direct_export_archive_ui_service.h"
#include "videowall/services/doorbell_call_service/doorbell_call_service.h"
#include "videowall/services/monitors_service/monitors_service.h"
#include "videowall/services/user_settings_service/user_settings_service.h"
#include "videowall/services/video_widget_ui_service/video_widget_ui_service.h"
#include "videowall/services/videowall_ui_service/videowall_ui_service.h"

#include <QJsonArray>
#include <QJsonObject>

#include <string>
#include <vector>

namespace desktop::videowall::test {

// Writes {"event": name, ...fields} as one line.
void printEvent(const QString& name, QJsonObject fields = {});

// std::string does not convert to a QJsonValue by itself; the text is read as UTF-8.
QJsonValue json(const std::string& text);
QJsonValue json(const QSourceId& id);

// Stays disconnected for good: connectIfReachable() does nothing, and configuration() gives an
// empty one even after setConfiguration. Only the session context can be read back.
class RecordingCloudService : public CloudService {
public:
  using CloudService::CloudService;
  Configuration configuration() const override { return {}; }
  void setConfiguration(const Configuration& configuration) override;
  orvo::desktop::videowall::v1::types::SessionContext sessionContext() const override { return m_context; }
  bool isConnected() const override { return false; }
  void connectIfReachable() override {}

private:
  orvo::desktop::videowall::v1::types::SessionContext m_context;
};

// Locale and measurement system can be read back after they are set; the global sound stays off,
// and toggling it has no effect and prints nothing.
class RecordingUserSettingsService : public UserSettingsService {
public:
  using UserSettingsService::UserSettingsService;
  QString locale() const override { return m_locale; }
  MeasurementSystem measurementSystem() const override { return m_system; }
  bool isGlobalSoundEnabled() const override { return false; }
  void toggleGlobalSound() override {}
  void setMeasurementSystem(MeasurementSystem system) override;
  void setLocale(const QString& locale) override;

private:
  QString m_locale;
  // What measurementSystem() answers until the first setMeasurementSystem.
  MeasurementSystem m_system = Imperial;
};

class RecordingDoorbellCallService : public DoorbellCallService {
public:
  using DoorbellCallService::DoorbellCallService;
  void processIncomingCall(const std::string& spaceId, const std::string& videoEdgeId, const std::string& channelId,
                           const std::string& deviceName) override;
};

// The only service here whose closeWindow() prints, so a "closeWindow" event means the video
// widget.
class RecordingVideoWidgetUIService : public VideoWidgetUIService {
public:
  using VideoWidgetUIService::VideoWidgetUIService;
  void closeWindow() override;
  void openLive(const QSourceId& primary, const QSourceId& start) override;
  void openArchive(const QSourceId& primary, const QSourceId& start, long long startTimestamp) override;
  void openRtsp(const std::string& cameraName, const std::string& url) override;
  void openEzviz(const std::string& cameraName, const EzvizStreamData& data) override;
};

// Adds nothing to its base, neither events nor state; it gives the tests a type of their own to
// create.
class RecordingVideowallUiService : public VideowallUiService {
public:
  using VideowallUiService::VideowallUiService;
};

// Monitors as the test sets them; highlight is active when requested and more than one monitor exists.
class RecordingMonitorsService : public MonitorsService {
public:
  using MonitorsService::MonitorsService;
  void setMonitors(std::vector<Monitor> monitors);

  void updateMonitorsStatus(const std::vector<MonitorStatus>&) override {}
  QList<QScreen*> screens() const override { return {}; }
  // Worked out on each call, so it follows setMonitors as well: with highlight requested, going
  // from two monitors to one turns it off.
  bool isHighlightActive() const override { return m_highlight && m_monitors.size() > 1; }
  std::vector<Monitor> monitors() const override { return m_monitors; }
  void openMonitor(const std::string& monitorId) override;
  void saveAndCloseMonitor(const std::string& monitorId) override;
  void discardAndCloseMonitor(const std::string& monitorId) override;
  void setHighlightRequested(bool requested) override;

private:
  bool m_highlight = false;
  std::vector<Monitor> m_monitors;
};

// Opening and closing the window print nothing; cancelDirectExports() prints but leaves the
// running flag alone, so the test has to call setRunning(false) itself.
class RecordingDirectExportService : public DirectExportArchiveUIService {
public:
  using DirectExportArchiveUIService::DirectExportArchiveUIService;
  void setRunning(bool running);

  void openWindow() override {}
  void closeWindow() override {}
  void cancelDirectExports() override;
  bool hasRunningExports() const override { return m_running; }

private:
  bool m_running = false;
};

}  // namespace desktop::videowall::test
