#include "tabs_service_impl.h"

#include "videowall/model/session_rules.h"
#include "videowall/model/space_rules.h"
#include "videowall/model/tab_layout.h"
#include "videowall/model/user_settings_entries.h"
#include "videowall/services/desktop_ipc_service/desktop_ipc_service.h"
#include "videowall/services/settings_service/settings_service.h"
#include "videowall/services/space_service/space_service.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <coro_utils/spawn.h>
#include <log_rate_limiter/log_rate_limiter.h>
#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>
#include <qt_asio/wait_for_signal.h>
#include <rpc_client/grpc_status_exception.h>
#include <rpc_client/status_code_name.h>

#include <QLoggingCategory>

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace desktop::videowall {

namespace {

Q_LOGGING_CATEGORY(lcTabs, "tab_service")

using orvo::desktop::videowall::v1::settings::PersistedTabs;
using orvo::desktop::videowall::v1::types::Tab;
using orvo::desktop::utils::LogRateLimiter;

constexpr std::chrono::seconds kFirstRetryPause{1};
constexpr std::chrono::seconds kLongestRetryPause{60};
// A desktop application that keeps failing writes one line per period, not one per attempt.
constexpr std::chrono::minutes kRetryLinePeriod{1};

// How the desktop application's answer to fetchTabs refuses the hand-over, if it does.
enum class Refusal {
  None,     // no answer of the desktop application (the link, a deadline): asked again
  MayPass,  // a desktop application still loading its user: asked again
  Final,    // an older desktop application, or one that never will: asked again next session
};

Refusal refusalOf(const grpc::Status& status) {
  switch (status.error_code()) {
    case grpc::StatusCode::NOT_FOUND:
    case grpc::StatusCode::FAILED_PRECONDITION:
    case grpc::StatusCode::UNAUTHENTICATED:
      return Refusal::MayPass;
    case grpc::StatusCode::INVALID_ARGUMENT:
    case grpc::StatusCode::PERMISSION_DENIED:
    case grpc::StatusCode::OUT_OF_RANGE:
    case grpc::StatusCode::UNIMPLEMENTED:
      return Refusal::Final;
    default:
      return Refusal::None;
  }
}

void logRetry(LogRateLimiter& lines, const char* failure, std::chrono::seconds pause) {
  const std::optional<long> leftOut = lines.allow();
  if (!leftOut) {
    return;
  }
  const auto seconds = static_cast<long long>(pause.count());
  const QLatin1StringView unit = seconds == 1 ? QLatin1StringView("second") : QLatin1StringView("seconds");
  QString retry = QStringLiteral("Retrying in %1 %2").arg(seconds).arg(unit);
  if (*leftOut > 0) {
    retry += QStringLiteral(" (%1 more failures since the last line)").arg(*leftOut);
  }
  qCWarning(lcTabs).noquote() << "Migration failed:" << failure << retry;
}

}  // namespace

TabsServiceImpl::TabsServiceImpl(SettingsService* settingsService, DesktopIpcService* desktopIpcService,
                                 SpaceService* spaceService, QObject* parent,
                                 std::chrono::milliseconds spaceLoadLimit)
    : TabsService(parent),
      _settingsService(settingsService),
      _desktopIpcService(desktopIpcService),
      _spaceService(spaceService),
      _spaceLoadLimit(spaceLoadLimit) {
  // Queued: the save that took them in may be one of this service's own, halfway through a change.
  connect(_settingsService, &SettingsService::storedChangesTakenIn, this, &TabsServiceImpl::onStoredChangesTakenIn,
          Qt::QueuedConnection);
}

void TabsServiceImpl::onStoredChangesTakenIn() {
  // The user's stored list may hold another instance's layouts now, in places its listeners do not show.
  if (_ready && _userTabs != nullptr && _userTabs != &_sessionTabs) {
    Q_EMIT tabsUpdated();
  }
}

void TabsServiceImpl::addTab(const Tab& tab) {
  if (_userTabs == nullptr) {
    return;
  }
  *_userTabs->add_tabs() = tab;
  saveTabs();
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
  // Whatever shows the tab elsewhere (a slideshow's slide) goes with it, in the same save.
  Q_EMIT tabRemoved(id);
  saveTabs();
  Q_EMIT tabsUpdated();
}

void TabsServiceImpl::changeTab(const Tab& tab) {
  if (_userTabs == nullptr) {
    return;
  }
  const int index = findTab(tab.id());
  // Deleted elsewhere (another instance on the settings file) while the user edited it here: the
  // user's save is the later one and brings it back.
  *(index < 0 ? _userTabs->add_tabs() : _userTabs->mutable_tabs(index)) = tab;
  saveTabs();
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
  saveTabs();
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

model::UserKey TabsServiceImpl::owner() const {
  return _owner;
}

void TabsServiceImpl::resetService() {
  _migration.cancel();
  _userTabs = nullptr;
  _sessionTabs.Clear();
  _ready = false;
  Q_EMIT tabsUpdated();
}

void TabsServiceImpl::setContext(const orvo::desktop::videowall::v1::types::SessionContext& context) {
  resetService();
  _owner = model::userKeyOf(context);
  prepareUserTabs();
}

void TabsServiceImpl::prepareUserTabs() {
  PersistedTabs& all = *_settingsService->persistedSettings()->mutable_tabs();
  PersistedTabs::UserTabs* entry = model::findUserTabs(all, _owner);
  if (entry == nullptr) {
    migrateTabs();
    return;
  }
  _userTabs = entry;
  _ready = true;
  Q_EMIT tabsUpdated();
  if (entry->migration_pending()) {
    // The desktop application has not handed its tabs over yet: asked again, beside the user's own.
    migrateTabs();
  }
}

void TabsServiceImpl::migrateTabs() {
  _migration = CoroUtils::spawn(QtAsio::Executor<true>(this), runMigration());
}

boost::asio::awaitable<void> TabsServiceImpl::runMigration() {
  PersistedTabs::UserTabs entry;
  // Attempts in which each space did not load; at the bound its tabs keep their own names.
  std::map<std::string, int> spaceFailures;
  std::chrono::seconds pause = kFirstRetryPause;
  LogRateLimiter retryLines(kRetryLinePeriod);
  for (;;) {
    try {
      entry.clear_tabs();
      const auto response = co_await _desktopIpcService->fetchTabs();
      if (response.tabs().empty()) {
        qCWarning(lcTabs) << "No tabs to migrate found";
        finishMigration(entry);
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
        // The desktop application's grids may be larger than the wall shows.
        Tab* stored = entry.add_tabs();
        *stored = model::boundedTab(tab);
        stored->set_name(name.value_or(tab.name()));
      }
      finishMigration(entry);
      co_return;
    } catch (const orvo::desktop::GrpcStatusException& e) {
      const Refusal refusal = refusalOf(e.status());
      if (refusal != Refusal::None && !_ready) {
        useSessionTabs();
      }
      if (refusal == Refusal::Final) {
        qCWarning(lcTabs).noquote() << "The desktop application cannot hand over tabs:"
                                    << QString::fromUtf8(orvo::desktop::rpc::statusCodeName(e.status().error_code()))
                                    << e.what() << "- asked again in the user's next session";
        co_return;
      }
      logRetry(retryLines, e.what(), pause);
    } catch (const std::exception& e) {
      logRetry(retryLines, e.what(), pause);
    }
    co_await QtAsio::sleep(pause);
    pause = std::min(pause * 2, kLongestRetryPause);
  }
}

void TabsServiceImpl::finishMigration(const PersistedTabs::UserTabs& migrated) {
  if (_userTabs == nullptr || _userTabs == &_sessionTabs) {
    PersistedTabs::UserTabs own = _userTabs == nullptr ? PersistedTabs::UserTabs{} : _sessionTabs;
    own.set_user_id(_owner.userId);
    own.set_company_id(_owner.companyId);
    _userTabs = storeUserTabs(own);
    _sessionTabs.Clear();
  }
  // The desktop application's tabs follow the user's own. A tab is known by its id alone: one whose id
  // is taken, or that has none, comes over under a new one; one the list holds as it is came over
  // already, through another instance on the settings file.
  std::set<std::string> ids;
  std::set<std::string> held;
  for (const Tab& own : _userTabs->tabs()) {
    ids.insert(own.id());
    held.insert(own.SerializeAsString());
  }
  for (const Tab& tab : migrated.tabs()) {
    if (held.contains(tab.SerializeAsString())) {
      continue;
    }
    Tab* stored = _userTabs->add_tabs();
    *stored = tab;
    if (tab.id().empty() || !ids.insert(tab.id()).second) {
      stored->set_id(model::newLayoutId());
      ids.insert(stored->id());
      qCWarning(lcTabs) << "Tab" << QString::fromStdString(tab.id()) << "repeats an id or has none; migrated as"
                        << QString::fromStdString(stored->id());
    }
  }
  _userTabs->clear_migration_pending();
  _settingsService->save();
  _ready = true;
  Q_EMIT tabsUpdated();
}

void TabsServiceImpl::useSessionTabs() {
  _sessionTabs.Clear();
  _sessionTabs.set_user_id(_owner.userId);
  _sessionTabs.set_company_id(_owner.companyId);
  // Stored with the user's first change, still pending, so that each later session asks again.
  _sessionTabs.set_migration_pending(true);
  _userTabs = &_sessionTabs;
  _ready = true;
  Q_EMIT tabsUpdated();
}

PersistedTabs::UserTabs* TabsServiceImpl::storeUserTabs(const PersistedTabs::UserTabs& entry) {
  PersistedTabs& all = *_settingsService->persistedSettings()->mutable_tabs();
  if (PersistedTabs::UserTabs* stored = model::findUserTabs(all, _owner)) {
    for (const Tab& tab : entry.tabs()) {
      *stored->add_tabs() = tab;
    }
    return stored;
  }
  PersistedTabs::UserTabs* added = all.add_user_tabs();
  *added = entry;
  return added;
}

void TabsServiceImpl::saveTabs() {
  if (_userTabs == &_sessionTabs) {
    // The user's first change while the desktop application's tabs are still to come.
    _userTabs = storeUserTabs(_sessionTabs);
    _sessionTabs.Clear();
  }
  _settingsService->save();
}

}  // namespace desktop::videowall
