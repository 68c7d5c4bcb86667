/*
 * Provides in-memory services, a recording editor and small builders for tabs and slideshows.
 * Tests set the public fields to script the answers and read them afterwards to see what was
 * asked. Assigning a field changes a fake silently, while the publish() methods also send the
 * signal that makes listeners refresh. Subscriptions are held differently by the two services that
 * hand them out: the video wall fake keeps weak references so that their end can be observed, the
 * camera bar fake keeps them alive itself.
 */
#pragma once

#include "fake_cam_bar_subscription.h"

#include "videowall/services/channel_preview_service/channel_preview_service.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service.h"
#include "videowall/services/slideshow_service/slideshow_service.h"
#include "videowall/services/stream_cambar_service/stream_cambar_service.h"
#include "videowall/services/tabs_service/tabs_service.h"
#include "videowall/stores/slideshow/slideshow_config_store.h"

#include "orvo/desktop/videowall/v1/types/tab.pb.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// Stand-ins for the services and the editor that the slideshow stores of a window use.
namespace desktop::videowall::test {

// Slideshows held in memory; signals as the real service sends them.
class FakeSlideshowService : public SlideshowService {
  Q_OBJECT

public:
  using SlideshowService::SlideshowService;

  std::vector<Slideshow> getSlideshows() override { return slideshows; }
  // Records the attempt in every case; a slideshow without tabs gets an empty id back, which
  // stands for a save that did not succeed.
  QString saveSlideshow(const Slideshow& slideshow) override {
    saved.push_back(slideshow);
    return slideshow.tabs.isEmpty() ? QString() : slideshow.id;
  }
  // Only notes the id. The list stays as it is and no signal is sent, so a test that wants the
  // refresh after a deletion has to call publish().
  void deleteSlideshow(const std::string& id) override { deleted.push_back(id); }
  int interval() override { return seconds; }
  // Each request is recorded, but a signal follows only if the value differs. The new value is
  // stored before the signal, so a listener that calls interval() already reads it.
  void setInterval(int value) override {
    intervalRequests.push_back(value);
    if (value != seconds) {
      seconds = value;
      Q_EMIT intervalUpdated(value);
    }
  }

  // The list changes and the service says so.
  void publish(std::vector<Slideshow> value) {
    slideshows = std::move(value);
    Q_EMIT slideshowsUpdated();
  }

  // What getSlideshows() copies from; assign it directly to change the list without an
  // announcement.
  std::vector<Slideshow> slideshows;
  std::vector<Slideshow> saved;
  std::vector<std::string> deleted;
  std::vector<int> intervalRequests;
  int seconds = 5;
};

// The editing calls do nothing, so the tabs change only when a test sets them or calls publish().
class FakeTabsService : public TabsService {
  Q_OBJECT

public:
  using TabsService::TabsService;

  void addTab(const orvo::desktop::videowall::v1::types::Tab&) override {}
  void removeTab(QString) override {}
  void changeTab(const orvo::desktop::videowall::v1::types::Tab&) override {}
  void moveTab(int, int) override {}
  QList<orvo::desktop::videowall::v1::types::Tab> getTabs() const override { return tabs; }
  bool isReady() const override { return true; }
  // The tests' signed-in user.
  model::UserKey owner() const override { return {"u1", {}}; }

  void publish(QList<orvo::desktop::videowall::v1::types::Tab> value) {
    tabs = std::move(value);
    Q_EMIT tabsUpdated();
  }

  QList<orvo::desktop::videowall::v1::types::Tab> tabs;
};

// Carries no state: the tests care about how long a subscription lives, not about its content.
class TrackedVideoWallSubscription : public MultiSpaceVideoWallSubscription {
  Q_OBJECT

public:
  using MultiSpaceVideoWallSubscription::MultiSpaceVideoWallSubscription;

  systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::VideoWallChannel getChannel()
      const override {
    return {};
  }
  PlayerStateClass::PlayerState getState() const override { return PlayerStateClass::kLoading; }
  void setState(PlayerStateClass::PlayerState) override {}
};

// Shares one subscription per channel as the real service does, without holding it: the test sees
// a subscription end when its last holder lets it go. Channels in `refused` get none.
class TrackingVideoWallService : public MultiSpaceVideoWallService {
  Q_OBJECT

public:
  using Key = std::tuple<QString, QString, QString>;

  using MultiSpaceVideoWallService::MultiSpaceVideoWallService;

  // Returns the live subscription of a channel if somebody holds one, otherwise a new one. The
  // caller receives the only strong reference to a new one, so it ends as soon as the caller drops
  // it.
  std::shared_ptr<MultiSpaceVideoWallSubscription> subscribe(const QString& spaceId, const QString& edgeId,
                                                             const QString& channelId,
                                                             SubscriptionType type) override {
    // Recorded ahead of the checks, so calls also lists requests that end in null.
    calls.push_back({spaceId, edgeId, channelId, type});
    if (spaceId.isEmpty() || edgeId.isEmpty() || channelId.isEmpty() || refused.contains(channelId)) {
      return nullptr;
    }
    for (auto& [key, weak] : handedOut) {
      if (key == Key{spaceId, edgeId, channelId}) {
        if (auto alive = weak.lock()) {
          return alive;
        }
        // The last holder has let go. The entry is reused with a new subscription, which keeps one
        // entry per channel and lets alive() count no channel twice.
        auto fresh = std::make_shared<TrackedVideoWallSubscription>();
        weak = fresh;
        return fresh;
      }
    }
    auto fresh = std::make_shared<TrackedVideoWallSubscription>();
    // Converts to a weak reference, so being in this list does not keep the subscription alive.
    handedOut.emplace_back(Key{spaceId, edgeId, channelId}, fresh);
    return fresh;
  }
  int getLimitExceededValue() const override { return 0; }
  EmployeeAccessRights getEmployeeAccessRights() const override { return {}; }

  // Channels whose subscription somebody still holds.
  int alive() const {
    int count = 0;
    for (const auto& entry : handedOut) {
      count += entry.second.expired() ? 0 : 1;
    }
    return count;
  }

  struct Call {
    QString spaceId;
    QString edgeId;
    QString channelId;
    SubscriptionType type;
  };
  std::vector<Call> calls;
  // Weak references by channel. Clearing it makes alive() start from 0 without ending
  // subscriptions that are still held.
  std::vector<std::pair<Key, std::weak_ptr<MultiSpaceVideoWallSubscription>>> handedOut;
  QSet<QString> refused;
};

// An editor that records what its slideshow store hands it.
class RecordingConfigStore : public SlideshowConfigStore {
  Q_OBJECT

public:
  using SlideshowConfigStore::SlideshowConfigStore;

  void addTab(const QVariantMap&) override {}
  void removeTab(const QString&) override {}
  void applyTabs() override {}
  void discardTabChanges() override {}
  void discardChannelsChanges() override {}
  QString saveSlideshow(const QVariantMap&) override { return {}; }
  bool tabsHasChanges() const override { return false; }
  QObject* subscribeToPreview(QString, QString, QString) const override { return nullptr; }
  QAbstractListModel* getChannelsToSelect() override { return nullptr; }
  QVariantList getLayoutsToSelect() const override { return {}; }
  void selectSpace(const QString&) override {}
  void setLayoutsFilter(const QString&) override {}
  void setChannelsFilter(const QString&) override {}
  void setSpacesFilter(const QString&) override {}
  int channelsInSpace(const QString&) const override { return 0; }
  bool isSectionFullyChecked(const QString&) const override { return false; }
  void toggleSectionSelection(const QString&, const QString&) override {}
  void toggleChannelSelection(const QString&, const QString&) override {}
  QString slideshowId() const override { return slideshow.id; }
  QAbstractListModel* getSlideshowData() override { return nullptr; }
  ISpacesCamBarStore* getSpacesStore() const override { return nullptr; }
  // Keeps a copy of the slideshow and counts the call, so a test can tell a single load from a
  // repeated one; slideshowId() answers from this copy.
  void setSlideshow(const SlideshowService::Slideshow& value) override {
    slideshow = value;
    ++loads;
  }

  SlideshowService::Slideshow slideshow;
  int loads = 0;
};

// One camera bar per space, kept here; spaces in `refused` get none. Records when each space was
// asked for, on `clock`.
class ScriptedCamBarService : public StreamCambarService {
  Q_OBJECT

public:
  using StreamCambarService::StreamCambarService;

  std::shared_ptr<CamBarSubscription> subscribe(QString spaceId) override {
    // The time is -1 until a test starts the clock, and milliseconds since that start afterwards.
    calls.append({spaceId, clock.isValid() ? clock.elapsed() : -1});
    if (refused.contains(spaceId)) {
      return nullptr;
    }
    // Indexing inserts a null entry for a space asked for the first time, which is then filled;
    // later requests share that bar. Refused spaces have returned before this and leave no entry.
    auto& subscription = bars[spaceId];
    if (!subscription) {
      subscription = std::make_shared<FakeCamBarSubscription>(spaceId);
    }
    return subscription;
  }

  struct Call {
    QString spaceId;
    qint64 atMs;
  };
  QList<Call> calls;
  // Strong references: a bar outlives the stores that subscribed to it, so a test can still reach
  // it here.
  QHash<QString, std::shared_ptr<FakeCamBarSubscription>> bars;
  QSet<QString> refused;
  QElapsedTimer clock;
};

// Notes each request as space, edge and channel joined by bars, for example "s1|e1|c1", and never
// provides a preview.
class RecordingPreviewService : public ChannelPreviewService {
  Q_OBJECT

public:
  using ChannelPreviewService::ChannelPreviewService;

  std::shared_ptr<ChannelPreviewSubscription> subscribe(QString spaceId, QString videoEdgeId,
                                                        QString channelId) override {
    calls << spaceId + "|" + videoEdgeId + "|" + channelId;
    return nullptr;
  }
  std::optional<Preview> getPreview(QString, QString, QString) override { return std::nullopt; }
  void updatePreview(const QString&, const QString&, const QString&, Preview) override {}

  QStringList calls;
};

// Builds a tab with one cell per tuple, read as space, edge, channel. Empty strings are written as
// they are, which is how tests make incomplete cells. An id of "t1" gives the name "Tab t1".
inline orvo::desktop::videowall::v1::types::Tab channelTab(const std::string& id,
                                                           const std::vector<std::tuple<std::string, std::string,
                                                                                        std::string>>& cells) {
  orvo::desktop::videowall::v1::types::Tab tab;
  tab.set_id(id);
  tab.set_name("Tab " + id);
  for (const auto& [space, edge, channel] : cells) {
    auto* cell = tab.add_cells();
    cell->set_space_id(space);
    cell->set_video_edge_id(edge);
    cell->set_channel_guid(channel);
  }
  return tab;
}

// A tab of `cells` channels of space "s", edge "e", named c0, c1, ...
inline orvo::desktop::videowall::v1::types::Tab manyChannelsTab(const std::string& id, int cells,
                                                                const std::string& prefix = "c") {
  std::vector<std::tuple<std::string, std::string, std::string>> list;
  // With a prefix of "c" and 3 cells this gives c0, c1 and c2; with 0 cells the tab stays empty.
  // Two tabs with the same prefix share channels, so distinct ones need different prefixes.
  for (int i = 0; i < cells; ++i) {
    list.emplace_back("s", "e", prefix + std::to_string(i));
  }
  return channelTab(id, list);
}

// Without tabs it gives a slideshow with an id and a name alone, enough for tests of the list.
inline SlideshowService::Slideshow slideshowOf(const QString& id, const QString& name,
                                               QList<orvo::desktop::videowall::v1::types::Tab> tabs = {}) {
  SlideshowService::Slideshow slideshow{id, name, {}};
  // The list was taken by value, so its tabs can be moved out without touching the caller's.
  for (auto& tab : tabs) {
    slideshow.tabs.append(SlideshowTab{"layout", std::move(tab), {}});
  }
  return slideshow;
}

}  // namespace desktop::videowall::test
