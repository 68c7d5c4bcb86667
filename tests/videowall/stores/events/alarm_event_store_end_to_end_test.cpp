// An alarm event against the fake video-wall cloud: the channel's sources from the real multi-space
// video-wall service, the space's camera bar from the real camera-bar service, both on one cloud
// connection; the streaming service and the players only record.
#include "../../services/stream_cambar_service/cambar_text.h"
#include "../recording_player_store.h"
#include "fake_video_wall_cloud.h"
#include "orvo/video/v1/metadata/metadata.pb.h"
#include "video_wall_messages.h"
#include "videowall/services/cloud_service/cloud_service_impl.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service_impl.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_stream_factory_impl.h"
#include "videowall/services/stream_cambar_service/cam_bar_subscription_impl.h"
#include "videowall/services/stream_cambar_service/stream_cambar_service_impl.h"
#include "videowall/stores/events/alarm_event_root_store.h"
#include "videowall/stores/events/alarm_event_store.h"
#include "videowall/stores/events/alarm_event_store_factories.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/stream_test_kit.h"

#include <main_thread_test.h>

#include <v2/common/video/privacy/channel_permission.pb.h>
#include <v2/common/video/videoedge/channel/channel.pb.h>
#include <v2/common/video/videoedge/video_edge.pb.h>

#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace desktop::videowall {
namespace {

using test::FakeVideoWallCloud;
using test::parsed;
using test::RecordingPlayerStore;
using CambarResponse = CamBarSubscriptionImpl::Response;
namespace privacy = systems::orvo::api::desktop::v2::common::video::privacy;
namespace videoedge = systems::orvo::api::desktop::v2::common::video::videoedge;

const QString kCambar = "cambar";
const std::string kSnapshot = R"(success { cambar {
  video_edges { id: "e1" name: "Gate" connection_state: ONLINE
    channels { id: "c1" name: "Gate" is_online: true has_live_access: true } }
  space_name: "Home" } })";

AlarmEvent event() {
  return AlarmEvent{.spaceId = QStringLiteral("s1"),
                    .videoEdgeId = QStringLiteral("e1"),
                    .channelId = QStringLiteral("c1"),
                    .eventTime = 1700000000123,
                    .trigger = AlarmEvent::HumanDetected,
                    .companyId = QStringLiteral("company-1")};
}

class AlarmEventStoreEndToEndTest : public MainThreadTest {
protected:
  AlarmEventStoreEndToEndTest() {
    registerStoreFactory<IPlayerStore>(*context, [this](AbstractStore* parent) {
      auto* player = new RecordingPlayerStore(parent);
      players.emplace_back(player);
      return player;
    });
    registerStoreFactory<IAlarmEventStore>(*context, [this](AbstractStore* parent) {
      return new AlarmEventStore(parent, cambars, videoWall, streaming);
    });
    registerAlarmEventErrorStoreFactory(*context);
    CloudService::Configuration configuration;
    configuration.cloudHostname = fake.address();
    cloud.setConfiguration(configuration);
    videoWall.setChannel(cloud.channel());
    cambars.setChannel(cloud.channel());
    root.setCompanyID(QStringLiteral("company-1"));
  }
  ~AlarmEventStoreEndToEndTest() override {
    root.closeAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  AlarmEventStore* open() {
    root.openEvent(event());
    QAbstractItemModel* model = root.windows();
    return qobject_cast<AlarmEventStore*>(
        model->data(model->index(model->rowCount() - 1, 0), model->roleNames().key("store")).value<QObject*>());
  }

  // The camera's channel, live-viewable, on an online camera.
  void sendChannel() {
    auto record = test::channelRecord("s1/e1/c1", "Gate");
    record.set_video_edge_connection_state(videoedge::ONLINE);
    record.add_states(videoedge::channel::ONLINE);
    record.add_permissions(privacy::VIEW_LIVE_STREAM);
    record.add_permissions(privacy::VIEW_ARCHIVE);
    record.mutable_video_wall_source_aliases()->add_sources()->mutable_primary_source();
    fake.send(test::channelsResponse({record}));
  }

  FakeVideoWallCloud fake;
  CloudServiceImpl cloud{nullptr};
  MultiSpaceVideoWallServiceImpl videoWall{cloud.context(), std::make_unique<MultiSpaceVideoWallStreamFactoryImpl>(),
                                           &cloud, nullptr};
  StreamCambarServiceImpl cambars{cloud.context(), &cloud, nullptr};
  test::RecordingDriftwingService streaming{nullptr};
  test::FakeUserSettingsService userSettings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp);
  AlarmEventRootStore root{context, 5};
  std::vector<QPointer<RecordingPlayerStore>> players;
};

TEST_F(AlarmEventStoreEndToEndTest, AnEventLoadsFromTheCloudAndAPermissionErrorIsRetriedUntilItLoads) {
  AlarmEventStore* store = open();
  ASSERT_NE(store, nullptr);
  // The live video is asked for before the sources have arrived.
  ASSERT_EQ(streaming.requests.size(), 1u);
  EXPECT_EQ(streaming.requests[0].id, "e1_c1-live-video");
  EXPECT_EQ(streaming.requests[0].streamType, 1);
  EXPECT_TRUE(streaming.requests[0].video && !streaming.requests[0].audio);
  ASSERT_TRUE(waitFor([&] { return fake.callCount(kCambar) == 1; }));

  // The camera bar refuses: the error shows, the players never come, the prefetch is let go.
  fake.abort(kCambar, "PERMISSION_DENIED", "no rights");
  ASSERT_TRUE(waitFor([&] { return store->errorStore() != nullptr; }));
  EXPECT_EQ(store->errorStore()->errorTitle(), QStringLiteral("no_permissions_settings_title"));
  EXPECT_EQ(store->liveStore(), nullptr);
  ASSERT_TRUE(waitFor([&] { return streaming.stream(0) == nullptr; }));

  // The retry, brought forward: a new camera-bar call, and this time everything arrives.
  auto* retry = store->findChild<QTimer*>();
  ASSERT_NE(retry, nullptr);
  EXPECT_EQ(retry->interval(), 5000);
  retry->start(0);
  ASSERT_TRUE(waitFor([&] { return fake.callCount(kCambar) == 2; }));
  EXPECT_NE(store->errorStore(), nullptr);
  fake.send(kCambar, parsed<CambarResponse>(kSnapshot));
  sendChannel();

  ASSERT_TRUE(waitFor([&] { return store->liveStore() != nullptr; }));
  EXPECT_EQ(store->errorStore(), nullptr);
  EXPECT_EQ(store->spaceName(), QStringLiteral("Home"));
  EXPECT_EQ(store->cameraName(), QStringLiteral("Gate"));
  EXPECT_FALSE(store->isLoading());
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(store->archiveStore(), players[0]);
  EXPECT_EQ(players[0]->calls, (std::vector<std::string>{"init", "openArchive(1700000000123)"}));
  EXPECT_EQ(players[1]->calls, (std::vector<std::string>{"init", "openLive"}));
  EXPECT_EQ(players[1]->initStartOptions,
            (IPlayerStore::PlayerStartOptions{QStringLiteral("e1"), QStringLiteral("c1"), 1}));
  // Both prefetches are let go once the players exist.
  EXPECT_EQ(streaming.requests.size(), 2u);
  EXPECT_EQ(streaming.stream(1), nullptr);
}

}  // namespace
}  // namespace desktop::videowall
