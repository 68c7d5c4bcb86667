#include "slideshow_multispace_store_impl.h"

#include "videowall/model/slideshow_rules.h"
#include "videowall/services/tabs_service/tabs_service.h"

#include <qsyncable/qs_diff_runner.h>

#include <QVariantMap>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>

namespace desktop::videowall {

namespace {

// Past this many cached channels the whole cache is let go at the next shown tab.
constexpr qsizetype kMaxCachedChannels = 70;

}  // namespace

SlideshowMultispaceStoreImpl::SlideshowMultispaceStoreImpl(SlideshowService* slideshowService,
                                                           TabsService* tabsService,
                                                           MultiSpaceVideoWallService* videoWallService,
                                                           AbstractStore* parent)
    : SlideshowStore(parent),
      _slideshowService(slideshowService),
      _tabsService(tabsService),
      _videoWallService(videoWallService) {
  // The grid of slideshow cards attaches before the first list arrives.
  _slideshowsModel.setRoleNames({"id", "name"});
  // A child, so that the period it runs at can be looked up among the store's children.
  _timer.setParent(this);
  bindableRunning().setBinding([this] { return _timer.bindableActive().value(); });
  initInterval(_slideshowService->interval());
  setIsSlideshowMode(false);
  connect(&_timer, &QTimer::timeout, this, &SlideshowStore::next);
}

SlideshowMultispaceStoreImpl::~SlideshowMultispaceStoreImpl() {
  // The binding reads the timer, which goes before the property does.
  bindableRunning().takeBinding();
  _channelCache.reset();
  delete std::exchange(_configStore, nullptr);
}

void SlideshowMultispaceStoreImpl::enterSlideshowMode() {
  // Entering again replaces the connections rather than doubling them.
  disconnectServices();
  _serviceConnections = {
      connect(_tabsService, &TabsService::tabsUpdated, this, &SlideshowMultispaceStoreImpl::updateSlideshows),
      connect(this, &SlideshowStore::isWallModeChanged, this, &SlideshowMultispaceStoreImpl::onIsVideoWallModeChanged),
      connect(_slideshowService, &SlideshowService::intervalUpdated, this,
              &SlideshowMultispaceStoreImpl::onUpdateInterval),
      connect(_slideshowService, &SlideshowService::slideshowsUpdated, this,
              &SlideshowMultispaceStoreImpl::updateSlideshows),
  };
  // Outside slideshow mode the interval was not followed: the service may hold another by now (one
  // another instance stored).
  if (const int seconds = _slideshowService->interval(); seconds != interval()) {
    setIntervalValue(seconds);
  }
  updateSlideshows();
  setIsSlideshowMode(true);
}

void SlideshowMultispaceStoreImpl::closeSlideshowMode() {
  disconnectServices();
  setIsSlideshowMode(false);
}

void SlideshowMultispaceStoreImpl::disconnectServices() {
  for (QMetaObject::Connection& connection : _serviceConnections) {
    disconnect(connection);
    connection = {};
  }
}

void SlideshowMultispaceStoreImpl::updateSlideshows() {
  _slideshows = _slideshowService->getSlideshows();
  QVariantList rows;
  rows.reserve(static_cast<qsizetype>(_slideshows.size()));
  for (const SlideshowService::Slideshow& slideshow : _slideshows) {
    rows.append(QVariantMap{{"id", slideshow.id}, {"name", slideshow.name}});
  }
  QSDiffRunner runner;
  runner.setKeyField("id");
  const QList<QSPatch> patches = runner.compare(_slideshowsModel.storage(), rows);
  if (!patches.isEmpty()) {
    runner.patch(&_slideshowsModel, patches);
  }
  // The current copy takes the new name and tabs. One the list no longer holds (deleted, or of the
  // session before the desktop application switched company or user) stops, as a deleted one does.
  if (!selectSlideshow(_current.id) && isWallMode()) {
    closeWallMode();
  }
}

bool SlideshowMultispaceStoreImpl::selectSlideshow(QString id) {
  if (id.isEmpty()) {
    setSlideshow({});
    return false;
  }
  for (const SlideshowService::Slideshow& slideshow : _slideshows) {
    if (slideshow.id == id) {
      setSlideshow(slideshow);
      return true;
    }
  }
  return false;
}

void SlideshowMultispaceStoreImpl::setSlideshow(const SlideshowService::Slideshow& slideshow) {
  _current = slideshow;
  if (isSlideshowMode()) {
    Q_EMIT currentSlideshowChanged();
  }
}

void SlideshowMultispaceStoreImpl::openSlideshow(QString id) {
  if (!isSlideshowMode()) {
    return;
  }
  // The window's store reads the new slideshow while wall mode is already on.
  storeWallMode(true);
  selectSlideshow(id);
  Q_EMIT isWallModeChanged(true);
}

void SlideshowMultispaceStoreImpl::closeWallMode() {
  stop();
  setWallMode(false);
}

void SlideshowMultispaceStoreImpl::onIsVideoWallModeChanged() {
  resetSlideshow();
}

void SlideshowMultispaceStoreImpl::resetSlideshow() {
  delete std::exchange(_configStore, nullptr);
  if (!isWallMode()) {
    _current = {};
  }
}

void SlideshowMultispaceStoreImpl::deleteSlideshow(QString id) {
  _slideshowService->deleteSlideshow(id.toStdString());
  closeWallMode();
}

QString SlideshowMultispaceStoreImpl::getId() const {
  return _current.id;
}

QString SlideshowMultispaceStoreImpl::getName() const {
  return _current.name;
}

void SlideshowMultispaceStoreImpl::start() {
  if (interval() < 1) {
    return;
  }
  // An interval reported by the service may be any number: the timer runs at most the longest one a
  // user can choose, never a period wrapped in milliseconds.
  _timer.start(std::chrono::seconds(std::min(interval(), model::kMaxSlideIntervalSeconds)));
  setSuspended(false);
}

void SlideshowMultispaceStoreImpl::suspend() {
  _timer.stop();
  setSuspended(true);
}

void SlideshowMultispaceStoreImpl::stop() {
  _timer.stop();
  setSuspended(false);
  _channelCache.reset();
}

void SlideshowMultispaceStoreImpl::setInterval(int interval) {
  _slideshowService->setInterval(interval);
}

void SlideshowMultispaceStoreImpl::onUpdateInterval(int interval) {
  setIntervalValue(interval);
}

QObject* SlideshowMultispaceStoreImpl::subscribeToPreview(QString, QString) const {
  return nullptr;
}

QVariantList SlideshowMultispaceStoreImpl::getChannelsToSelect() const {
  return {};
}

QVariantList SlideshowMultispaceStoreImpl::getLayoutsToSelect() const {
  return {};
}

QList<SlideshowTab> SlideshowMultispaceStoreImpl::getSideshowTabs() {
  return _current.tabs;
}

QAbstractListModel* SlideshowMultispaceStoreImpl::getSlideshows() {
  return &_slideshowsModel;
}

QAbstractListModel* SlideshowMultispaceStoreImpl::getSlideshowData() {
  return nullptr;
}

SlideshowConfigStore* SlideshowMultispaceStoreImpl::getConfigStore() {
  if (!isSlideshowMode()) {
    return nullptr;
  }
  if (_configStore && _configStore->slideshowId() == _current.id) {
    return _configStore;
  }
  SlideshowConfigStore* editor = nullptr;
  try {
    editor = context()->createStore<SlideshowConfigStore>(this);
  } catch (const std::runtime_error&) {
    // Already logged by the context. QML reads this property: no exception may cross the engine,
    // and the editor of another slideshow is no answer, so there is none; the old one stays.
    return nullptr;
  }
  delete std::exchange(_configStore, editor);
  connect(editor, &SlideshowConfigStore::slideshowChanged, this, &SlideshowStore::openSlideshow);
  editor->setSlideshow(_current);
  Q_EMIT configStoreChanged();
  return editor;
}

void SlideshowMultispaceStoreImpl::cacheTab(QString id) {
  if (_channelCache && _channelCache->size() > kMaxCachedChannels) {
    _channelCache.reset();
  }
  if (running()) {
    cacheChannels(id);
  }
}

void SlideshowMultispaceStoreImpl::cacheChannels(const QString& id) {
  const std::string tabId = id.toStdString();
  for (const SlideshowTab& entry : _current.tabs) {
    if (entry.tab.id() != tabId) {
      continue;
    }
    for (const auto& cell : entry.tab.cells()) {
      if (cell.space_id().empty() || cell.video_edge_id().empty() || cell.channel_guid().empty()) {
        continue;
      }
      const QString spaceId = QString::fromStdString(cell.space_id());
      const QString edgeId = QString::fromStdString(cell.video_edge_id());
      const QString channelGuid = QString::fromStdString(cell.channel_guid());
      auto subscription =
          _videoWallService->subscribe(spaceId, edgeId, channelGuid, MultiSpaceVideoWallService::kPrimary);
      if (!subscription) {
        continue;
      }
      if (!_channelCache) {
        _channelCache.emplace();
      }
      _channelCache->insert(spaceId + edgeId + channelGuid, std::move(subscription));
    }
  }
}

}  // namespace desktop::videowall
