/*
 * Checks how a player opens, feeds and drops archive stores, by replacing the archive-store
 * factory in the program's context with one that logs each request and returns a recording store.
 * The base fixture builds a single player over a fake repository, and its tests read the newest
 * store through a raw pointer after openArchive. A derived fixture builds several players of one
 * window around the real simultaneous-playback service, so that group membership and the shared
 * position can be observed. Players must be initialised with their sources before an archive is
 * opened.
 */
#include "videowall/stores/player_store.h"

#include "archive/fake_simultaneous_playback.h"
#include "archive/test_archive_store.h"
#include "fake_player_sources_repository.h"
#include "player_store_fixture.h"
#include "recording_export_store.h"
#include "videowall/services/simultaneous_playback_service/simultaneous_playback_service.h"
#include "videowall/services/store_context_service/store_factories/archive_store_factory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace desktop::videowall {
namespace {

using test::makeSource;
using test::TestArchiveStore;

// What the player asked of the archive-store factory.
struct ArchiveRequest {
  // The three values are the factory's arguments apart from the parent, kept in the order they are
  // passed.
  QSourceId key;
  bool noReminder;
  ArchiveStoreFactory::ArchiveType type;
};

// An archive store that keeps what the player gives it beyond the base's properties.
class RecordingArchiveStore : public TestArchiveStore {
public:
  using TestArchiveStore::TestArchiveStore;
  // Takes the position it is given, as the archive stores do.
  void start(InitialTime time, bool play) override {
    // The base logs the start first, and the position is then applied if one was given. An empty
    // optional leaves the position as it was, so opening without a moment does not move the store.
    TestArchiveStore::start(time, play);
    if (time.positionTimestamp) {
      setPositionTimestamp(*time.positionTimestamp);
    }
  }
  void setCutOfflineThreshold(int seconds) override { threshold = seconds; }
  void setMainBitrate(uint32_t bitrate) override { bitrates.push_back(bitrate); }
  // Raises a flag that a test reads through a saved pointer after the player has dropped the
  // store, so the object has to outlive the openLive call that drops it.
  void beforeDelete() override { deleted = true; }

  int threshold = 0;
  std::vector<uint32_t> bitrates;
  bool deleted = false;
};

class PlayerStoreArchiveTest : public ::testing::Test {
protected:
  PlayerStoreArchiveTest() {
    // The lambda captures this and reads archiveService when a store is made, not when the factory
    // is registered. That lets a derived constructor, which runs later, point the stores at
    // another service.
    registerStoreFactory<ArchiveStore, QSourceId, bool, ArchiveStoreFactory::ArchiveType>(
        *program.context,
        [this](AbstractStore* parent, QSourceId key, bool noReminder, ArchiveStoreFactory::ArchiveType type) {
          requests.push_back({key, noReminder, type});
          last = new RecordingArchiveStore(parent, key, true, *archiveService);
          return last;
        });
  }

  // The camera's own channel as the primary source, and the given source selected first.
  PlayerStore& start(PlayerSourceData source) {
    // Archive access is forced on, whatever the caller's source says, so tests built on this
    // helper always start from a source whose archive may be opened.
    source.hasAccessToArchive = true;
    source.hasArchive = true;
    PlayerSourceData primary = makeSource(1, "edge-1", "channel-1");
    primary.videoEdgeType = source.videoEdgeType;
    primary.hasAccessToArchive = true;
    primary.mainBitrate = source.mainBitrate;
    primary.audioBitrate = source.audioBitrate;
    repository->sources = {primary};
    // A source of kind 1 takes the place of the prepared primary, leaving one entry. Another kind
    // is added behind it: kind 3 gives a list of kinds 1 and 3, from which the start options below
    // pick the kind 3 one.
    if (source.sourceKind != 1) {
      repository->sources.append(source);
    } else {
      repository->sources[0] = source;
    }
    player = program.makePlayer();
    player->init("space-1", "edge-1", "channel-1", repository,
                 IPlayerStore::PlayerStartOptions{source.videoEdgeId, source.channelId,
                                                  static_cast<std::uint32_t>(source.sourceKind)});
    return *player;
  }

  // Members are destroyed in reverse order, so the player goes before the repository, the playback
  // service and the program it was built on. Keep the player declared after them.
  test::PlayerStoreProgram program;
  test::FakeSimultaneousPlayback simultaneous{nullptr};
  // The service the archive stores are made with.
  ISimultaneousPlaybackService* archiveService = &simultaneous;
  std::shared_ptr<test::FakePlayerSourcesRepository> repository = std::make_shared<test::FakePlayerSourcesRepository>();
  std::unique_ptr<PlayerStore> player;
  std::vector<ArchiveRequest> requests;
  // Not owned here, and null until the first archive is opened. Each further request overwrites
  // it, so a test that needs an earlier store must save the pointer first.
  RecordingArchiveStore* last = nullptr;
};

// The threshold is in seconds. The edge type doubles as the suffix of the test's name, so it must
// be unique and consist of letters, digits and underscores.
struct ThresholdCase {
  const char* edgeType;
  int threshold;
};

class OfflineThresholdTest : public PlayerStoreArchiveTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(OfflineThresholdTest, SleepingEdgesHideShortOfflines) {
  PlayerSourceData source = makeSource(1, "edge-1", "channel-1");
  source.videoEdgeType = QString::fromLatin1(GetParam().edgeType);
  // The threshold reaches the store within openArchive, so no event loop is needed before the
  // check.
  start(source).openArchive();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->threshold, GetParam().threshold);
}

INSTANTIATE_TEST_SUITE_P(EdgeTypes, OfflineThresholdTest,
                         ::testing::Values(ThresholdCase{"DOORBELL", 30}, ThresholdCase{"INDOOR", 30},
                                           ThresholdCase{"BATTERY_MODEL_28", 30}, ThresholdCase{"TURRET", 0}),
                         [](const auto& info) { return std::string(info.param.edgeType); });

TEST_F(PlayerStoreArchiveTest, AnEdgeSourceOpensTheEdgeArchiveAtTheGivenMoment) {
  PlayerStore& p = start(makeSource(1, "edge-1", "channel-1"));
  p.openArchive(1700000000123);
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].key, (QSourceId{"space-1", "edge-1", "channel-1"}));
  EXPECT_EQ(requests[0].type, ArchiveStoreFactory::kWebRtc);
  EXPECT_EQ(p.mode(), "archive");
  EXPECT_EQ(p.archiveStore(), last);
  ASSERT_EQ(last->starts.size(), 1U);
  // The player takes milliseconds and the store gets whole seconds: 1700000000123 becomes
  // 1700000000.0, with the 123 ms dropped. The store is also started without playing.
  EXPECT_EQ(last->starts[0].positionTimestamp, 1700000000.0);
  EXPECT_EQ(last->startPlays, std::vector<bool>{false});
  p.setVisibility("expanded");
  EXPECT_EQ(last->visibility(), "expanded");
}

TEST_F(PlayerStoreArchiveTest, ACloudSourcePassesItsBitrateAndHidesStatistics) {
  PlayerSourceData cloud = makeSource(3, "edge-1", "channel-1");
  cloud.mainBitrate = 2000;
  cloud.audioBitrate = 64;
  PlayerStore& p = start(cloud);
  p.setHasStatistics(true);
  EXPECT_EQ(p.getSourceType(), "cloud_archive_source");
  p.openArchive();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].type, ArchiveStoreFactory::kCloud);
  EXPECT_TRUE(p.isCloudArchive());
  EXPECT_FALSE(p.hasStatistics());
  p.setAudioBitrate(128);
  // The two rates are added and turned from kilobits into bits: (2000 + 64) * 1000 = 2064000 on
  // opening, then (2000 + 128) * 1000 = 2128000 once the audio rate changes. The second entry
  // shows that an open archive is told about later changes.
  EXPECT_EQ(last->bitrates, (std::vector<uint32_t>{2064000, 2128000}));
}

TEST_F(PlayerStoreArchiveTest, TheExportStoreDescribesTheCellAndItsArchive) {
  PlayerSourceData cloud = makeSource(3, "edge-1", "channel-1");
  cloud.mainBitrate = 2000;
  cloud.audioBitrate = 64;
  PlayerStore& p = start(cloud);
  p.setWindowId("window-1");
  // The export store is fetched before any archive exists, so the checks after openArchive show
  // that an existing export store is connected to the new archive.
  auto* exports = dynamic_cast<test::RecordingExportStore*>(p.exportStore());
  ASSERT_NE(exports, nullptr);
  EXPECT_EQ(exports->windowId(), "window-1");
  EXPECT_EQ(exports->channelName(), p.channelName());
  EXPECT_EQ(exports->mainBitrate(), 2000U);
  EXPECT_EQ(exports->audioBitrate(), 64U);
  p.setSubBitrate(300);
  EXPECT_EQ(exports->subBitrate(), 300U);

  p.openArchive();
  EXPECT_EQ(exports->store(), last);
  EXPECT_EQ(exports->calls, QStringList{"setCloudArchive 1"});
  last->setIsEdgeSupportsDirectExport(true);
  EXPECT_TRUE(exports->isEdgeSupportsDirectExport());
  // The archive plays within the interval chosen for export, and nowhere while none is chosen.
  exports->setStartDateTs(100);
  exports->setEndDateTs(160);
  EXPECT_EQ(last->playingInterval(), Timeline::Interval(100, 160));
  // The start is still 100, so an end of 90 lies before it and the pair makes an empty interval
  // instead of a reversed one.
  exports->setEndDateTs(90);
  EXPECT_TRUE(boost::icl::is_empty(last->playingInterval()));
}

TEST_F(PlayerStoreArchiveTest, ClosingTheArchiveDropsTheStore) {
  PlayerStore& p = start(makeSource(1, "edge-1", "channel-1"));
  p.openArchive();
  // Saved because the player's own archive pointer is null after openLive.
  RecordingArchiveStore* archive = last;
  p.openLive();
  EXPECT_TRUE(archive->deleted);
  EXPECT_EQ(p.archiveStore(), nullptr);
}

// Cells of one window with the real simultaneous-playback service.
class SimultaneousCellsTest : public PlayerStoreArchiveTest {
protected:
  // Archive stores and cells must share one service, or a cell's group would not be the one its
  // store reports on. The base constructor left the pointer at the fake.
  SimultaneousCellsTest() { archiveService = &service; }

  std::unique_ptr<PlayerStore> makeCell(const QString& id, PlayerSourceData source) {
    source.hasAccessToArchive = true;
    source.hasArchive = true;
    auto sources = std::make_shared<test::FakePlayerSourcesRepository>();
    sources->sources = {source};
    // Built by hand instead of through the program's makePlayer, so that the cell receives the
    // real playback service.
    auto cell = std::make_unique<PlayerStore>(program.previews, nullptr, program.settings, nullptr, &service, nullptr,
                                              nullptr, nullptr, std::chrono::milliseconds(30000), &program.root);
    // This is the name the service knows the cell by, as containsPlayer shows. It is set together
    // with the window before init, so the cell is identified by the time an archive opens.
    cell->setUniquePlayerId(id);
    cell->setWindowId("window-1");
    cell->init("space-1", source.videoEdgeId, source.channelId, sources, std::nullopt);
    repositories.push_back(sources);
    return cell;
  }

  SimultaneousPlaybackService service{nullptr};
  std::vector<std::shared_ptr<test::FakePlayerSourcesRepository>> repositories;
};

TEST_F(SimultaneousCellsTest, TheSecondCellJoinsAtTheGroupPosition) {
  auto first = makeCell("p1", makeSource(1, "edge-1", "channel-1"));
  first->openArchive(1700000000000);
  // The second cell's openArchive replaces last, so the first cell's store is kept here.
  RecordingArchiveStore* firstArchive = last;
  EXPECT_TRUE(service.containsPlayer("p1"));
  EXPECT_FALSE(service.isPlaybackActive());
  EXPECT_EQ(service.getSimultaneousTimelineData().zoomValue, first->initialTimelineZoomLevel());

  auto second = makeCell("p2", makeSource(1, "edge-2", "channel-2"));
  // One hour after the first cell's moment. The group already stands at 1700000000, so this
  // request is overruled, and having two members is what turns simultaneous playback on.
  second->openArchive(1700003600000);
  EXPECT_TRUE(service.isPlaybackActive());
  EXPECT_TRUE(firstArchive->isSimultaneousPlaybackActive());
  ASSERT_EQ(last->starts.size(), 1U);
  // Not its own moment: the group's.
  EXPECT_EQ(last->starts[0].positionTimestamp, 1700000000.0);

  // Destroying a cell takes it out of the group. One member remains, which is too few for
  // simultaneous playback.
  second.reset();
  EXPECT_FALSE(service.containsPlayer("p2"));
  EXPECT_FALSE(service.isPlaybackActive());
}

TEST_F(SimultaneousCellsTest, AnOfflineEdgeWithoutCloudArchiveDoesNotJoin) {
  // makeCell sets the archive flags here too, so the last argument is what keeps this cell out,
  // compared with the p1 cell that joins in the test above.
  auto cell = makeCell("p1", makeSource(1, "edge-1", "channel-1", false));
  cell->openArchive(1700000000000);
  EXPECT_FALSE(service.containsPlayer("p1"));
}

}  // namespace
}  // namespace desktop::videowall
