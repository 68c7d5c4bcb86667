#pragma once

#include "videowall/stores/framework/store_context.h"
#include "videowall/stores/saved_tabs.h"
#include "videowall/stores/wall/window_store.h"
#include "videowall/support/fake_user_settings_service.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

namespace desktop::videowall::test {

// Window stores for the root document's windows: the program's own type, which the root store takes
// back when a window ends, of a signed-in user with two saved tabs. Their child stores are fakes that
// record what the window asks of them.
class ShellBench : public QObject {
  Q_OBJECT

public:
  ShellBench();
  ~ShellBench() override;

  // A window store in `mode`, its tab with unsaved changes or not. The bench owns it.
  Q_INVOKABLE desktop::videowall::WindowStore* windowStore(const QString& mode, bool unsavedChanges);
  // The store's slideshow shown as the wall or not, under `name`.
  Q_INVOKABLE void showSlideshow(desktop::videowall::WindowStore* store, bool wall, const QString& name);
  // How often the store's tab was told to drop its changes, and to save them.
  Q_INVOKABLE int discards(desktop::videowall::WindowStore* store) const;
  Q_INVOKABLE int saves(desktop::videowall::WindowStore* store) const;

private:
  FakeUserSettingsService _settings{nullptr};
  SavedTabs _tabs;
  std::shared_ptr<StoreContext> _context;
  std::vector<std::unique_ptr<WindowStore>> _stores;
};

}  // namespace desktop::videowall::test
