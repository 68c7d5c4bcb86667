/*
 * Runs a real TabsServiceImpl over a settings message held in memory, so tests can choose which
 * tabs a user has stored. SavedTabs owns the settings, the two inert collaborators and the service
 * that points at all three. Its signIn() must put the tabs into the settings before it sets the
 * session context, because the context is what makes the service look for that user's entry.
 * Writes by the service land in the same message, where a test can read them back.
 */
#pragma once

#include "videowall/services/desktop_ipc_service/desktop_ipc_service.h"
#include "videowall/services/settings_service/settings_service.h"
#include "videowall/services/space_service/space_service.h"
#include "videowall/services/tabs_service/tabs_service_impl.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"
#include "orvo/desktop/videowall/v1/types/session_context.pb.h"
#include "orvo/desktop/videowall/v1/types/tab.pb.h"

#include <stdexcept>
#include <string>
#include <vector>

// The real tabs service of a signed-in user whose tabs are already stored, over settings held in
// memory; nothing is migrated from the desktop application.
namespace desktop::videowall::test {

class MemorySettingsService : public SettingsService {
public:
  using SettingsService::SettingsService;
  orvo::desktop::videowall::v1::settings::PersistedSettings* persistedSettings() override { return &settings; }
  const orvo::desktop::videowall::v1::settings::PersistedSettings* persistedSettings() const override {
    return &settings;
  }
  void save() override { ++saves; }
  Trouble trouble() const override { return current; }
  void setTrouble(Trouble value) {
    current = value;
    // The new value is stored first, so a slot that calls trouble() during the signal already sees
    // it.
    Q_EMIT troubleChanged();
  }

  orvo::desktop::videowall::v1::settings::PersistedSettings settings;
  int saves = 0;
  Trouble current = Trouble::None;
};

// The stored list makes a migration, and so any call here, a fault of the test.
class UnreachableDesktopIpc : public DesktopIpcService {
public:
  using DesktopIpcService::DesktopIpcService;
  bool isConnected() const override { return false; }
  void setHostname(const std::string&) override {}
  void openVideoEdgeSettings(std::string, std::string, std::string) override {}
  boost::asio::awaitable<void> openSpace(std::string) override { co_return; }
  boost::asio::awaitable<orvo::desktop::videowall::v1::ipc::FetchTabsResponse> fetchTabs() override {
    throw std::logic_error("the test's user has stored tabs");
    // Never reached, but its presence makes the function a coroutine, so the exception surfaces
    // where the result is awaited and not at the call.
    co_return orvo::desktop::videowall::v1::ipc::FetchTabsResponse{};
  }
};

class NoSpaces : public SpaceService {
public:
  using SpaceService::SpaceService;
  std::shared_ptr<SpaceSubscription> subscribe(const QString&) override { return nullptr; }
};

inline orvo::desktop::videowall::v1::types::Tab savedTab(const std::string& id, const std::string& name,
                                                         int rows = 1, int columns = 1) {
  orvo::desktop::videowall::v1::types::Tab tab;
  tab.set_id(id);
  tab.set_name(name);
  tab.set_rows(rows);
  tab.set_columns(columns);
  tab.set_template_name(std::to_string(rows) + "x" + std::to_string(columns));
  // Two rows and three columns give the template "2x3" and six cells; for the id "t1" they run
  // from "{cell-t1-0}" to "{cell-t1-5}". Cells carry an id but no space, edge or channel.
  for (int i = 0; i < rows * columns; ++i) {
    tab.add_cells()->set_id("{cell-" + id + "-" + std::to_string(i) + "}");
  }
  return tab;
}

struct SavedTabs {
  // User "u1" without company, with these tabs stored; the service becomes ready at once.
  void signIn(const std::vector<orvo::desktop::videowall::v1::types::Tab>& tabs) {
    // Appends an entry on each call and does not look for an earlier one of "u1".
    auto* entry = settings.settings.mutable_tabs()->add_user_tabs();
    entry->set_user_id("u1");
    for (const auto& tab : tabs) {
      *entry->add_tabs() = tab;
    }
    orvo::desktop::videowall::v1::types::SessionContext context;
    context.set_user_id("u1");
    // The call alone marks the empty sub-message as present; no field in it needs a value.
    context.mutable_user_context();
    service.setContext(context);
  }

  MemorySettingsService settings{nullptr};
  UnreachableDesktopIpc ipc{nullptr};
  NoSpaces spaces{nullptr};
  // Declared last because it takes pointers to the three members above: they are built before it
  // and destroyed after it.
  TabsServiceImpl service{&settings, &ipc, &spaces, nullptr};
};

}  // namespace desktop::videowall::test
