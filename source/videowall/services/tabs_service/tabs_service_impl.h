#pragma once

#include "tabs_service.h"

#include "orvo/desktop/videowall/v1/types/session_context.pb.h"

#include <coro_utils/scoped_cancelable.h>

#include <boost/asio/awaitable.hpp>

#include <string>

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

namespace desktop::videowall {

class DesktopIpcService;
class SettingsService;
class SpaceService;

// Keeps each user's tabs in the persisted settings, one list per user and company. A user seen for
// the first time gets the tabs the desktop application still holds, each named after its space. While
// the desktop application refuses them the user works with a list of the session, stored with the
// first change and marked pending: every later session asks again, and the desktop application's
// tabs, once handed over, follow the user's own.
class TabsServiceImpl : public TabsService {
public:
  // Attempts of the migration to load a tab's space before the tab keeps its own name.
  static constexpr int kSpaceLoadAttempts = 3;

  // A migrated tab's space that has not loaded within spaceLoadLimit (or failed to load) is asked
  // for again with the next attempt, up to kSpaceLoadAttempts times.
  TabsServiceImpl(SettingsService* settingsService, DesktopIpcService* desktopIpcService, SpaceService* spaceService,
                  QObject* parent, std::chrono::milliseconds spaceLoadLimit = std::chrono::seconds(30));

  void addTab(const orvo::desktop::videowall::v1::types::Tab& tab) override;
  void removeTab(QString id) override;
  void changeTab(const orvo::desktop::videowall::v1::types::Tab& tab) override;
  void moveTab(int from, int to) override;
  QList<orvo::desktop::videowall::v1::types::Tab> getTabs() const override;
  bool isReady() const override;
  model::UserKey owner() const override;

  // Selects the list of the context's user; a user without one is migrated from the desktop
  // application. Every call starts over, even for the same user.
  void setContext(const orvo::desktop::videowall::v1::types::SessionContext& context);
  void resetService();

private:
  void onStoredChangesTakenIn();
  void prepareUserTabs();
  void migrateTabs();
  boost::asio::awaitable<void> runMigration();
  // Stores the desktop application's tabs after the user's own list and ends the pending state.
  void finishMigration(const orvo::desktop::videowall::v1::settings::PersistedTabs_UserTabs& migrated);
  // Gives the user an empty list of this session while the desktop application refuses its tabs.
  void useSessionTabs();
  // Stores a list the session had beside the settings: in the user's list another instance on the
  // settings file stored since the session began (a save takes it in), else as a list of its own.
  orvo::desktop::videowall::v1::settings::PersistedTabs_UserTabs* storeUserTabs(
      const orvo::desktop::videowall::v1::settings::PersistedTabs_UserTabs& entry);
  // Saves the settings after a change of the user's list, storing a session-only list first.
  void saveTabs();
  // The stored tab with that id, first match; its index or -1 (with the warning).
  int findTab(const std::string& id) const;

  SettingsService* _settingsService;
  model::UserKey _owner;
  // The current user's entry in the settings, or _sessionTabs; null while the tabs are unavailable.
  orvo::desktop::videowall::v1::settings::PersistedTabs_UserTabs* _userTabs = nullptr;
  orvo::desktop::videowall::v1::settings::PersistedTabs_UserTabs _sessionTabs;
  DesktopIpcService* _desktopIpcService;
  SpaceService* _spaceService;
  bool _ready = false;
  std::chrono::milliseconds _spaceLoadLimit;
  // Last, so that it goes first: a service destroyed mid-migration ends it while every member above
  // still exists, and no later attempt runs through the freed service.
  CoroUtils::ScopedCancelable _migration;
};

}  // namespace desktop::videowall
