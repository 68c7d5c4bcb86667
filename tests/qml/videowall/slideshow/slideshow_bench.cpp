/*
 * Runs the real slideshow store, its editor and the service behind them against a settings
 * database, with scripted layouts and cameras around them. open() builds the chain from database
 * to settings, service and store, and close() takes it down so that nothing outlives what it
 * points to. The context, the root store and the fakes stay through a restart. The stored...()
 * methods ask the service rather than the store, so they show what has reached it.
 */
#include "slideshow_bench.h"

#include "videowall/services/settings_service/settings_service_impl.h"
#include "videowall/services/slideshow_service/slideshow_service_impl.h"
#include "videowall/services/stream_cambar_service/cambar.h"
#include "videowall/stores/cam_bar/spaces_cam_bar_store.h"
#include "videowall/stores/slideshow/slideshow_config_store_impl.h"
#include "videowall/stores/slideshow/slideshow_multispace_store_impl.h"
#include "videowall/support/settings_saved_at_once.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTimer>
#include <SQLiteCpp/Database.h>

#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <vector>

namespace desktop::videowall::test {

namespace {

// Three spaces, the whole list in one page.
std::vector<CambarSpace> spaces() {
  return {{"s1", "Home", "hub", "", "", "t0", 1}, {"s2", "Office", "hub", "", "", "t1", 1},
          {"s3", "Garage", "hub", "", "", "t2", 1}};
}

}  // namespace

SlideshowBench::SlideshowBench()
    : _context(std::make_shared<StoreContext>(&_userSettings, Application::kVideoWallApp)),
      _root(std::make_unique<AbstractStore>(_context)) {
  // The requested page is ignored: each request gets the whole list. The timer has the store as
  // its context, so an answer still waiting when the store is deleted is dropped.
  registerStoreFactory<ISpacesCamBarStore>(*_context, [](AbstractStore* parent) -> ISpacesCamBarStore* {
    auto* store = new SpacesCamBarStore(parent);
    connect(store, &SpacesCamBarStore::newDataRequested, store, [store](const SpacesCamBarStore::Pagination&) {
      // Answers arrive from the event loop, as from the cloud.
      QTimer::singleShot(0, store, [store] { store->updateSpaceItems(spaces(), 91, true); });
    });
    return store;
  });
  // Captures the bench, not the service: _slideshows is still null here and is replaced at each
  // restart, so it has to be read when an editor is made.
  registerStoreFactory<SlideshowConfigStore>(*_context, [this](AbstractStore* parent) -> SlideshowConfigStore* {
    return new SlideshowConfigStoreImpl(&_tabs, _slideshows.get(), &_camBars, &_previews,
                                        std::chrono::milliseconds(300), parent);
  });
  // Comes last because the store made in it may call on the factories above.
  open();
}

// Shuts the settings down while the temporary folder still exists; as the first member, it is
// removed last.
SlideshowBench::~SlideshowBench() {
  close();
}

QObject* SlideshowBench::store() const {
  return _store;
}

void SlideshowBench::open() {
  const std::string path = _folder.filePath("videowall_settings.db3").toStdString();
  _db = test::openSettingsDatabase(path);
  _settings = test::settingsSavedAtOnce(_db);
  // The user's stored list exists, so nothing is migrated from the tabs.
  if (_settings->persistedSettings()->slideshows().user_slideshows_size() == 0) {
    _settings->persistedSettings()->mutable_slideshows()->add_user_slideshows()->set_user_id("u1");
  }
  _slideshows = std::make_unique<SlideshowServiceImpl>(nullptr, _settings.get(), &_tabs, nullptr);
  orvo::desktop::videowall::v1::types::SessionContext user;
  // Must be the id the stored list was given above.
  user.set_user_id("u1");
  // Marks the user context as present, with its fields left at their defaults.
  user.mutable_user_context();
  _slideshows->setContext(user);
  _store = new SlideshowMultispaceStoreImpl(_slideshows.get(), &_tabs, &_videoWall, _root.get());
  QQmlEngine::setObjectOwnership(_store, QQmlEngine::CppOwnership);
  _store->enterSlideshowMode();
  Q_EMIT storeChanged();
}

// The order matters. The store goes first, as it points to the service, and _store is already null
// while it is being deleted, so QML cannot read a dying object. shutdown() comes before the
// resets, and the service goes before the settings it points to.
void SlideshowBench::close() {
  delete std::exchange(_store, nullptr);
  Q_EMIT storeChanged();
  if (_settings) {
    _settings->shutdown();
  }
  _slideshows.reset();
  _settings.reset();
  _db.reset();
}

// What was saved comes back from the database; layouts and camera bars are still there because
// their fakes are not rebuilt.
void SlideshowBench::restart() {
  close();
  open();
}

// Publishes the whole list in one go. A key missing from a map becomes an empty string.
void SlideshowBench::setLayouts(const QVariantList& layouts) {
  QList<orvo::desktop::videowall::v1::types::Tab> tabs;
  for (const QVariant& value : layouts) {
    const QVariantMap layout = value.toMap();
    orvo::desktop::videowall::v1::types::Tab tab;
    tab.set_id(layout.value("id").toString().toStdString());
    tab.set_name(layout.value("name").toString().toStdString());
    tab.set_template_name(layout.value("template").toString().toStdString());
    tabs.append(tab);
  }
  _tabs.publish(tabs);
}

// Cameras with the same edge are gathered under one video edge, in order of first appearance, and
// the first camera names it. Two cameras of edge "e1" with group "Rec" give one edge called "Rec";
// without a group it would be "Edge e1".
void SlideshowBench::deliverCameras(const QString& spaceId, const QString& spaceName, const QVariantList& cameras) {
  Cambar cambar;
  cambar.spaceName = spaceName;
  for (const QVariant& value : cameras) {
    const QVariantMap camera = value.toMap();
    const QString edgeId = camera.value("edge").toString();
    const QString group = camera.value("group").toString();
    Cambar::Source source;
    source.videoEdgeId = edgeId;
    source.channelId = camera.value("guid").toString();
    source.kind = Cambar::Primary;
    // A recorder's cameras are listed in a section named after it.
    source.type = group.isEmpty() ? QString() : QStringLiteral("NVR");
    Cambar::Channel channel;
    channel.id = source.channelId;
    channel.name = camera.value("name").toString();
    channel.sources = {source};
    auto edge = std::find_if(cambar.videoEdges.begin(), cambar.videoEdges.end(),
                             [&](const Cambar::VideoEdge& e) { return e.id == edgeId; });
    if (edge == cambar.videoEdges.end()) {
      Cambar::VideoEdge fresh;
      fresh.id = edgeId;
      fresh.name = group.isEmpty() ? "Edge " + edgeId : group;
      cambar.videoEdges.push_back(fresh);
      edge = std::prev(cambar.videoEdges.end());
    }
    edge->channels.push_back(channel);
  }
  // The editor may not have asked for the space yet: the subscription is there when it does.
  auto& bar = _camBars.bars[spaceId];
  if (!bar) {
    bar = std::make_shared<FakeCamBarSubscription>(spaceId);
  }
  bar->deliver(cambar);
}

// Reads the service's current list, not the file; only after restart() does it show what the
// database gave back.
QStringList SlideshowBench::storedFrames(const QString& slideshowId) const {
  QStringList frames;
  for (const SlideshowService::Slideshow& slideshow : _slideshows->getSlideshows()) {
    if (slideshow.id == slideshowId) {
      for (const SlideshowTab& tab : slideshow.tabs) {
        frames << tab.type + ":" + QString::fromStdString(tab.tab.id());
      }
    }
  }
  return frames;
}

// Empty for an unknown id as well as for a slideshow without a name.
QString SlideshowBench::storedName(const QString& slideshowId) const {
  for (const SlideshowService::Slideshow& slideshow : _slideshows->getSlideshows()) {
    if (slideshow.id == slideshowId) {
      return slideshow.name;
    }
  }
  return {};
}

int SlideshowBench::storedCount() const {
  return static_cast<int>(_slideshows->getSlideshows().size());
}

}  // namespace desktop::videowall::test

namespace {

void registerBench() {
  using desktop::videowall::test::SlideshowBench;
  qmlRegisterSingletonType<SlideshowBench>("SlideshowTest", 1, 0, "SlideshowBench",
                                           [](QQmlEngine*, QJSEngine*) -> QObject* { return new SlideshowBench; });
}

}  // namespace

// Registers the type as the application object is constructed, ahead of any QML that imports it.
Q_COREAPP_STARTUP_FUNCTION(registerBench)
