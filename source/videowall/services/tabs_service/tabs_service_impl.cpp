#include "tabs_service_impl.h"

#include "videowall/model/session_rules.h"
#include "videowall/model/space_rules.h"
#include "videowall/model/user_settings_entries.h"
#include "videowall/services/desktop_ipc_service/desktop_ipc_service.h"
#include "videowall/services/settings_service/settings_service.h"
#include "videowall/services/space_service/space_service.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>
#include <qt_asio/wait_for_signal.h>

#include <QLoggingCategory>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace desktop::videowall {

namespace {

Q_LOGGING_CATEGORY(lcTabs, "tab_service")

using orvo::desktop::videowall::v1::settings::PersistedTabs;
using orvo::desktop::videowall::v1::types::Tab;

}  // namespace

TabsServiceImpl::TabsServiceImpl(SettingsService* settingsService, DesktopIpcService* desktopIpcService,
                                 SpaceService* spaceService, QObject* parent,
                                 std::chrono::milliseconds spaceLoadLimit)
    : TabsService(parent),
      _settingsService(settingsService),
      _desktopIpcService(desktopIpcService),
      _spaceService(spaceService),
      _spaceLoadLimit(spaceLoadLimit) {}

void TabsServiceImpl::addTab(const Tab& tab) {
  if (_userTabs == nullptr) {
    return;
  }
  *_userTabs->add_tabs() = tab;
  _settingsService->save();
  Q_EMIT tabsUpdated();
}

int TabsServiceImpl::findTab(const std::string& id) const {
  const auto& tabs = _userTabs->tabs();
  for (int index = 0; index < tabs.size(); ++index) {
    if (tabs.Get(index).id() == id) {
      return index;
    }
  }
  qCWarning(lcTabs) << "Tab with ID" << QString::fromStdString(id) << "not found.";
  return -1;
}

void TabsServiceImpl::removeTab(QString id) {
  if (_userTabs == nullptr) {
    return;
  }
  const int index = findTab(id.toStdString());
  if (index < 0) {
    return;
  }
  _userTabs->mutable_tabs()->DeleteSubrange(index, 1);
  _settingsService->save();
  Q_EMIT tabsUpdated();
}

void TabsServiceImpl::changeTab(const Tab& tab) {
  if (_userTabs == nullptr) {
    return;
  }
  const int index = findTab(tab.id());
  if (index < 0) {
    return;
  }
  *_userTabs->mutable_tabs(index) = tab;
  _settingsService->save();
  Q_EMIT tabsUpdated();
}

void TabsServiceImpl::moveTab(int from, int to) {
  QList<Tab> tabs = getTabs();
  if (from < 0 || to < 0 || tabs.isEmpty() || from >= tabs.size() || to >= tabs.size() || from == to) {
    return;
  }
  tabs.move(from, to);
  _userTabs->clear_tabs();
  for (const Tab& tab : tabs) {
    *_userTabs->add_tabs() = tab;
  }
  // Listeners already show the new order; they moved the row themselves.
  _settingsService->save();
}

QList<Tab> TabsServiceImpl::getTabs() const {
  QList<Tab> result;
  if (_userTabs == nullptr) {
    return result;
  }
  result.reserve(_userTabs->tabs_size());
  for (const Tab& tab : _userTabs->tabs()) {
    result.append(tab);
  }
  return result;
}

bool TabsServiceImpl::isReady() const {
  return _ready;
}

void TabsServiceImpl::resetService() {
  _migration.cancel();
  _userTabs = nullptr;
  _ready = false;
  Q_EMIT tabsUpdated();
}

void TabsServiceImpl::setContext(const orvo::desktop::videowall::v1::types::SessionContext& context) {
  resetService();
  const model::UserKey key = model::userKeyOf(context);
  _userId = key.userId;
  _companyId = key.companyId;
  prepareUserTabs();
}

void TabsServiceImpl::prepareUserTabs() {
  PersistedTabs& all = *_settingsService->persistedSettings()->mutable_tabs();
  PersistedTabs::UserTabs* entry = model::findUserTabs(all, model::UserKey{_userId, _companyId});
  if (entry == nullptr) {
    migrateTabs();
    return;
  }
  _userTabs = entry;
  _ready = true;
  Q_EMIT tabsUpdated();
}

void TabsServiceImpl::migrateTabs() {
  _migration = CoroUtils::spawn(QtAsio::Executor<true>(this), runMigration());
}

boost::asio::awaitable<void> TabsServiceImpl::runMigration() {
  PersistedTabs::UserTabs entry;
  entry.set_user_id(_userId);
  entry.set_company_id(_companyId);
  // Attempts in which each space did not load; at the bound its tabs keep their own names.
  std::map<std::string, int> spaceFailures;
  for (;;) {
    try {
      entry.clear_tabs();
      const auto response = co_await _desktopIpcService->fetchTabs();
      if (response.tabs().empty()) {
        qCWarning(lcTabs) << "No tabs to migrate found";
        storeUserTabs(entry);
        co_return;
      }
      std::string spaceId;
      std::shared_ptr<SpaceSubscription> subscription;
      for (const Tab& tab : response.tabs()) {
        if (tab.cells().empty()) {
          continue;
        }
        const std::string& tabSpaceId = tab.cells(0).space_id();
        if (!subscription || tabSpaceId != spaceId) {
          spaceId = tabSpaceId;
          subscription.reset();
          subscription = _spaceService->subscribe(QString::fromStdString(spaceId));
          if (subscription && subscription->isLoading()) {
            // A space that fails or never loads is asked for again at the next attempt, rather than
            // waited for forever or taken as a space without a profile.
            using namespace boost::asio::experimental::awaitable_operators;
            co_await (
                QtAsio::waitForSignal(subscription.get(), &SpaceSubscription::updated, boost::asio::use_awaitable) ||
                QtAsio::waitForSignal(subscription.get(), &SpaceSubscription::errorOccurred,
                                      boost::asio::use_awaitable) ||
                QtAsio::sleep(_spaceLoadLimit));
          }
          if (!subscription || subscription->isLoading()) {
            if (++spaceFailures[spaceId] < kSpaceLoadAttempts) {
              throw std::runtime_error("space " + spaceId + " did not load");
            }
            qCWarning(lcTabs) << "Space" << QString::fromStdString(spaceId) << "did not load after"
                              << kSpaceLoadAttempts << "attempts; its tabs keep their own names";
          }
        }
        std::optional<std::string> name;
        if (subscription && !subscription->isLoading()) {
          name = model::migratedTabName(tab.name(), subscription->getSpace());
          if (!name) {
            qCDebug(lcTabs) << "Tab" << QString::fromStdString(tab.id()) << "has no profile in space"
                            << QString::fromStdString(spaceId) << "and keeps its own name";
          }
        }
        Tab* stored = entry.add_tabs();
        *stored = tab;
        stored->set_name(name.value_or(tab.name()));
      }
      storeUserTabs(entry);
      co_return;
    } catch (const std::exception& e) {
      qCWarning(lcTabs) << "Migration failed:" << e.what() << "Retrying in 1 second";
    }
    co_await QtAsio::sleep(std::chrono::milliseconds(1000));
  }
}

void TabsServiceImpl::storeUserTabs(const PersistedTabs::UserTabs& entry) {
  PersistedTabs::UserTabs* added = _settingsService->persistedSettings()->mutable_tabs()->add_user_tabs();
  *added = entry;
  _userTabs = added;
  _settingsService->save();
  _ready = true;
  Q_EMIT tabsUpdated();
}

}  // namespace desktop::videowall
