#pragma once

#include "videowall/application/application.h"
#include "videowall/services/monitors_service/monitors_service.h"
#include "videowall/stores/wall/window_store.h"

#include <QList>
#include <QObject>
#include <QScreen>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

class QQmlEngine;

namespace desktop::videowall {

class ChannelPreviewService;
class CloudService;
class ServiceContainer;
class SettingsService;
class SettingsTroubleNotices;
class StoreContext;
class TabsService;
class UserSettingsService;

// The top of the main windows' store tree, made by the root QML document. On the desktop
// application's monitor commands it opens at most one window store per screen, each on a store
// context of its own, and closes them; QML makes and destroys the windows themselves in answer to
// its signals. It keeps each window's tab and camera-bar space, per user, company and screen name in
// the persisted settings: an open one as active from its opening on and at each change, a closed one
// as it closed; and it reports the screens' windows to the monitors service.
class RootStore : public QObject {
  Q_OBJECT
  QML_ELEMENT

public:
  // Fills a window's fresh context with the factories of its stores.
  using WindowFactories = std::function<void(StoreContext& context, const QString& windowId)>;

  // As the program's QML makes it: the application's services, type, engine and window factories.
  // Without the program's application object it reports the missing services and stays idle.
  explicit RootStore(QObject* parent = nullptr);
  // engine, when given, is the one whose root context each window store gets.
  RootStore(const ServiceContainer& services, Application::ApplicationType applicationType, QQmlEngine* engine,
            WindowFactories windowFactories, QObject* parent);
  ~RootStore() override;

  // QML reports that the window of windowStore was destroyed.
  Q_INVOKABLE void windowClosed(desktop::videowall::WindowStore* windowStore, bool deactivate);
  // Whether the environment variable ff is exactly "True"; unset, defaultValue decides.
  Q_INVOKABLE bool featureFlag(const QString& ff, bool defaultValue = true) const;
  Q_INVOKABLE void onWindowStoreCreated(QObject* windowStore);
  Q_INVOKABLE void onWindowCreated(QObject* window);

Q_SIGNALS:
  void openWindow(desktop::videowall::WindowStore* windowStore, QScreen* screen, int monitorIndex);
  void closeWindow(desktop::videowall::WindowStore* windowStore, bool deactivate);
  void updateScreens(QList<QScreen*> availableScreens);
  void resetHighlight(bool isEnabled);

private Q_SLOTS:
  void onScreenAdded(QScreen* screen);
  void onScreenRemoved(QScreen* screen);
  void onPrimaryScreenChanged(QScreen* screen);
  void onMonitorControl(QList<QScreen*> targets, desktop::videowall::MonitorsService::MonitorControlCommand command);
  void onMonitorHighlight(bool isEnabled);
  void onWindowStoreChangesAvailable();

private:
  enum WindowEntryState : std::int32_t { Opened = 0, Closing = 1 };

  struct WindowEntry {
    WindowStore* store = nullptr;  // owned
    WindowEntryState state = Opened;
    // The screen had no name: the window's id is made up and means nothing to a later start.
    bool generatedId = false;
    // Kept as open when the program ended.
    bool keptOpen = false;
    // An open command that came while the window was closing, carried out once it closed.
    std::optional<MonitorsService::MonitorControlCommand> openWhenClosed = std::nullopt;
  };

  RootStore(Application* application, QObject* parent);

  void makeConnections();
  void openWindowOn(QScreen* screen, const std::optional<std::string>& tabId,
                    const std::optional<std::string>& camBarSpaceId);
  void closeWindowOn(QScreen* screen, bool save, bool deactivate);
  void openSavedWindow(QScreen* screen);
  // The targets of an open command whose windows are not closing; each closing one keeps the command
  // for when it closed.
  QList<QScreen*> keepOpenForClosingWindows(const QList<QScreen*>& targets,
                                            MonitorsService::MonitorControlCommand command);
  void restoreWindowsFromSettingsMultiSpace(const QList<QScreen*>& screens);
  // Keeps every window still open as active, for the next start, and saves the settings: called as the
  // event loop ends; those windows' close reports after it change nothing.
  void keepOpenWindows();
  // Writes an open window (not one of a nameless screen) into the settings as active, with its tab and
  // camera-bar space; whether it did.
  bool keepAsOpen(const WindowEntry& entry);
  // The tab a window is kept with; empty when none.
  std::string keptTabId(const std::string& userKey, const std::string& windowId) const;
  void saveWindowToSettingsMultiSpace(const std::string& userKey, const std::string& windowId,
                                      const std::optional<std::string>& tabId,
                                      const std::optional<std::string>& camBarSpaceId, bool deactivate);
  void updateMonitorsStatus();
  void refreshHighlight();
  std::string userKey() const;

  const ServiceContainer& _services;
  Application::ApplicationType _applicationType;
  QQmlEngine* _engine;
  WindowFactories _windowFactories;
  std::unordered_map<QScreen*, WindowEntry> _windows;
  bool _highlightRequested = false;
  UserSettingsService* _userSettingsService = nullptr;
  SettingsService* _settingsService = nullptr;
  MonitorsService* _monitorsService = nullptr;
  TabsService* _tabsService = nullptr;
  ChannelPreviewService* _channelPreviewService = nullptr;
  CloudService* _cloudService = nullptr;
  // Without a push service (outside the program) the user is not told of the settings' trouble.
  SettingsTroubleNotices* _troubleNotices = nullptr;
};

}  // namespace desktop::videowall
