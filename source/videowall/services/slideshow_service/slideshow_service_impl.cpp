#include "slideshow_service_impl.h"

#include "videowall/model/session_rules.h"
#include "videowall/model/slideshow_rules.h"
#include "videowall/model/tab_layout.h"
#include "videowall/model/user_settings_entries.h"
#include "videowall/services/settings_service/settings_service.h"
#include "videowall/services/tabs_service/tabs_service.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <QDebug>

#include <algorithm>
#include <set>
#include <string>

namespace desktop::videowall {

namespace {

using orvo::desktop::videowall::v1::settings::PersistedSlideshows;
using orvo::desktop::videowall::v1::types::Tab;
using StoredSlideshow = orvo::desktop::videowall::v1::types::Slideshow;
using SlideshowLayout = StoredSlideshow::SlideshowLayout;

constexpr auto kNotInitialized = "User slideshows are not initialized";

// The stored form of one slide; false for a kind the service does not know (stored empty).
bool toLayout(const SlideshowTab& tab, SlideshowLayout& layout) {
  if (tab.type == QStringLiteral("channel")) {
    auto* channel = layout.mutable_channel();
    // A channel slide names its channel by its one cell; without a cell there is nothing to name.
    if (!tab.tab.cells().empty()) {
      const auto& cell = tab.tab.cells(0);
      channel->set_video_edge_id(cell.video_edge_id());
      channel->set_channel_id(cell.channel_guid());
      channel->set_space_id(cell.space_id());
    }
    channel->set_channel_name(tab.tab.name());
    channel->set_space_name(tab.spaceName.toStdString());
    return true;
  }
  if (tab.type == QStringLiteral("layout")) {
    layout.set_tab_id(tab.tab.id());
    return true;
  }
  return false;
}

// The tab of the list with that id; null when the list lacks it.
const Tab* findListedTab(const QList<Tab>& tabs, const std::string& id) {
  const auto found = std::find_if(tabs.begin(), tabs.end(), [&](const Tab& tab) { return tab.id() == id; });
  return found == tabs.end() ? nullptr : &*found;
}

}  // namespace

SlideshowServiceImpl::SlideshowServiceImpl(std::shared_ptr<SlideshowMigrator> migrator,
                                           SettingsService* settingsService, TabsService* tabsService,
                                           QObject* parent)
    : SlideshowService(parent),
      _settingsService(settingsService),
      _tabsService(tabsService),
      _migrator(std::move(migrator)) {
  if (_tabsService != nullptr) {
    connect(_tabsService, &TabsService::tabsUpdated, this, &SlideshowServiceImpl::requestSlideshowUpdate);
    connect(_tabsService, &TabsService::tabRemoved, this, &SlideshowServiceImpl::removeSlidesOfTab);
  }
  if (_settingsService != nullptr) {
    // Queued: the save that took it in may be one of this service's own, halfway through a change.
    connect(_settingsService, &SettingsService::storedChangesTakenIn, this,
            &SlideshowServiceImpl::onStoredChangesTakenIn, Qt::QueuedConnection);
  }
}

void SlideshowServiceImpl::onStoredChangesTakenIn() {
  if (_userSlideshows == nullptr || !_reportedInterval) {
    return;
  }
  const int reported = *_reportedInterval;
  if (const int seconds = interval(); seconds != reported) {
    Q_EMIT intervalUpdated(seconds);
  }
}

SlideshowServiceImpl::~SlideshowServiceImpl() = default;

void SlideshowServiceImpl::setContext(const orvo::desktop::videowall::v1::types::SessionContext& context) {
  if (_settingsService == nullptr || _settingsService->persistedSettings() == nullptr) {
    return;
  }
  if (_migrator) {
    _migrator->cancel();
  }
  _ready = false;
  // The list of the session before is not the new session's, even while that one's is still migrated.
  _cache.reset();
  const model::UserKey key = model::userKeyOf(context);
  PersistedSlideshows* all = _settingsService->persistedSettings()->mutable_slideshows();
  auto* entry = model::findUserSlideshows(*all, key);
  if (entry == nullptr) {
    migrateSlideshows(key.userId, key.companyId);
    return;
  }
  _userSlideshows = entry;
  _settingsService->save();
  if (entry->migration_pending()) {
    // An earlier migration did not complete: the entry holds only what the user saved meanwhile.
    requestMigration(key.userId);
    return;
  }
  _ready = true;
  changed();
}

void SlideshowServiceImpl::migrateSlideshows(const std::string& userId, const std::string& companyId) {
  qInfo() << "Migrating slideshows";
  PersistedSlideshows* all = _settingsService->persistedSettings()->mutable_slideshows();
  _userSlideshows = &model::addUserSlideshows(*all, model::UserKey{userId, companyId});
  // Until the migration completes: a slideshow saved meanwhile is stored in the entry, and a program
  // that ends first, or a failed migration, leaves the legacy slideshows to be migrated next time.
  _userSlideshows->set_migration_pending(true);
  if (_migrator) {
    _userSlideshows->set_interval_seconds(_migrator->migratedInterval(userId));
  }
  requestMigration(userId);
}

void SlideshowServiceImpl::requestMigration(const std::string& userId) {
  if (!_migrator) {
    qWarning() << "Slideshow migrator is not set";
    return;
  }
  // Once for all users: a second connection would apply every result twice.
  connect(_migrator.get(), &SlideshowMigrator::migrationCompleted, this, &SlideshowServiceImpl::onMigrationCompleted,
          Qt::UniqueConnection);
  connect(_migrator.get(), &SlideshowMigrator::migrationFailed, this, &SlideshowServiceImpl::onMigrationFailed,
          Qt::UniqueConnection);
  _migrator->requestSlideshowsMigration(userId);
}

void SlideshowServiceImpl::onMigrationCompleted(const google::protobuf::RepeatedPtrField<StoredSlideshow>& list) {
  google::protobuf::RepeatedPtrField<StoredSlideshow> merged = list;
  if (_userSlideshows == nullptr) {
    qCritical() << kNotInitialized;
    return;
  }
  // The migrated slideshows come first; those the user saved while the migration was pending follow
  // them. The mark goes in the same save, so that none is migrated twice.
  const int migratedCount = merged.size();
  for (const StoredSlideshow& saved : _userSlideshows->slideshows()) {
    const auto migrated = merged.begin() + migratedCount;
    if (std::none_of(merged.begin(), migrated,
                     [&](const StoredSlideshow& candidate) { return candidate.id() == saved.id(); })) {
      *merged.Add() = saved;
    }
  }
  *_userSlideshows->mutable_slideshows() = std::move(merged);
  _userSlideshows->clear_migration_pending();
  _settingsService->save();
  _ready = true;
  changed();
}

void SlideshowServiceImpl::onMigrationFailed() {
  if (_ready || _userSlideshows == nullptr) {
    return;
  }
  // The slideshows the user saved meanwhile are the list; the entry stays marked, so that the next
  // selection migrates again.
  _ready = true;
  changed();
}

void SlideshowServiceImpl::requestSlideshowUpdate() {
  _cache.reset();
  Q_EMIT slideshowsUpdated();
}

void SlideshowServiceImpl::changed() {
  _cache.reset();
  Q_EMIT slideshowsUpdated();
}

std::vector<SlideshowService::Slideshow> SlideshowServiceImpl::getSlideshows() {
  if (_userSlideshows == nullptr) {
    qCritical() << kNotInitialized;
    return {};
  }
  if (!_cache) {
    updateSlideshows();
  }
  if (!_cache) {
    return {};
  }
  return *_cache;
}

void SlideshowServiceImpl::updateSlideshows() {
  if (_userSlideshows == nullptr || _tabsService == nullptr || !_tabsService->isReady() || !_ready) {
    return;
  }
  // Between two session contexts the tabs may already be another user's: they say nothing of these
  // slideshows.
  if (_tabsService->owner() != model::UserKey{_userSlideshows->user_id(), _userSlideshows->company_id()}) {
    return;
  }
  const QList<Tab> tabs = _tabsService->getTabs();
  std::vector<Slideshow> list;
  for (const StoredSlideshow& persisted : _userSlideshows->slideshows()) {
    Slideshow slideshow{QString::fromStdString(persisted.id()), QString::fromStdString(persisted.name()), {}};
    for (const SlideshowLayout& layout : persisted.layouts()) {
      SlideshowTab entry;
      if (layout.has_tab_id()) {
        entry.type = QStringLiteral("layout");
        const Tab* found = findListedTab(tabs, layout.tab_id());
        // A layout the list does not hold now (not migrated yet) is not shown, and stays stored: only
        // the user's removal of the layout takes its slides away.
        if (layout.tab_id().empty() || found == nullptr) {
          continue;
        }
        entry.tab = *found;
      } else if (layout.has_channel()) {
        entry.type = QStringLiteral("channel");
        entry.spaceName = QString::fromStdString(layout.channel().space_name());
        entry.tab = buildChannelTab(layout.channel());
        if (entry.tab.id().empty()) {
          continue;
        }
      } else {
        qWarning() << "Unknown layout type in slideshow" << slideshow.id;
      }
      slideshow.tabs.append(entry);
    }
    // One that cannot show any slide now is not listed, and stays stored.
    if (!slideshow.tabs.isEmpty()) {
      list.push_back(std::move(slideshow));
    }
  }
  _cache = std::move(list);
  Q_EMIT slideshowsUpdated();
}

void SlideshowServiceImpl::removeSlidesOfTab(const QString& tabId) {
  if (_settingsService == nullptr || _settingsService->persistedSettings() == nullptr) {
    return;
  }
  PersistedSlideshows* all = _settingsService->persistedSettings()->mutable_slideshows();
  auto* entry = model::findUserSlideshows(*all, _tabsService->owner());
  if (entry == nullptr) {
    return;
  }
  const std::string id = tabId.toStdString();
  // The tabs service saves the settings right after this signal, and the list is read again on its
  // tabsUpdated.
  auto* stored = entry->mutable_slideshows();
  for (int index = stored->size() - 1; index >= 0; --index) {
    auto* layouts = stored->Mutable(index)->mutable_layouts();
    const auto kept = std::remove_if(layouts->begin(), layouts->end(), [&](const SlideshowLayout& layout) {
      return layout.has_tab_id() && layout.tab_id() == id;
    });
    if (kept == layouts->end()) {
      continue;
    }
    layouts->erase(kept, layouts->end());
    if (layouts->empty()) {
      stored->DeleteSubrange(index, 1);
    }
  }
}

Tab SlideshowServiceImpl::buildChannelTab(const SlideshowLayout::Channel& channel) {
  return model::channelSlideTab(channel).value_or(Tab{});
}

QString SlideshowServiceImpl::saveSlideshow(const Slideshow& slideshow) {
  if (slideshow.tabs.isEmpty()) {
    qWarning() << "Cannot save slideshow with no tabs";
    return {};
  }
  if (_userSlideshows == nullptr) {
    qCritical() << kNotInitialized;
    return {};
  }
  const std::string id = slideshow.id.toStdString();
  auto* stored = _userSlideshows->mutable_slideshows();
  const auto found = std::find_if(stored->begin(), stored->end(),
                                  [&](const StoredSlideshow& candidate) { return candidate.id() == id; });
  if (found == stored->end()) {
    return createSlideshow(slideshow);
  }
  found->set_name(slideshow.name.toStdString());
  // A slide of a layout the user's list does not hold now was never shown, so the edit did not remove
  // it: it keeps its place, and the edited slides take the places of those shown.
  const bool ownTabs = _tabsService != nullptr && _tabsService->isReady() &&
                       _tabsService->owner() == model::UserKey{_userSlideshows->user_id(), _userSlideshows->company_id()};
  const QList<Tab> tabs = ownTabs ? _tabsService->getTabs() : QList<Tab>{};
  std::set<std::string> edited;
  for (const SlideshowTab& tab : slideshow.tabs) {
    edited.insert(tab.tab.id());
  }
  const auto unseen = [&](const SlideshowLayout& layout) {
    return layout.has_tab_id() && !layout.tab_id().empty() && findListedTab(tabs, layout.tab_id()) == nullptr &&
           !edited.contains(layout.tab_id());
  };
  const google::protobuf::RepeatedPtrField<SlideshowLayout> previous = std::move(*found->mutable_layouts());
  found->clear_layouts();
  qsizetype next = 0;
  const auto addEdited = [&] {
    const SlideshowTab& tab = slideshow.tabs.at(next++);
    if (!toLayout(tab, *found->add_layouts())) {
      qDebug() << "Unknown tab type" << tab.type;
    }
  };
  for (const SlideshowLayout& layout : previous) {
    if (unseen(layout)) {
      *found->add_layouts() = layout;
    } else if (next < slideshow.tabs.size()) {
      addEdited();
    }
  }
  while (next < slideshow.tabs.size()) {
    addEdited();
  }
  // A save may take in another instance's change of these slideshows, which rebuilds the list: nothing
  // of it is read after the save.
  const QString savedId = QString::fromStdString(found->id());
  _settingsService->save();
  changed();
  return savedId;
}

QString SlideshowServiceImpl::createSlideshow(const Slideshow& slideshow) {
  if (_userSlideshows == nullptr) {
    qCritical() << kNotInitialized;
    return {};
  }
  StoredSlideshow* created = _userSlideshows->add_slideshows();
  created->set_id(model::newLayoutId());
  created->set_name(slideshow.name.toStdString());
  for (const SlideshowTab& tab : slideshow.tabs) {
    toLayout(tab, *created->add_layouts());
  }
  const QString id = QString::fromStdString(created->id());
  _settingsService->save();
  changed();
  return id;
}

void SlideshowServiceImpl::deleteSlideshow(const std::string& id) {
  deleteSlideshow(id, true);
}

void SlideshowServiceImpl::deleteSlideshow(const std::string& id, bool notify) {
  if (_userSlideshows == nullptr) {
    qCritical() << kNotInitialized;
    return;
  }
  auto* stored = _userSlideshows->mutable_slideshows();
  const auto found = std::find_if(stored->begin(), stored->end(),
                                  [&](const StoredSlideshow& candidate) { return candidate.id() == id; });
  if (found == stored->end()) {
    qWarning() << "Slideshow with ID" << QString::fromStdString(id) << "not found.";
    return;
  }
  stored->erase(found);
  _settingsService->save();
  if (notify) {
    changed();
  }
}

int SlideshowServiceImpl::interval() {
  if (_userSlideshows == nullptr) {
    qCritical() << kNotInitialized;
    return model::kDefaultSlideIntervalSeconds;
  }
  const int stored = _userSlideshows->interval_seconds();
  const int seconds = model::slideIntervalSeconds(stored);
  if (seconds != stored) {
    _userSlideshows->set_interval_seconds(seconds);
  }
  _reportedInterval = seconds;
  return seconds;
}

void SlideshowServiceImpl::setInterval(int seconds) {
  if (_userSlideshows == nullptr) {
    qCritical() << kNotInitialized;
    return;
  }
  if (seconds == interval()) {
    return;
  }
  _userSlideshows->set_interval_seconds(seconds);
  _reportedInterval = seconds;
  Q_EMIT intervalUpdated(seconds);
}

}  // namespace desktop::videowall
