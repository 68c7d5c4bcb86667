/*
 * Turns the monitors service's commands into window stores and keeps the settings and that service
 * in step with them. A command passes through onMonitorControl to openWindowOn or closeWindowOn,
 * which signal QML; QML later answers a close with windowClosed, and only then does the screen's
 * entry leave the shared _windows map. In between, the entry is Closing and blocks a new window on
 * its screen, so open commands are parked in it and replayed afterwards. Persisted entries are
 * written on opening, on a change of active ids, on closing and as the event loop ends.
 */
#include "root_store.h"

#include "videowall/checks/checks.h"
#include "videowall/configuration/environment.h"
#include "videowall/model/session_rules.h"
#include "videowall/services/channel_preview_service/channel_preview_service.h"
#include "videowall/services/cloud_service/cloud_service.h"
#include "videowall/services/platform_service/i_platform_service.h"
#include "videowall/services/push_service/i_push_service.h"
#include "videowall/services/service_container.h"
#include "videowall/services/settings_service/settings_service.h"
#include "videowall/services/tabs_service/tabs_service.h"
#include "videowall/services/user_settings_service/user_settings_service.h"
#include "videowall/stores/framework/store_context.h"
#include "videowall/stores/wall/settings_trouble_notices.h"
#include "videowall/stores/wall/window_store.h"
#include "videowall/stores/wall/window_store_factories.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMediaDevices>
#include <QQmlContext>
#include <QQmlEngine>
#include <QScreen>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace desktop::videowall {

namespace {

using orvo::desktop::videowall::v1::settings::PersistedUI;

// Outside the program (a document loaded by a test) there is no application object with services.
Application* programApplication() { return qobject_cast<Application*>(QCoreApplication::instance()); }

// The store keeps a reference to its container, so the empty one is static and outlives every
// store that uses it.
const ServiceContainer& noServices() {
  static const ServiceContainer none;
  return none;
}

// std::function needs a copyable callable, hence the shared pointer; all windows draw on one set
// of factories, registered anew in each window's context.
RootStore::WindowFactories programWindowFactories(const ServiceContainer& services) {
  return [factories = std::make_shared<const WindowStoreFactories>(services)](StoreContext& context,
                                                                                const QString& windowId) {
    factories->registerIn(context, windowId);
  };
}

}  // namespace

RootStore::RootStore(QObject* parent) : RootStore(programApplication(), parent) {}

// With a null application the window factories stay an empty function, which alone is enough to
// fail the check in the main constructor.
RootStore::RootStore(Application* application, QObject* parent)
    : RootStore(application ? application->serviceContainer() : noServices(),
                application ? application->getApplicationType() : Application::kVideoWallApp,
                application ? &application->engine() : nullptr,
                application ? programWindowFactories(application->serviceContainer()) : WindowFactories(), parent) {}

RootStore::RootStore(const ServiceContainer& services, Application::ApplicationType applicationType,
                     QQmlEngine* engine, WindowFactories windowFactories, QObject* parent)
    : QObject(parent),
      _services(services),
      _applicationType(applicationType),
      _engine(engine),
      _windowFactories(std::move(windowFactories)) {
  // This value and the two after it are only logged here; nothing in this store depends on them.
  const bool winEnhancements = featureFlag(QStringLiteral("winEnhancements"), false);
  // Kept in 16 bits, as the decoders take it.
  const auto initialPoolSize = static_cast<quint16>(environment::initialPoolSize());
  const QByteArray d3d11 = environment::d3d11();
  qDebug().nospace() << "Win enhancements enabled: " << winEnhancements;
  qDebug().nospace() << "Decoder initial pool size: " << initialPoolSize;
  qDebug().nospace().noquote() << "D3d11 render path: " << d3d11;

  _userSettingsService = _services.get<UserSettingsService>();
  _settingsService = _services.get<SettingsService>();
  _monitorsService = _services.get<MonitorsService>();
  _tabsService = _services.get<TabsService>();
  // Left out of the check below, so this pointer can be null when it is handed to the window
  // stores.
  _channelPreviewService = _services.get<ChannelPreviewService>();
  _cloudService = _services.get<CloudService>();
  // Without its services the store stays idle: it hears no command and opens no window.
  VIDEOWALL_CHECK_RETURN(_userSettingsService && _settingsService && _monitorsService && _tabsService &&
                             _cloudService && _windowFactories,
                         "The root store misses a service");
  // Connected only after the check, because keepOpenWindows uses the settings service without
  // testing it.
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &RootStore::keepOpenWindows);
  if (auto* push = _services.get<IPushService>()) {
    _troubleNotices = new SettingsTroubleNotices(*_settingsService, *push, this);
  }
  // The screens and the media back end are settled once the event loop runs.
  QTimer::singleShot(0, this, [this] {
    // Only primes Qt Multimedia's platform integration, before the first player needs it.
    const QMediaDevices mediaDevices;
    // Connected before the first status report, so that a command sent in answer to that report is
    // heard.
    makeConnections();
    updateMonitorsStatus();
  });
}

RootStore::~RootStore() {
  // Window stores already handed to deleteLater go first, then those still open.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The map holds plain pointers, so the stores have to be deleted by hand. None is deleted twice:
  // windowClosed erases an entry before it calls deleteLater on its store. They must go before
  // this object does, since each holds a callback that captures it.
  for (auto& [screen, entry] : _windows) {
    delete entry.store;
  }
}

void RootStore::makeConnections() {
  connect(_monitorsService, &MonitorsService::monitorControl, this, &RootStore::onMonitorControl);
  connect(_monitorsService, &MonitorsService::isHighlightActiveChanged, this, &RootStore::onMonitorHighlight);
  connect(_monitorsService, &MonitorsService::primaryScreenChanged, this, &RootStore::onPrimaryScreenChanged);
  connect(_monitorsService, &MonitorsService::screenAdded, this, &RootStore::onScreenAdded);
  connect(_monitorsService, &MonitorsService::screenRemoved, this, &RootStore::onScreenRemoved);
}

bool RootStore::featureFlag(const QString& ff, bool defaultValue) const {
  // The default takes part as text: for an unset variable with defaultValue false, "False" is
  // compared with "True" and the result is false.
  return environment::valueEquals(ff.toLatin1().constData(), defaultValue ? "True" : "False", "True");
}

void RootStore::onWindowStoreCreated(QObject* windowStore) {
  if (auto* platform = _services.get<IPlatformService>()) {
    platform->onWindowStoreCreated(windowStore);
  }
}

void RootStore::onWindowCreated(QObject* window) {
  if (auto* platform = _services.get<IPlatformService>()) {
    platform->onWindowCreated(window);
  }
}

// Reads the session as it is now. A window store gets this key when it opens, and later saves ask
// the store for its key, so a change of session in between does not move the window to another
// user's entry.
std::string RootStore::userKey() const {
  return model::windowKeyOf(model::userKeyOf(_cloudService->sessionContext()));
}

void RootStore::openWindowOn(QScreen* screen, const std::optional<std::string>& tabId,
                             const std::optional<std::string>& camBarSpaceId) {
  // A window that is still closing counts too, which is why callers pass their targets through
  // keepOpenForClosingWindows first.
  if (_windows.contains(screen)) {
    return;
  }
  // The index also tells whether the monitors service still lists the screen: indexOf gives -1 if
  // not, and with screens A and B the second one gives 1.
  const int monitorIndex = static_cast<int>(_monitorsService->screens().indexOf(screen));
  if (monitorIndex < 0) {
    return;
  }
  const bool generatedId = screen->name().isEmpty();
  const QString windowId = generatedId ? QUuid::createUuid().toString() : screen->name();
  auto context = std::make_shared<StoreContext>(_userSettingsService, _applicationType);
  // The factories have to be in place before the context is moved into the window store, which
  // makes its stores from them.
  _windowFactories(*context, windowId);
  WindowStore* windowStore = nullptr;
  try {
    // The last argument looks the kept tab up at the time of the call, so it sees what was saved
    // after the window opened.
    windowStore = new WindowStore(
        std::move(context), windowId, userKey(), *_tabsService, _channelPreviewService, tabId, camBarSpaceId,
        [this, id = windowId.toStdString()](const std::string& key) { return keptTabId(key, id); });
  } catch (const std::exception& error) {
    // A store the window needs cannot be made: the screen stays without a window.
    qCritical() << "Failed to open a window on screen" << screen->name() << ":" << error.what();
    // Nothing has been put into _windows yet, so a later command can try this screen again.
    return;
  }
  onWindowStoreCreated(windowStore);
  if (_engine) {
    // An object made in C++ has no QML context of its own; without this, qmlContext and qmlEngine
    // would return null for it.
    QQmlEngine::setContextForObject(windowStore, _engine->rootContext());
  }
  // The entry must exist before the signals below are connected and emitted, as their handlers
  // look it up by screen or by store.
  const auto opened = _windows.emplace(screen, WindowEntry{windowStore, Opened, generatedId}).first;
  connect(windowStore, &WindowStore::unsavedChangesAvailable, this, &RootStore::onWindowStoreChangesAvailable);
  // Kept as open from now on, so that the periodic save stores it even if the program never ends cleanly.
  keepAsOpen(opened->second);
  connect(windowStore, &WindowStore::activeIdsChanged, this, [this, screen, windowStore] {
    // A closed store lives on until its deferred deletion, and by then the screen may have a new
    // window. Comparing the stores keeps a late signal of the old one from saving the new one's
    // entry.
    if (const auto found = _windows.find(screen); found != _windows.end() && found->second.store == windowStore) {
      keepAsOpen(found->second);
    }
  });
  // Emitted once the store is registered and connected, because QML may call back into this object
  // straight away.
  Q_EMIT openWindow(windowStore, screen, monitorIndex);
  if (_troubleNotices) {
    _troubleNotices->windowOpened(windowId);
  }
}

// Opens a window whether or not its entry is active, and without a tab or camera-bar space if
// there is no entry. An inactive entry with tab "t1" is thus opened on "t1" here, while restoring
// would skip it.
void RootStore::openSavedWindow(QScreen* screen) {
  std::optional<std::string> tabId;
  std::optional<std::string> camBarSpaceId;
  // Read without changing the settings: a missing entry stays missing.
  const PersistedUI& ui = _settingsService->persistedSettings()->ui();
  if (const auto windows = ui.multi_space_windows().find(userKey()); windows != ui.multi_space_windows().end()) {
    const auto& byMonitor = windows->second.windows_by_monitor_id();
    if (const auto window = byMonitor.find(screen->name().toStdString()); window != byMonitor.end()) {
      tabId = window->second.tab_id();
      // An empty string stands for no camera-bar space, just as saveWindowToSettingsMultiSpace
      // writes it.
      if (!window->second.cambar_space_id().empty()) {
        camBarSpaceId = window->second.cambar_space_id();
      }
    }
  }
  openWindowOn(screen, tabId, camBarSpaceId);
}

// Opens only the screens whose entry is marked active; a user without entries gets no window and
// no status report.
void RootStore::restoreWindowsFromSettingsMultiSpace(const QList<QScreen*>& screens) {
  auto& allWindows = *_settingsService->persistedSettings()->mutable_ui()->mutable_multi_space_windows();
  const auto windows = allWindows.find(userKey());
  if (windows == allWindows.end()) {
    return;
  }
  int opened = 0;
  for (QScreen* screen : screens) {
    const auto& byMonitor = windows->second.windows_by_monitor_id();
    const auto window = byMonitor.find(screen->name().toStdString());
    if (window == byMonitor.end() || !window->second.is_active()) {
      continue;
    }
    std::optional<std::string> camBarSpaceId;
    if (!window->second.cambar_space_id().empty()) {
      camBarSpaceId = window->second.cambar_space_id();
    }
    // The tab id is copied into the optional argument, which matters because openWindowOn writes
    // to this same entry while it runs.
    openWindowOn(screen, window->second.tab_id(), camBarSpaceId);
    // Counts the active entries found, even if openWindowOn returned early, for example because
    // the window was already open.
    ++opened;
  }
  if (opened > 0) {
    updateMonitorsStatus();
    refreshHighlight();
  }
}

// Only starts the close: the entry stays in _windows as Closing until QML calls windowClosed. A
// second close in that time sends no further signal, and its save and deactivate values are
// ignored.
void RootStore::closeWindowOn(QScreen* screen, bool save, bool deactivate) {
  const auto found = _windows.find(screen);
  if (found == _windows.end()) {
    return;
  }
  WindowEntry& entry = found->second;
  if (entry.state == Closing) {
    // The desktop application's last word is this close: an open sent before it is dropped.
    entry.openWhenClosed.reset();
    return;
  }
  // Set before the changes are saved or discarded, so that a change of active ids caused by that
  // no longer writes the window as open: keepAsOpen refuses a Closing entry.
  entry.state = Closing;
  disconnect(entry.store, &WindowStore::unsavedChangesAvailable, this, &RootStore::onWindowStoreChangesAvailable);
  if (save) {
    entry.store->saveChanges();
  } else {
    entry.store->discardChanges();
  }
  // Has to come last: QML may answer at once through windowClosed, which erases the entry that the
  // reference points to.
  Q_EMIT closeWindow(entry.store, deactivate);
}

void RootStore::windowClosed(WindowStore* windowStore, bool deactivate) {
  // The two refreshes at the end use the monitors service, which an idle store may not have.
  if (!_monitorsService) {
    return;
  }
  // QML knows the store but not its screen, so the map is searched by value. A store that is not
  // found, such as one reported twice, leads only to the refreshes below.
  const auto found = std::find_if(_windows.begin(), _windows.end(),
                                  [windowStore](const auto& window) { return window.second.store == windowStore; });
  std::optional<std::pair<QScreen*, MonitorsService::MonitorControlCommand>> openAgain;
  if (found != _windows.end()) {
    if (found->second.openWhenClosed) {
      // Copied out because erasing the entry destroys the parked command.
      openAgain.emplace(found->first, *found->second.openWhenClosed);
    }
    // Saving again here with deactivate true would mark the window inactive, and the next start
    // would not restore it.
    if (found->second.keptOpen) {
      // Closed by the program's end: it stays kept as open.
    } else if (found->second.generatedId) {
      // Nothing would ever read it back: the next window on that screen gets another id.
      qDebug() << "Window" << windowStore->windowId() << "of a nameless screen is not saved";
    } else {
      saveWindowToSettingsMultiSpace(windowStore->userKey(), windowStore->windowId().toStdString(),
                                     windowStore->activeTabId(), windowStore->activeCamBarSpaceId(), deactivate);
    }
    if (_troubleNotices) {
      _troubleNotices->windowClosed(windowStore->windowId());
    }
    _windows.erase(found);
    // Deletion waits for the event loop, since QML is still in the call that passed this object
    // in.
    windowStore->deleteLater();
  }
  refreshHighlight();
  updateMonitorsStatus();
  if (openAgain) {
    // Runs after the erase; with the old entry still in the map, openWindowOn would return without
    // opening anything.
    onMonitorControl({openAgain->first}, openAgain->second);
  }
}

bool RootStore::keepAsOpen(const WindowEntry& entry) {
  if (entry.state != Opened || entry.generatedId) {
    return false;
  }
  const std::string& userKey = entry.store->userKey();
  const std::string windowId = entry.store->windowId().toStdString();
  // A wall that shows no tab (its tabs still loading, or none left) is kept too, on the tab it was
  // kept with.
  std::optional<std::string> tabId = entry.store->activeTabId();
  if (!tabId) {
    // The result is a set optional even when the kept id is empty, so saving an open window never
    // takes the branch that erases its entry.
    tabId = keptTabId(userKey, windowId);
  }
  saveWindowToSettingsMultiSpace(userKey, windowId, tabId, entry.store->activeCamBarSpaceId(), false);
  return true;
}

std::string RootStore::keptTabId(const std::string& userKey, const std::string& windowId) const {
  const PersistedUI& ui = _settingsService->persistedSettings()->ui();
  const auto windows = ui.multi_space_windows().find(userKey);
  if (windows == ui.multi_space_windows().end()) {
    return {};
  }
  const auto window = windows->second.windows_by_monitor_id().find(windowId);
  return window == windows->second.windows_by_monitor_id().end() ? std::string() : window->second.tab_id();
}

void RootStore::keepOpenWindows() {
  for (auto& [screen, entry] : _windows) {
    // Closing and nameless windows get false here, so windowClosed still treats them in the usual
    // way.
    entry.keptOpen = keepAsOpen(entry);
  }
  // Stored now: the teardown of streams and gRPC threads comes before the settings service's own save
  // at shutdown, and a teardown that hangs until the watchdog ends the process would lose the walls.
  _settingsService->save();
}

// With a tab the entry is written, active unless deactivate is set; without one it is removed.
void RootStore::saveWindowToSettingsMultiSpace(const std::string& userKey, const std::string& windowId,
                                               const std::optional<std::string>& tabId,
                                               const std::optional<std::string>& camBarSpaceId, bool deactivate) {
  auto& allWindows = *_settingsService->persistedSettings()->mutable_ui()->mutable_multi_space_windows();
  // The index operator adds an entry for an unknown user; if it ends up empty, the last step takes
  // it out again.
  auto& byMonitor = *allWindows[userKey].mutable_windows_by_monitor_id();
  if (tabId) {
    PersistedUI::Window& window = byMonitor[windowId];
    window.set_tab_id(*tabId);
    window.set_is_active(!deactivate);
    window.set_cambar_space_id(camBarSpaceId.value_or(std::string()));
    return;
  }
  byMonitor.erase(windowId);
  if (byMonitor.empty()) {
    // If "DP-1" was the user's only window, erasing it empties the inner map and the user's entry
    // goes too. byMonitor is dangling after this.
    allWindows.erase(userKey);
  }
}

QList<QScreen*> RootStore::keepOpenForClosingWindows(const QList<QScreen*>& targets,
                                                     MonitorsService::MonitorControlCommand command) {
  QList<QScreen*> now;
  for (QScreen* screen : targets) {
    const auto found = _windows.find(screen);
    if (found != _windows.end() && found->second.state == Closing) {
      // A later command replaces the parked one: after OpenWindows and then RestoreWindows, only
      // RestoreWindows is replayed.
      found->second.openWhenClosed = command;
    } else {
      now.append(screen);
    }
  }
  return now;
}

// Also called by windowClosed, with a single screen, to replay a parked command.
void RootStore::onMonitorControl(QList<QScreen*> targets, MonitorsService::MonitorControlCommand command) {
  switch (command) {
    case MonitorsService::OpenWindows:
      for (QScreen* screen : keepOpenForClosingWindows(targets, command)) {
        openSavedWindow(screen);
      }
      updateMonitorsStatus();
      refreshHighlight();
      break;
    case MonitorsService::RestoreWindows:
      restoreWindowsFromSettingsMultiSpace(keepOpenForClosingWindows(targets, command));
      break;
    case MonitorsService::SaveAndClose:
    case MonitorsService::DiscardAndClose:
      for (QScreen* screen : targets) {
        // Closing one screen alone asks for deactivation, while closing A and B together passes
        // false for both, so that they can stay active for a later restore. The status report
        // follows from windowClosed.
        closeWindowOn(screen, command == MonitorsService::SaveAndClose, targets.size() == 1);
      }
      break;
    case MonitorsService::SaveChanges:
    case MonitorsService::DiscardChanges:
      for (QScreen* screen : targets) {
        const auto found = _windows.find(screen);
        // A closing window has already had its changes saved or discarded by closeWindowOn.
        if (found == _windows.end() || found->second.state != Opened) {
          continue;
        }
        if (command == MonitorsService::SaveChanges) {
          found->second.store->saveChanges();
        } else {
          found->second.store->discardChanges();
        }
      }
      break;
  }
}

void RootStore::onScreenAdded(QScreen* /*screen*/) {
  Q_EMIT updateScreens(_monitorsService->screens());
  updateMonitorsStatus();
  refreshHighlight();
}

void RootStore::onPrimaryScreenChanged(QScreen* /*screen*/) {
  Q_EMIT updateScreens(_monitorsService->screens());
  refreshHighlight();
  updateMonitorsStatus();
}

void RootStore::onScreenRemoved(QScreen* screen) {
  Q_EMIT updateScreens(_monitorsService->screens());
  if (_windows.contains(screen)) {
    // The status and the highlight follow once QML reports the window closed.
    closeWindowOn(screen, true, false);
    return;
  }
  updateMonitorsStatus();
  refreshHighlight();
}

void RootStore::onMonitorHighlight(bool isEnabled) {
  // Remembered because the number of screens can change while the request stands; each refresh
  // then works out the answer again.
  _highlightRequested = isEnabled;
  refreshHighlight();
}

void RootStore::onWindowStoreChangesAvailable() { updateMonitorsStatus(); }

void RootStore::refreshHighlight() {
  // Highlighting needs screens to tell apart: a standing request gives false with one screen and
  // true with two.
  Q_EMIT resetHighlight(_highlightRequested && _monitorsService->screens().size() > 1);
}

void RootStore::updateMonitorsStatus() {
  std::vector<MonitorsService::MonitorStatus> statuses;
  statuses.reserve(_windows.size());
  // Closing windows are reported until windowClosed erases them, screens without a window are left
  // out, and the map gives no fixed order.
  for (const auto& [screen, entry] : _windows) {
    statuses.push_back({screen, entry.store->hasUnsavedChanges()});
  }
  _monitorsService->updateMonitorsStatus(statuses);
}

}  // namespace desktop::videowall
