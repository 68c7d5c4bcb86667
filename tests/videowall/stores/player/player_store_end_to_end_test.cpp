#include "../archive/fake_simultaneous_playback.h"
#include "../archive/test_archive_store.h"
#include "../idle_automation_control_store.h"
#include "../recording_export_store.h"
#include "fake_video_wall_cloud.h"
#include "video_wall_messages.h"
#include "videowall/repositories/player_data_repository/player_sources_repository_multi_space.h"
#include "videowall/services/cloud_service/cloud_service_impl.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service_impl.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_stream_factory_impl.h"
#include "videowall/services/store_context_service/store_factories/archive_store_factory.h"
#include "videowall/stores/player/live_store_impl.h"
#include "videowall/stores/player/player_store.h"
#include "videowall/stores/test_stores.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/stream_test_kit.h"

#include <main_thread_test.h>

#include <v2/common/video/privacy/channel_permission.pb.h>
#include <v2/common/video/videoedge/about/about.pb.h>
#include <v2/common/video/videoedge/channel/channel.pb.h>
#include <v2/common/video/videoedge/video_edge.pb.h>

#include <gtest/gtest.h>

#include <QTimeZone>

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
  multispace::VideoWallChannel record = test::channelRecord("s1/e1/c1", "Gate");
  record.set_video_edge_name("Camera");
  record.set_video_edge_connection_state(videoedge::ONLINE);
  record.add_states(videoedge::channel::ONLINE);
  record.add_permissions(privacy::VIEW_LIVE_STREAM);
  auto& sources = *record.mutable_video_wall_source_aliases();
  sources.add_sources()->mutable_primary_source()->set_type(videoedge::about::About::TURRET);
  auto& nvr = *sources.add_sources()->mutable_nvr_source();
  nvr.set_video_edge_id("n1");
  nvr.set_channel_id("nc1");
  nvr.set_type(videoedge::about::About::NVR);
  nvr.set_nvr_name("Recorder");
  auto& displayed = *record.mutable_displayed_wall_source_aliases();
  displayed.add_sources()->mutable_primary_source();
  *displayed.add_sources()->mutable_nvr_source() = nvr;
  return record;
}

// A recording camera of the edge e1 in the given zone, whose live view and archive the user may watch.
multispace::VideoWallChannel recordingCameraIn(const std::string& zone) {
  multispace::VideoWallChannel record = test::channelRecord("s1/e1/c1", "Gate");
  record.set_video_edge_name("Camera");
  record.set_video_edge_connection_state(videoedge::ONLINE);
  record.add_states(videoedge::channel::ONLINE);
  record.add_states(videoedge::channel::HAVE_ARCHIVE);
  record.add_permissions(privacy::VIEW_LIVE_STREAM);
  record.add_permissions(privacy::VIEW_ARCHIVE);
  record.set_timezone_id(zone);
  record.mutable_video_wall_source_aliases()->add_sources()->mutable_primary_source()->set_type(
      videoedge::about::About::TURRET);
  record.mutable_displayed_wall_source_aliases()->add_sources()->mutable_primary_source();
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

  // Subscribed to the cloud's video wall, with every request of the first call seen.
  std::shared_ptr<PlayerSourcesRepositoryMultiSpace> subscribe(FakeVideoWallCloud& fake) {
    CloudService::Configuration configuration;
    configuration.cloudHostname = fake.address();
    cloud.setConfiguration(configuration);
    service.setChannel(cloud.channel());
    auto repository = std::make_shared<PlayerSourcesRepositoryMultiSpace>(&service, "s1", "e1", "c1");
    EXPECT_TRUE(waitFor([&] {
      const auto requests = fake.requests(0);
      return std::any_of(requests.begin(), requests.end(), [](const auto& request) {
        return test::textOf(request).find("s1/e1/c1") != std::string::npos;
      });
    }));
    return repository;
  }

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
  const std::shared_ptr<PlayerSourcesRepositoryMultiSpace> repository = subscribe(fake);
  ASSERT_FALSE(HasFailure());

  fake.send(test::channelsResponse({cameraWithDisplayedRecorder()}));
  multispace::Update recorderOnline;
  recorderOnline.mutable_video_edge_updated()->set_video_edge_id("n1");
  recorderOnline.mutable_video_edge_updated()->set_connection_state(videoedge::ONLINE);
  fake.send(test::updatesResponse("s1", {recorderOnline}));
  ASSERT_TRUE(waitFor([&] {
    const QList<PlayerSourceData> sources = repository->listSources({}, {}, {});
    return repository->getState() == PlayerStateClass::kLoaded &&
           std::any_of(sources.begin(), sources.end(),
                       [](const PlayerSourceData& source) { return source.sourceKind == 2 && source.isEdgeOnline; });
  }));

  PlayerStore player(nullptr, &streaming, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     std::chrono::milliseconds(30000), &root);
  player.init("s1", "e1", "c1", repository, std::nullopt);
  player.openLive();

  EXPECT_EQ(player.edgeID(), "n1");
  EXPECT_EQ(player.channelGUID(), "nc1");
  EXPECT_EQ(player.getSourceType(), "nvr_source");
  EXPECT_EQ(player.channelName(), "Gate");
  ASSERT_EQ(player.availableSources().size(), 2);
  const auto video = streaming.newest("-live-video");
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->created.id, "n1_nc1-live-video");
  EXPECT_EQ(video->created.spaceId, "s1");
  EXPECT_EQ(video->created.videoEdgeId, "n1");
  EXPECT_EQ(video->created.channelId, "nc1");
  EXPECT_TRUE(video->created.live);
  EXPECT_TRUE(player.isLoading());
}

// The cloud moves the edge to another zone while the cell shows its archive: the archive's days and
// hours follow the new zone, in the archive already open.
TEST_F(PlayerStoreEndToEndTest, AnArchiveShownFollowsTheZoneTheCloudGivesItsEdge) {
  test::FakeSimultaneousPlayback playback{nullptr};
  std::vector<test::TestArchiveStore*> archives;
  registerStoreFactory<ArchiveStore, QSourceId, bool, ArchiveStoreFactory::ArchiveType>(
      *context, [&](AbstractStore* parent, QSourceId key, bool, ArchiveStoreFactory::ArchiveType) {
        archives.push_back(new test::TestArchiveStore(parent, key, true, playback));
        return archives.back();
      });
  FakeVideoWallCloud fake;
  const std::shared_ptr<PlayerSourcesRepositoryMultiSpace> repository = subscribe(fake);
  ASSERT_FALSE(HasFailure());
  fake.send(test::channelsResponse({recordingCameraIn("Europe/Berlin")}));
  ASSERT_TRUE(waitFor([&] { return repository->getState() == PlayerStateClass::kLoaded; }));

  PlayerStore player(nullptr, &streaming, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     std::chrono::milliseconds(30000), &root);
  player.init("s1", "e1", "c1", repository, std::nullopt);
  // 2023-11-14 13:30 UTC: 14:30 in Berlin, 22:30 in Tokyo.
  constexpr int64_t kShown = 1699968600;
  player.openArchive(kShown * 1000);
  ASSERT_EQ(archives.size(), 1u);
  EXPECT_EQ(player.timeZone(), QTimeZone("Europe/Berlin"));
  EXPECT_EQ(archives[0]->getVideoTimeZone(kShown), QTimeZone("Europe/Berlin"));

  multispace::Update moved;
  moved.mutable_video_edge_updated()->set_video_edge_id("e1");
  moved.mutable_video_edge_updated()->set_timezone_id("Asia/Tokyo");
  fake.send(test::updatesResponse("s1", {moved}));
  ASSERT_TRUE(waitFor([&] { return player.timeZone() == QTimeZone("Asia/Tokyo"); }));
  EXPECT_EQ(archives[0]->getVideoTimeZone(kShown), QTimeZone("Asia/Tokyo"));
  EXPECT_EQ(archives[0]->timeZoneId(), "Asia/Tokyo");
  EXPECT_EQ(player.mode(), "archive");
  EXPECT_EQ(archives.size(), 1u);
}

}  // namespace
}  // namespace desktop::videowall
