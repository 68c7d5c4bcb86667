#include <videowall/repositories/cambar_fakes.h>
#include <videowall/repositories/player_data_repository/player_sources_repository_factory_light.h>
#include <videowall/repositories/player_data_repository/player_sources_repository_light.h>
#include <videowall/support/spdlog_capture.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <chrono>
#include <string>

namespace desktop::videowall {
namespace {

using namespace std::chrono_literals;

const std::string kSpace = R"(cambar {
  video_edges { id: "cam" name: "Porch camera" connection_state: ONLINE mono_channel: true
    power_management { pause_interval { seconds: 30 } }
    channels { id: "c1" name: "Porch" is_online: true has_live_access: true
      source_aliases {
        sources { primary_source { video_edge_id: "cam" channel_id: "c1" type: TURRET color: WHITE } }
        sources { nvr_source { video_edge_id: "nvr" channel_id: "7" } }
        sources { cloud_archive_source { video_edge_id: "cam" channel_id: "c1" } } } }
    channels { id: "z" zombie: true source_aliases { sources { primary_source { video_edge_id: "cam" channel_id: "z" } } } }
    channels { id: "lost" source_aliases { sources { nvr_source { video_edge_id: "gone" channel_id: "1" } } } } }
  video_edges { id: "nvr" name: "Recorder" connection_state: OFFLINE } })";

// "kind edge/channel name edgeName type flags pause": flags C channel online, E edge online, M mono,
// L live access, D displayed.
std::string describe(const PlayerSourceData& source) {
  return std::to_string(source.sourceKind) + " " + source.videoEdgeId.toStdString() + "/" +
         source.channelId.toStdString() + " " + source.channelName.toStdString() + " " +
         source.videoEdgeName.toStdString() + " " + source.videoEdgeType.toStdString() + " " +
         (source.isChannelOnline ? "C" : "") + (source.isEdgeOnline ? "E" : "") + (source.isMonoChannel ? "M" : "") +
         (source.hasAccessToLive ? "L" : "") + (source.isDisplayed ? "D" : "") + " " +
         (source.pauseInterval ? std::to_string(source.pauseInterval->count()) : "-");
}

std::vector<std::string> describe(const QList<PlayerSourceData>& sources) {
  std::vector<std::string> lines;
  for (const PlayerSourceData& source : sources) {
    lines.push_back(describe(source));
  }
  return lines;
}

TEST(PlayerSourcesRepositoryLightTest, ListsTheChannelsSourcesFromTheCambar) {
  test::LocalCambarService cambar;
  const PlayerSourcesRepositoryFactoryLight factory(&cambar);
  const std::shared_ptr<IPlayerSourcesRepository> repository = factory.create();
  EXPECT_EQ(cambar.subscribeCalls, 0);
  EXPECT_TRUE(repository->listSources("", "cam", "c1").isEmpty());
  QSignalSpy updated(repository.get(), &IPlayerSourcesRepository::updated);
  QSignalSpy stateChanged(repository.get(), &IPlayerSourcesRepository::stateChanged);
  repository->init("s1");
  EXPECT_EQ(updated.count(), 1);
  EXPECT_TRUE(repository->isLoading());
  EXPECT_EQ(repository->getState(), PlayerStateClass::kLoading);

  cambar.deliver("s1", kSpace);
  EXPECT_EQ(updated.count(), 2);
  EXPECT_EQ(repository->getState(), PlayerStateClass::kLoaded);
  EXPECT_EQ(stateChanged.count(), 0);
  // The space id is not looked at.
  EXPECT_EQ(describe(repository->listSources("other", "cam", "c1")),
            (std::vector<std::string>{"1 cam/c1 Porch Porch camera TURRET CEMLD 30000",
                                      "2 nvr/7 Porch Recorder  CMLD 30000",
                                      "1 cam/c1 Porch Porch camera  CEMLD 30000"}));
  EXPECT_EQ(describe(repository->listSources("", "cam", "z")),
            (std::vector<std::string>{"1 cam/z  Porch camera TYPE_UNKNOWN EMD 30000"}));
  EXPECT_TRUE(repository->listSources("", "cam", "c9").isEmpty());
  EXPECT_TRUE(repository->listSources("", "nvr", "c1").isEmpty());

  // A failure of the camera-bar stream empties the cambar, and so the lists.
  cambar.subscriptions.value("s1")->onFailure({});
  EXPECT_TRUE(repository->listSources("", "cam", "c1").isEmpty());
}

TEST(PlayerSourcesRepositoryLightTest, AnNvrSourceWithoutItsRecorderIsListedNamelessAndOffline) {
  test::LocalCambarService cambar;
  PlayerSourcesRepositoryLight repository(&cambar);
  repository.init("s1");
  cambar.deliver("s1", kSpace);
  const test::SpdlogCapture capture;
  EXPECT_EQ(describe(repository.listSources("", "cam", "lost")),
            (std::vector<std::string>{"2 gone/1    MD 30000"}));
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_TRUE(capture.lines().front().starts_with(
      "critical: Check failed: !(nvrEdgeIt != _videoEdges.end()) - Source edge not found at "
      "source/videowall/repositories/player_data_repository/player_sources_repository_light.cpp:"))
      << capture.lines().front();
}

TEST(PlayerSourcesRepositoryLightTest, LoadingUntilInitAndOneSpaceAtATime) {
  test::LocalCambarService cambar;
  PlayerSourcesRepositoryLight repository(&cambar);
  EXPECT_TRUE(repository.isLoading());
  EXPECT_EQ(repository.getState(), PlayerStateClass::kLoading);

  const std::string space = R"(cambar { video_edges { id: "e" channels { id: "c" source_aliases { sources { primary_source { } } } } } })";
  QSignalSpy updated(&repository, &IPlayerSourcesRepository::updated);
  // The same space twice, then another: each delivery is heard once, and only from the last space.
  repository.init("s1");
  repository.init("s1");
  cambar.deliver("s1", space);
  EXPECT_EQ(updated.count(), 3);
  EXPECT_EQ(repository.listSources("", "e", "c").size(), 1);

  repository.init("s2");
  EXPECT_EQ(updated.count(), 4);
  EXPECT_TRUE(repository.isLoading());
  cambar.deliver("s1", space);
  EXPECT_EQ(updated.count(), 4);
  EXPECT_TRUE(repository.listSources("", "e", "c").isEmpty());
  cambar.deliver("s2", space);
  EXPECT_EQ(updated.count(), 5);
  EXPECT_EQ(repository.getState(), PlayerStateClass::kLoaded);
}

TEST(PlayerSourcesRepositoryLightTest, ReadersOfASpaceShareItsSubscription) {
  test::LocalCambarService cambar;
  PlayerSourcesRepositoryLight first(&cambar);
  PlayerSourcesRepositoryLight second(&cambar);
  first.init("s1");
  second.init("s1");
  EXPECT_EQ(cambar.subscriptions.size(), 1);
  QSignalSpy updated(&second, &IPlayerSourcesRepository::updated);
  cambar.deliver("s1", R"(cambar { video_edges { id: "e" channels { id: "c" source_aliases { sources { primary_source { } } } } } })");
  EXPECT_EQ(updated.count(), 1);
  EXPECT_EQ(second.listSources("", "e", "c").size(), 1);
  EXPECT_EQ(second.listSources("", "e", "c").front().pauseInterval, std::nullopt);
}

}  // namespace
}  // namespace desktop::videowall
