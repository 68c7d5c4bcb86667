/*
 * Plays a recorder's channel live from a cloud answer, with the real cloud service, multi-space
 * service, sources repository, player and live store in between. Fakes stand at the two ends: a
 * scripted cloud that the gRPC channel connects to, and a streaming service that records what it
 * is asked to create. The repository must have sent its request before the fake answers, and must
 * have taken in both the channel and the recorder's state before the player is initialised.
 */
#include "fake_video_wall_cloud.h"
#include "idle_automation_control_store.h"
#include "recording_export_store.h"
#include "video_wall_messages.h"
#include "videowall/repositories/player_data_repository/player_sources_repository_multi_space.h"
#include "videowall/services/cloud_service/cloud_service_impl.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service_impl.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_stream_factory_impl.h"
#include "videowall/stores/live_store_impl.h"
#include "videowall/stores/player_store.h"
#include "videowall/stores/test_stores.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/stream_test_kit.h"

#include <main_thread_test.h>

#include <v2/common/video/privacy/channel_permission.pb.h>
#include <v2/common/video/videoedge/about/about.pb.h>
#include <v2/common/video/videoedge/channel/channel.pb.h>
#include <v2/common/video/videoedge/video_edge.pb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace desktop::videowall {
namespace {

using test::FakeVideoWallCloud;
namespace multispace = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall;
namespace privacy = systems::orvo::api::desktop::v2::common::video::privacy;
namespace videoedge = systems::orvo::api::desktop::v2::common::video::videoedge;

// A camera whose recording on an NVR is offered in the source selector next to the camera itself.
multispace::VideoWallChannel cameraWithDisplayedRecorder() {
  // The record describes channel c1 of edge e1 in space s1, and the test's repository asks for
  // that same triple. Changing the path here means changing the repository's arguments too.
  multispace::VideoWallChannel record = test::channelRecord("s1/e1/c1", "Gate");
  record.set_video_edge_name("Camera");
  record.set_video_edge_connection_state(videoedge::ONLINE);
  record.add_states(videoedge::channel::ONLINE);
  record.add_permissions(privacy::VIEW_LIVE_STREAM);
  auto& sources = *record.mutable_video_wall_source_aliases();
  sources.add_sources()->mutable_primary_source()->set_type(videoedge::about::About::TURRET);
  // No connection state is given for the recorder, unlike for the camera above. The test reports
  // n1 as online in a separate update.
  auto& nvr = *sources.add_sources()->mutable_nvr_source();
  nvr.set_video_edge_id("n1");
  nvr.set_channel_id("nc1");
  nvr.set_type(videoedge::about::About::NVR);
  nvr.set_nvr_name("Recorder");
  // The recorder is listed both among the sources and among the displayed ones. The displayed list
  // names the same edge and channel because the entry is a copy, which keeps the two from drifting
  // apart.
  auto& displayed = *record.mutable_displayed_wall_source_aliases();
  displayed.add_sources()->mutable_primary_source();
  *displayed.add_sources()->mutable_nvr_source() = nvr;
  return record;
}

class PlayerStoreEndToEndTest : public MainThreadTest {
protected:
  PlayerStoreEndToEndTest() {
    context->registerFactory<LiveStore>(
        [this](AbstractStore* parent) -> LiveStore* { return new LiveStoreImpl(streaming, parent); });
    context->registerFactory<AutomationControlStore, QString>([](AbstractStore* parent, QString) -> AutomationControlStore* {
      return new test::IdleAutomationControlStore(parent);
    });
    context->registerFactory<ExportStore>(
        [](AbstractStore* parent) -> ExportStore* { return new test::RecordingExportStore(parent); });
  }

  // The service is built from this object's context and keeps its address, so the cloud has to be
  // declared first and destroyed last. The context and the root below depend on the declaration
  // order in the same way.
  CloudServiceImpl cloud{nullptr};
  MultiSpaceVideoWallServiceImpl service{cloud.context(), std::make_unique<MultiSpaceVideoWallStreamFactoryImpl>(),
                                         &cloud, nullptr};
  test::RecordingDriftwingService streaming{nullptr};
  test::FakeUserSettingsService userSettings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp);
  test::RootStore root{context};
};

// The cloud's answer decides the source; the live store then asks the streaming service for it.
TEST_F(PlayerStoreEndToEndTest, TheOnlineRecorderOfTheCloudsAnswerIsPlayedLive) {
  FakeVideoWallCloud fake;
  CloudService::Configuration configuration;
  configuration.cloudHostname = fake.address();
  cloud.setConfiguration(configuration);
  // The channel is taken after the configuration is set, so that it leads to the fake's address.
  service.setChannel(cloud.channel());
  auto repository = std::make_shared<PlayerSourcesRepositoryMultiSpace>(&service, "s1", "e1", "c1");
  // Waits until the fake has seen the request for this channel, so that there is a stream to
  // answer on.
  ASSERT_TRUE(waitFor([&] {
    const auto requests = fake.requests(0);
    return std::any_of(requests.begin(), requests.end(), [](const auto& request) {
      return test::textOf(request).find("s1/e1/c1") != std::string::npos;
    });
  }));

  fake.send(test::channelsResponse({cameraWithDisplayedRecorder()}));
  multispace::Update recorderOnline;
  recorderOnline.mutable_video_edge_updated()->set_video_edge_id("n1");
  recorderOnline.mutable_video_edge_updated()->set_connection_state(videoedge::ONLINE);
  fake.send(test::updatesResponse("s1", {recorderOnline}));
  // Being loaded is not enough: the channel answer and the update are separate messages, and
  // between them the recorder is listed without being online. Waiting for both conditions keeps
  // the player from choosing a source too early.
  ASSERT_TRUE(waitFor([&] {
    const QList<PlayerSourceData> sources = repository->listSources({}, {}, {});
    return repository->getState() == PlayerStateClass::kLoaded &&
           std::any_of(sources.begin(), sources.end(),
                       [](const PlayerSourceData& source) { return source.sourceKind == 2 && source.isEdgeOnline; });
  }));

  // Of the services, just the streaming one is given, as live playback is all this test needs.
  PlayerStore player(nullptr, &streaming, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     std::chrono::milliseconds(30000), &root);
  // Without start options the player chooses the source itself. The camera is online as well, so
  // the checks below show that an online recorder is preferred to it.
  player.init("s1", "e1", "c1", repository, std::nullopt);
  player.openLive();

  EXPECT_EQ(player.edgeID(), "n1");
  EXPECT_EQ(player.channelGUID(), "nc1");
  EXPECT_EQ(player.getSourceType(), "nvr_source");
  // The name stays that of the camera's channel, although the stream comes from nc1 on the
  // recorder.
  EXPECT_EQ(player.channelName(), "Gate");
  ASSERT_EQ(player.availableSources().size(), 2);
  const auto video = streaming.newest("-live-video");
  ASSERT_NE(video, nullptr);
  // The id is made of the edge, an underscore, the channel and a suffix, here with the recorder's
  // ids and not e1 and c1.
  EXPECT_EQ(video->created.id, "n1_nc1-live-video");
  EXPECT_EQ(video->created.spaceId, "s1");
  EXPECT_EQ(video->created.videoEdgeId, "n1");
  EXPECT_EQ(video->created.channelId, "nc1");
  EXPECT_TRUE(video->created.live);
  // The stream has been requested but no frame has been sent, so the player is still waiting.
  EXPECT_TRUE(player.isLoading());
}

}  // namespace
}  // namespace desktop::videowall
