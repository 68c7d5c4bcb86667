#include "videowall/stores/player/player_store.h"

#include "../archive/fake_simultaneous_playback.h"
#include "../archive/test_archive_store.h"
#include "../fake_player_sources_repository.h"
#include "../recording_export_store.h"
#include "player_store_fixture.h"
#include "videowall/services/power_management_service/power_management_service_impl.h"
#include "videowall/services/screenshot_service/screenshot_service.h"
#include "videowall/services/simultaneous_playback_service/simultaneous_playback_service.h"
#include "videowall/services/store_context_service/store_factories/archive_store_factory.h"
#include "videowall/stores/player/calendar_store.h"
#include "videowall/stores/player/figures_store.h"

#include <orvo/video/v1/metadata/metadata.pb.h>

#include <google/protobuf/text_format.h>

#include "qt_asio/execution_context.h"

#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QVideoSink>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <QTimeZone>

#include <cstdlib>
#include <optional>
#include <vector>

namespace desktop::videowall {
namespace {

using test::makeSource;
using test::TestArchiveStore;

// What the player asked of the archive-store factory.
struct ArchiveRequest {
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
    TestArchiveStore::start(time, play);
    if (time.positionTimestamp) {
      setPositionTimestamp(*time.positionTimestamp);
    }
  }
  void setCutOfflineThreshold(int seconds) override { threshold = seconds; }
  void setMainBitrate(uint32_t bitrate) override { bitrates.push_back(bitrate); }
  void beforeDelete() override { deleted = true; }
  void sleepEdge() override { ++sleeps; }
  std::optional<ActivityInfo> getCurrentActivity() const override { return currentActivity; }
  QTimeZone getVideoTimeZone(int64_t) override { return videoZone; }

  int threshold = 0;
  int sleeps = 0;
  std::optional<ActivityInfo> currentActivity;
  QTimeZone videoZone = QTimeZone::UTC;
  std::vector<uint32_t> bitrates;
  bool deleted = false;
};

// Keeps the moments screenshots are named after.
class RecordingScreenshots : public ScreenshotService {
public:
  using ScreenshotService::ScreenshotService;
  void save(std::shared_ptr<AVFrame>, const QUrl&, std::function<void(bool)>) override {}
  void updateDefaultSavePath(const QString&) override {}
  QUrl path(const QString&, const QLocale&, const QDateTime& time, const QString&) override {
    times.push_back(time);
    return {};
  }

  std::vector<QDateTime> times;
};

// One picture of 64x48, made by ffmpeg.
std::shared_ptr<AVFrame> onePicture() {
  QTemporaryDir media;
  test::runFfmpeg(media, {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-frames:v", "1", "-pix_fmt", "yuv420p",
                          "-f", "rawvideo", "frames.yuv"});
  const auto frames = test::readYuv420pFrames(media.filePath("frames.yuv"), 64, 48);
  return frames.empty() ? nullptr : frames[0];
}

class PlayerStoreArchiveTest : public ::testing::Test {
protected:
  PlayerStoreArchiveTest() {
    registerStoreFactory<ArchiveStore, QSourceId, bool, ArchiveStoreFactory::ArchiveType>(
        *program.context,
        [this](AbstractStore* parent, QSourceId key, bool noReminder, ArchiveStoreFactory::ArchiveType type) {
          requests.push_back({key, noReminder, type});
          last = new RecordingArchiveStore(parent, key, true, *archiveService);
          QObject::connect(last, &ArchiveStore::returnToBounds, [this](bool left) { returns.push_back(left); });
          return last;
        });
  }

  // The camera's own channel as the primary source, and the given source selected first.
  // A loaded source that may sleep 300 ms after a frame shown into `sink`, its archive open at
  // 1700000000000.
  PlayerStore& startSleepyArchive(PlayerSourceData source, PowerManagementService* power, QVideoSink& sink) {
    source.pauseInterval = std::chrono::milliseconds(300);
    repository->state = PlayerStateClass::kLoaded;
    PlayerStore& p = start(source, power);
    p.setVideoSink(&sink);
    p.openArchive(1700000000000);
    return p;
  }

  PlayerStore& start(PlayerSourceData source, PowerManagementService* power = nullptr) {
    source.hasAccessToArchive = true;
    source.hasArchive = true;
    PlayerSourceData primary = makeSource(1, "edge-1", "channel-1");
    primary.videoEdgeType = source.videoEdgeType;
    primary.hasAccessToArchive = true;
    primary.mainBitrate = source.mainBitrate;
    primary.audioBitrate = source.audioBitrate;
    repository->sources = {primary};
    if (source.sourceKind != 1) {
      repository->sources.append(source);
    } else {
      repository->sources[0] = source;
    }
    player = std::make_unique<PlayerStore>(program.previews, nullptr, program.settings, nullptr, nullptr, nullptr,
                                           &screenshots, power, std::chrono::milliseconds(30000), &program.root);
    player->init("space-1", "edge-1", "channel-1", repository,
                 IPlayerStore::PlayerStartOptions{source.videoEdgeId, source.channelId,
                                                  static_cast<std::uint32_t>(source.sourceKind)});
    return *player;
  }

  test::PlayerStoreProgram program;
  RecordingScreenshots screenshots{nullptr};
  test::FakeSimultaneousPlayback simultaneous{nullptr};
  // The service the archive stores are made with.
  ISimultaneousPlaybackService* archiveService = &simultaneous;
  std::shared_ptr<test::FakePlayerSourcesRepository> repository = std::make_shared<test::FakePlayerSourcesRepository>();
  std::unique_ptr<PlayerStore> player;
  std::vector<ArchiveRequest> requests;
  RecordingArchiveStore* last = nullptr;
  // Every returnToBounds of the archive stores made, with its leftSideJump.
  std::vector<bool> returns;
};

struct ThresholdCase {
  const char* edgeType;
  int threshold;
};

class OfflineThresholdTest : public PlayerStoreArchiveTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(OfflineThresholdTest, SleepingEdgesHideShortOfflines) {
  PlayerSourceData source = makeSource(1, "edge-1", "channel-1");
  source.videoEdgeType = QString::fromLatin1(GetParam().edgeType);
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
  EXPECT_EQ(last->bitrates, (std::vector<uint32_t>{2064000, 2128000}));
}

// 14:30 in Berlin opens at 14:30 with the timeline's left edge at that day's midnight in Berlin.
TEST_F(PlayerStoreArchiveTest, AMomentOpensWithTheTimelineAtMidnightOfItsDayInTheRecordingZone) {
  PlayerSourceData source = makeSource(1, "edge-1", "channel-1");
  source.timezoneId = "Europe/Berlin";
  PlayerStore& p = start(source);
  // 2023-11-14 14:30 CET is 13:30 UTC.
  p.openArchive(1699968600000);
  ASSERT_EQ(last->starts.size(), 1U);
  EXPECT_EQ(last->starts[0].positionTimestamp, 1699968600.0);
  // 2023-11-14 00:00 CET is 2023-11-13 23:00 UTC.
  EXPECT_EQ(last->starts[0].timelineLeftTimestamp, 1699916400.0);
  EXPECT_EQ(last->starts[0].time.time(), QTime(14, 30));
}

// The edge moves to another zone while its archive is shown: the archive's days follow the new zone.
TEST_F(PlayerStoreArchiveTest, AnArchiveShownFollowsTheEdgesNewTimeZone) {
  PlayerSourceData source = makeSource(1, "edge-1", "channel-1");
  source.timezoneId = "Europe/Berlin";
  PlayerStore& p = start(source);
  p.openArchive(1699968600000);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->BaseArchiveStore::getVideoTimeZone(1699968600), QTimeZone("Europe/Berlin"));

  repository->sources[0].timezoneId = "Asia/Tokyo";
  Q_EMIT repository->updated();
  EXPECT_EQ(p.timeZone(), QTimeZone("Asia/Tokyo"));
  EXPECT_EQ(last->BaseArchiveStore::getVideoTimeZone(1699968600), QTimeZone("Asia/Tokyo"));
  EXPECT_EQ(requests.size(), 1U);
}

// In the archive, losing the access or the archive closes it; getting it back opens it again.
TEST_F(PlayerStoreArchiveTest, AccessAndAvailabilityOpenAndCloseTheArchive) {
  PlayerStore& p = start(makeSource(1, "edge-1", "channel-1"));
  p.openArchive(1700000000000);
  RecordingArchiveStore* first = last;
  p.setHasAccessToArchive(false);
  EXPECT_TRUE(first->deleted);
  EXPECT_EQ(p.archiveStore(), nullptr);
  EXPECT_EQ(p.mode(), "archive");
  p.setHasAccessToArchive(true);
  ASSERT_NE(p.archiveStore(), nullptr);
  EXPECT_EQ(requests.size(), 2U);
  p.setHasArchive(false);
  EXPECT_EQ(p.archiveStore(), nullptr);
  p.setHasArchive(true);
  EXPECT_EQ(requests.size(), 3U);
  // Live is not disturbed.
  p.openLive();
  p.setHasAccessToArchive(false);
  p.setHasAccessToArchive(true);
  EXPECT_EQ(requests.size(), 3U);
}

TEST_F(PlayerStoreArchiveTest, TheExportStoreDescribesTheCellAndItsArchive) {
  PlayerSourceData cloud = makeSource(3, "edge-1", "channel-1");
  cloud.mainBitrate = 2000;
  cloud.audioBitrate = 64;
  PlayerStore& p = start(cloud);
  p.setWindowId("window-1");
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
  exports->setEndDateTs(90);
  EXPECT_TRUE(boost::icl::is_empty(last->playingInterval()));
}

TEST_F(PlayerStoreArchiveTest, ClosingTheArchiveDropsTheStore) {
  PlayerStore& p = start(makeSource(1, "edge-1", "channel-1"));
  p.openArchive();
  RecordingArchiveStore* archive = last;
  p.openLive();
  EXPECT_TRUE(archive->deleted);
  EXPECT_EQ(p.archiveStore(), nullptr);
}

// Where a cell reopens its archive: its own position for ten minutes, else a position any cell saved
// within ten minutes, else now; and the timeline's zoom level that goes with it.
struct PositionCase {
  const char* name;
  int minutesLater;
  bool otherCellSaved;
  bool disableSave;
  std::optional<double> cursor;
  std::optional<double> left;
  int zoom;
};

void PrintTo(const PositionCase& c, std::ostream* os) {
  *os << c.name;
}

class ArchivePositionTest : public PlayerStoreArchiveTest, public ::testing::WithParamInterface<PositionCase> {
protected:
  QDateTime now = QDateTime::fromSecsSinceEpoch(1800000000, QTimeZone::UTC);
};

TEST_P(ArchivePositionTest, TheCellReopensWhereItOrAnotherCellWasLately) {
  const PositionCase& c = GetParam();
  PlayerStore& p = start(makeSource(1, "edge-1", "channel-1"));
  p.setClock([this] { return now; });
  p.setDisableArchivePosSave(c.disableSave);
  p.openArchive(1700000000000);
  // The cell moves through its archive.
  last->setPositionTimestamp(1700000100.5);
  last->setCurrentTimelineLeftTimestamp(1700000000);
  last->setCurrentZoomLevel(6);
  auto& ui = *program.settings->persistedSettings()->mutable_ui();
  EXPECT_EQ(ui.has_archive_position(), !c.disableSave);
  if (!c.disableSave) {
    // Microseconds are kept.
    EXPECT_EQ(ui.archive_position().cursor_timestamp().seconds(), 1700000100);
    EXPECT_EQ(ui.archive_position().cursor_timestamp().nanos(), 500000000);
  }
  now = now.addSecs(60LL * c.minutesLater);
  if (c.otherCellSaved) {
    auto& shared = *ui.mutable_archive_position();
    shared.mutable_cursor_timestamp()->set_seconds(1700500000);
    shared.mutable_timeline_left_timestamp()->set_seconds(1700490000);
    shared.set_zoom_level(12);
    shared.mutable_saved_at()->set_seconds(now.toSecsSinceEpoch() - 60);
  }

  // The zoom the timeline opens with.
  EXPECT_EQ(p.initialTimelineZoomLevel(), c.zoom);
  p.openArchive();
  ASSERT_FALSE(last->starts.empty());
  const ArchiveStore::InitialTime& opened = last->starts.back();
  EXPECT_EQ(opened.positionTimestamp, c.cursor);
  EXPECT_EQ(opened.timelineLeftTimestamp, c.left);
  if (c.cursor) {
    EXPECT_EQ(opened.time.toSecsSinceEpoch(), static_cast<qint64>(*c.cursor));
  } else {
    EXPECT_LE(std::llabs(opened.time.toSecsSinceEpoch() - QDateTime::currentSecsSinceEpoch()), 5);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ArchivePositionTest,
    ::testing::Values(PositionCase{"OwnWithinTenMinutes", 10, false, false, 1700000100.0, 1700000000.0, 6},
                      PositionCase{"OwnStaleNothingShared", 11, false, false, std::nullopt, std::nullopt, 1},
                      PositionCase{"OwnStaleSharedFresh", 11, true, false, 1700500000.0, 1700490000.0, 12},
                      PositionCase{"DisabledOwnFresh", 5, false, true, 1700000100.0, 1700000000.0, 6},
                      PositionCase{"DisabledSharedIgnored", 11, true, true, std::nullopt, std::nullopt, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStoreArchiveTest, LiveForgetsTheCellsPositionAndFilter) {
  PlayerStore& p = start(makeSource(1, "edge-1", "channel-1"));
  p.setDisableArchivePosSave(true);
  p.openArchive(1700000000000);
  last->setPositionTimestamp(1700000100);
  last->setCurrentTimelineLeftTimestamp(1700000000);
  last->setFilterMask(4);
  p.openArchive(1700000000000);
  // The filter stays with the cell's next archive store, and so does its position.
  EXPECT_EQ(last->filterMask(), 4);
  EXPECT_TRUE(p.getSavedArchivePosition());
  p.openLive();
  EXPECT_FALSE(p.getSavedArchivePosition());
  p.openArchive();
  EXPECT_EQ(last->filterMask(), 255);
  EXPECT_FALSE(last->starts.back().positionTimestamp);
}

// A picture of the archive is named after the moment shown, in that moment's recording zone, and can be
// taken only of a recording within the playback limit.
TEST_F(PlayerStoreArchiveTest, AnArchiveScreenshotIsNamedAfterTheArchiveMoment) {
  const std::shared_ptr<AVFrame> picture = onePicture();
  ASSERT_TRUE(picture);
  PlayerStore& p = start(makeSource(1, "edge-1", "channel-1"));
  QVideoSink sink;
  p.setVideoSink(&sink);
  p.openArchive(1700000000000);
  last->videoZone = QTimeZone(7200);
  last->setPositionTimestamp(1700000123.75);
  last->currentActivity = ArchiveStore::ActivityInfo{Timeline::Interval(1700000000, 1700000200), Timeline::kHuman};
  Q_EMIT last->videoFrame(picture, std::nullopt);
  EXPECT_TRUE(p.isScreenshotEnabled());
  last->setHardLimitExceeded(true);
  EXPECT_FALSE(p.isScreenshotEnabled());
  p.prepareScreenshot();
  ASSERT_EQ(screenshots.times.size(), 1U);
  EXPECT_EQ(screenshots.times[0].toSecsSinceEpoch(), 1700000123);
  EXPECT_EQ(screenshots.times[0].offsetFromUtc(), 7200);
}

// The archive's figures reach the figures store whichever came first, and pausing the archive pauses
// their expiry.
TEST_F(PlayerStoreArchiveTest, TheArchiveFeedsTheFiguresStore) {
  orvo::video::v1::metadata::Figures message;
  ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(
      "type: OBJECT_DETECTOR duration { seconds: 5 } items { color: C_GREEN rect {} }", &message));
  for (const bool archiveFirst : {true, false}) {
    SCOPED_TRACE(archiveFirst);
    PlayerStore& p = start(makeSource(1, "edge-1", "channel-1"));
    if (archiveFirst) {
      p.openArchive(1700000000000);
      p.setVisibility("expanded");
    } else {
      p.setVisibility("expanded");
      p.openArchive(1700000000000);
    }
    FiguresStore* figures = p.figuresStore();
    ASSERT_NE(figures, nullptr);
    Q_EMIT last->figuresData(message);
    EXPECT_EQ(figures->objectFigures().size(), 1);
    Q_EMIT last->clearFigures();
    EXPECT_TRUE(figures->objectFigures().isEmpty());
  }
}

// A power-managed camera's own archive sleeps like its live picture; the archive store's wake-up request
// opens the archive at the requested moment; a recorder's archive never sleeps.
TEST_F(PlayerStoreArchiveTest, APowerManagedArchiveSleepsAndWakesAtTheRequestedMoment) {
  const std::shared_ptr<AVFrame> picture = onePicture();
  ASSERT_TRUE(picture);
  PowerManagementServiceImpl power(nullptr);
  QVideoSink sink;
  PlayerStore& p = startSleepyArchive(makeSource(1, "edge-1", "channel-1"), &power, sink);
  RecordingArchiveStore* asleep = last;
  Q_EMIT asleep->videoFrame(picture, std::nullopt);
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.isEdgeSleeping(); }, 5000));
  EXPECT_EQ(asleep->sleeps, 1);
  EXPECT_EQ(p.mode(), "archive");

  Q_EMIT asleep->requestEdgeWakeUp(ArchiveStore::InitialTime{QDateTime::fromSecsSinceEpoch(1700000500, QTimeZone::UTC),
                                                             1700000500.0, 1700000000.0},
                                   true, false);
  EXPECT_FALSE(p.isEdgeSleeping());
  ASSERT_NE(last, asleep);
  ASSERT_EQ(last->starts.size(), 1U);
  EXPECT_EQ(last->starts[0].positionTimestamp, 1700000500.0);
  EXPECT_EQ(last->startPlays, std::vector<bool>{true});
}

// The archive of a power-managed camera stays awake while it exports; once the export is closed, the next
// frame shown starts the countdown again.
TEST_F(PlayerStoreArchiveTest, AnArchiveSleepsAgainAfterAnExport) {
  const std::shared_ptr<AVFrame> picture = onePicture();
  ASSERT_TRUE(picture);
  PowerManagementServiceImpl power(nullptr);
  QVideoSink sink;
  PlayerStore& p = startSleepyArchive(makeSource(1, "edge-1", "channel-1"), &power, sink);
  p.exportStore()->openExport(false);
  ASSERT_TRUE(p.exportMode());
  Q_EMIT last->videoFrame(picture, std::nullopt);
  QTest::qWait(900);
  EXPECT_FALSE(p.isEdgeSleeping());

  p.exportStore()->closeExport();
  EXPECT_FALSE(p.exportMode());
  Q_EMIT last->videoFrame(picture, std::nullopt);
  EXPECT_TRUE(QTest::qWaitFor([&] { return p.isEdgeSleeping(); }, 5000));
  EXPECT_EQ(last->sleeps, 1);
}

TEST_F(PlayerStoreArchiveTest, ARecordersArchiveNeverSleeps) {
  const std::shared_ptr<AVFrame> picture = onePicture();
  ASSERT_TRUE(picture);
  PowerManagementServiceImpl power(nullptr);
  QVideoSink sink;
  PlayerStore& p = startSleepyArchive(makeSource(2, "nvr-1", "nvr-channel-1"), &power, sink);
  Q_EMIT last->videoFrame(picture, std::nullopt);
  QTest::qWait(900);
  EXPECT_FALSE(p.isEdgeSleeping());
  EXPECT_EQ(last->sleeps, 0);
}

// A cell hidden behind an expanded one comes back to the group's or the shared position, not its own.
TEST_F(PlayerStoreArchiveTest, ARestoredArchiveForgetsTheCellsOwnPosition) {
  PlayerStore& p = start(makeSource(1, "edge-1", "channel-1"));
  p.setIsSimultaneousPlaybackSupported(true);
  p.setDisableArchivePosSave(true);
  p.openArchive(1700000000000);
  last->setPositionTimestamp(1700000100);
  last->setCurrentTimelineLeftTimestamp(1700000000);
  ASSERT_TRUE(p.getSavedArchivePosition());
  p.savePlayerMode();
  p.restorePlayerMode();
  EXPECT_EQ(p.mode(), "archive");
  EXPECT_FALSE(last->starts.back().positionTimestamp);
}

// Cells of one window with the real simultaneous-playback service.
class SimultaneousCellsTest : public PlayerStoreArchiveTest {
protected:
  SimultaneousCellsTest() { archiveService = &service; }

  std::unique_ptr<PlayerStore> makeCell(const QString& id, PlayerSourceData source) {
    source.hasAccessToArchive = true;
    source.hasArchive = true;
    auto sources = std::make_shared<test::FakePlayerSourcesRepository>();
    sources->sources = {source};
    auto cell = std::make_unique<PlayerStore>(program.previews, nullptr, program.settings, nullptr, &service, nullptr,
                                              nullptr, nullptr, std::chrono::milliseconds(30000), &program.root);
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
  RecordingArchiveStore* firstArchive = last;
  EXPECT_TRUE(service.containsPlayer("p1"));
  EXPECT_FALSE(service.isPlaybackActive());
  EXPECT_EQ(service.getSimultaneousTimelineData().zoomValue, first->initialTimelineZoomLevel());

  auto second = makeCell("p2", makeSource(1, "edge-2", "channel-2"));
  second->openArchive(1700003600000);
  EXPECT_TRUE(service.isPlaybackActive());
  EXPECT_TRUE(firstArchive->isSimultaneousPlaybackActive());
  ASSERT_EQ(last->starts.size(), 1U);
  // Not its own moment: the group's.
  EXPECT_EQ(last->starts[0].positionTimestamp, 1700000000.0);

  second.reset();
  EXPECT_FALSE(service.containsPlayer("p2"));
  EXPECT_FALSE(service.isPlaybackActive());
}

// A day picked in a cell's calendar: alone, the cell's timeline returns to its bounds; while the group
// plays, the service takes every cell of the group there instead.
TEST_F(SimultaneousCellsTest, ACalendarJumpDuringGroupPlayGoesToTheService) {
  // The calendar's request runs on the main thread's execution context.
  QtAsio::ExecutionContext executionContext{QThread::currentThread()};
  program.context->registerFactory<ICalendarStore>(
      [](AbstractStore* parent) -> ICalendarStore* { return new CalendarStore(parent); });
  const QDateTime day = QDateTime::fromSecsSinceEpoch(1700100000, QTimeZone::UTC);

  auto first = makeCell("p1", makeSource(1, "edge-1", "channel-1"));
  first->openArchive(1700000000000);
  first->openCalendarPopup(1700000000, false);
  Q_EMIT first->calendarStore()->jumpToDate(day);
  EXPECT_EQ(returns, std::vector<bool>{false});

  auto second = makeCell("p2", makeSource(1, "edge-2", "channel-2"));
  second->openArchive(1700003600000);
  RecordingArchiveStore* secondArchive = last;
  ASSERT_TRUE(service.isPlaybackActive());
  first->openCalendarPopup(1700000000, true);
  Q_EMIT first->calendarStore()->jumpToDate(day);
  EXPECT_EQ(returns, std::vector<bool>{false});
  // The other cell went to the day as well.
  ASSERT_FALSE(secondArchive->starts.empty());
  EXPECT_EQ(secondArchive->starts.back().positionTimestamp, 1700100000.0);
}

// An edge going offline takes its cell out of the group, and coming back brings it in again at the
// group's position; a sleeping edge leaves the group as well.
TEST_F(SimultaneousCellsTest, TheEdgesStateTakesACellOutOfTheGroupAndBack) {
  auto first = makeCell("p1", makeSource(1, "edge-1", "channel-1"));
  first->openArchive(1700000000000);
  auto second = makeCell("p2", makeSource(1, "edge-2", "channel-2"));
  second->openArchive(1700003600000);
  ASSERT_TRUE(service.containsPlayer("p2"));
  second->setIsEdgeOnline(false);
  EXPECT_FALSE(service.containsPlayer("p2"));
  second->setIsEdgeOnline(true);
  EXPECT_TRUE(service.containsPlayer("p2"));
  EXPECT_EQ(last->starts.back().positionTimestamp, 1700000000.0);
  second->setIsEdgeSleeping(true);
  EXPECT_FALSE(service.containsPlayer("p2"));
}

TEST_F(SimultaneousCellsTest, AnOfflineEdgeWithoutCloudArchiveDoesNotJoin) {
  auto cell = makeCell("p1", makeSource(1, "edge-1", "channel-1", false));
  cell->openArchive(1700000000000);
  EXPECT_FALSE(service.containsPlayer("p1"));
}

}  // namespace
}  // namespace desktop::videowall
