#include "support/test_paths.h"
#include "videowall/stores/archive/cloud_archive_store.h"

#include "fake_cloud_archive_services.h"
#include "fake_simultaneous_playback.h"
#include "videowall/services/service_container.h"
#include "videowall/stores/gui_application.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"

#include "coro_utils/spawn.h"
#include "qt_asio/execution_context.h"
#include "qt_asio/executor.h"
#include "qt_asio/sleep.h"
#include "v3/hx27svc/service/stream_cloud_archive_metadata_fragments_content/response.pb.h"

#include <google/protobuf/util/time_util.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <limits>
#include <memory>

namespace desktop::videowall {
namespace {

using google::protobuf::util::TimeUtil;
using Interval = Timeline::Interval;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Pair;

using Frames = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cloud_archive_metadata_fragments_content::
    StreamCloudArchiveMetadataFragmentsContentResponse::FragmentContent::Frames;

// zlib's own deflate, as a zlib stream or (windowBits 31) a gzip one.
QByteArray deflateBytes(const std::string& plain, int windowBits) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  QByteArray out(static_cast<qsizetype>(deflateBound(&stream, plain.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
  stream.avail_in = static_cast<uInt>(plain.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(static_cast<qsizetype>(stream.total_out));
  deflateEnd(&stream);
  return out;
}

std::string activityFrames() {
  Frames frames;
  const auto add = [&](uint64_t ts, const orvo::video::v1::metadata::A& a) {
    auto* entry = frames.add_entries();
    entry->set_ts(ts);
    entry->set_data(a.SerializeAsString());
  };
  orvo::video::v1::metadata::A objects;
  objects.mutable_objects()->set_class_mask(0x0E);
  objects.set_duration_ms(2500);
  add(1700000010ULL * 1000000, objects);
  orvo::video::v1::metadata::A sound;
  sound.mutable_sound();
  sound.set_duration_ms(4000);
  add(1700000030ULL * 1000000, sound);
  orvo::video::v1::metadata::A motion;
  motion.mutable_motion();
  motion.set_duration_ms(1000);
  add(1700000050ULL * 1000000, motion);
  return frames.SerializeAsString();
}

class CloudArchiveStoreTest : public ::testing::Test {
protected:
  CloudArchiveStoreTest() {
    store.setQuality("LQ");
    videoListing.answer = [this](const FindAllCloudArchiveVideoFragmentsInfoService::Request&) { return videoAnswer; };
    metadataListing.answer = [this](const FindAllCloudArchiveMetadataFragmentsInfoService::Request&) {
      return metadataAnswer;
    };
  }

  // Runs one of the store's coroutines on its executor to the end.
  void run(boost::asio::awaitable<void> task) {
    bool done = false;
    auto wrapped = [](boost::asio::awaitable<void> inner, bool& flag) -> boost::asio::awaitable<void> {
      co_await std::move(inner);
      flag = true;
    };
    const CoroUtils::Cancelable handle = CoroUtils::spawn(QtAsio::Executor<true>(&store), wrapped(std::move(task), done));
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done && elapsed.elapsed() < 5000) {
      QCoreApplication::processEvents();
    }
    ASSERT_TRUE(done);
  }

  // Recordings of the sub quality, [start, start + duration) each, seconds.
  void listVideo(const std::vector<std::pair<long long, long long>>& fragments) {
    videoAnswer.Clear();
    auto* success = videoAnswer.mutable_success();
    uint64_t id = 1;
    for (const auto& [start, duration] : fragments) {
      auto* info = success->add_fragments_info();
      info->set_fragment_id(id++);
      // Set as they arrive, unchecked: a cloud may send any 64-bit value.
      info->mutable_timestamp()->set_seconds(start);
      info->mutable_duration()->set_seconds(duration);
    }
    run(store.loadVideoTimeline(false));
  }

  // The main thread's execution context, as the program has it; it outlives the store.
  QtAsio::ExecutionContext executionContext{QThread::currentThread()};
  test::FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  AbstractStore root{context};
  test::FakeSimultaneousPlayback simultaneous{nullptr};
  test::MemoryFragmentStorage storage{nullptr};
  test::ScriptedVideoListing videoListing{nullptr};
  test::ScriptedMetadataListing metadataListing{nullptr};
  ServiceContainer services;
  CloudArchiveStore store{&root, QSourceId{"space", "edge", "channel"}, true, simultaneous, storage, videoListing,
                          metadataListing, services};
  FindAllCloudArchiveVideoFragmentsInfoService::Response videoAnswer;
  FindAllCloudArchiveMetadataFragmentsInfoService::Response metadataAnswer;
};

TEST_F(CloudArchiveStoreTest, AListedFragmentMarksItsSecondsRoundedOutward) {
  store.updateTimelineRange(Interval(0, 1000));
  listVideo({{100, 2}});
  ASSERT_EQ(videoListing.requests.size(), 1U);
  const auto& request = videoListing.requests[0];
  EXPECT_EQ(request.space_id(), "space");
  EXPECT_EQ(request.video_edge_id(), "edge");
  EXPECT_EQ(request.channel_id(), "channel");
  EXPECT_EQ(request.stream_type(), systems::orvo::api::desktop::v2::common::video::ST_SUB);
  EXPECT_EQ(request.timestamp_range().min_value().seconds(), 0);
  EXPECT_EQ(request.timestamp_range().max_value().seconds(), 1000);
  EXPECT_EQ(request.timestamp_range().max_value().nanos(), 0);
  // Two microseconds longer than listed: [100 s, 102 s + 2 µs).
  ASSERT_EQ(store.subFragments().iterative_size(), 1U);
  EXPECT_EQ(store.subFragments().begin()->first, CloudArchiveStore::MicroInterval(100000000, 102000002));
  EXPECT_THAT(store.getActivities(Interval(0, 1000), 255),
              ElementsAre(Pair(Interval(100, 103), Timeline::kPermanentRecord)));
}

// Starts and lengths outside what a timestamp or a duration can hold are skipped; the others still list.
TEST_F(CloudArchiveStoreTest, TimesAndLengthsNoClockHasAreSkipped) {
  store.updateTimelineRange(Interval(0, 1000));
  constexpr long long kMax = std::numeric_limits<long long>::max();
  listVideo({{kMax, 2}, {-kMax, 2}, {100, kMax}, {200, -kMax}, {300, 2}});
  ASSERT_EQ(store.subFragments().iterative_size(), 1U);
  EXPECT_EQ(store.subFragments().begin()->first, CloudArchiveStore::MicroInterval(300000000, 302000002));
}

// protoc reads the listing request as the cloud would: the three ids, the quality and a range of
// whole seconds.
TEST_F(CloudArchiveStoreTest, TheListingRequestDecodesWithProtoc) {
  store.updateTimelineRange(Interval(1700000000, 1700086400));
  listVideo({});
  ASSERT_EQ(videoListing.requests.size(), 1U);
  QProcess protoc;
  protoc.start(QStringLiteral("protoc"),
               {"--decode=systems.orvo.api.ecosystem.v3.hx27svc.service.find_all_cloud_archive_video_fragments_info."
                "FindAllCloudArchiveVideoFragmentsInfoRequest",
                "-I" + mosaiq::test::sourcePath("proto"),
                "v3/hx27svc/service/find_all_cloud_archive_video_fragments_info/request.proto"});
  ASSERT_TRUE(protoc.waitForStarted());
  protoc.write(QByteArray::fromStdString(videoListing.requests[0].SerializeAsString()));
  protoc.closeWriteChannel();
  ASSERT_TRUE(protoc.waitForFinished(30000));
  const QString text = QString::fromUtf8(protoc.readAllStandardOutput());
  EXPECT_EQ(protoc.exitCode(), 0) << protoc.readAllStandardError().toStdString();
  EXPECT_TRUE(text.contains(R"(space_id: "space")")) << text.toStdString();
  EXPECT_TRUE(text.contains(R"(video_edge_id: "edge")"));
  EXPECT_TRUE(text.contains(R"(channel_id: "channel")"));
  EXPECT_TRUE(text.contains("stream_type: ST_SUB"));
  EXPECT_TRUE(text.contains("seconds: 1700000000"));
  EXPECT_TRUE(text.contains("seconds: 1700086400"));
  EXPECT_FALSE(text.contains("nanos"));
}

TEST_F(CloudArchiveStoreTest, AMetadataFragmentEndsOneMicrosecondAfterItsDuration) {
  store.updateTimelineRange(Interval(0, 1000));
  auto* info = metadataAnswer.mutable_success()->add_fragments_info();
  info->set_fragment_id(7);
  *info->mutable_timestamp() = TimeUtil::SecondsToTimestamp(100);
  *info->mutable_duration() = TimeUtil::SecondsToDuration(2);
  run(store.loadActivitiesTimeline());
  ASSERT_EQ(store.activitiesFragmentsInfo().size(), 1U);
  EXPECT_EQ(store.activitiesFragmentsInfo()[0].start, 100000000);
  EXPECT_EQ(store.activitiesFragmentsInfo()[0].end, 102000001);
  EXPECT_EQ(metadataListing.requests[0].metadata_type(), "A");
}

TEST_F(CloudArchiveStoreTest, AFailedListingAddsNothing) {
  store.updateTimelineRange(Interval(0, 1000));
  videoAnswer.mutable_failure()->mutable_permission_denied();
  test::QtMessageCapture capture;
  run(store.loadVideoTimeline(false));
  EXPECT_TRUE(store.subFragments().empty());
  EXPECT_TRUE(std::any_of(capture.messages().begin(), capture.messages().end(),
                          [](const auto& message) { return message.text.startsWith("TL load failed"); }));
}

class ActivityParseTest : public CloudArchiveStoreTest, public ::testing::WithParamInterface<int> {};

// The same fixture compressed as zlib (15) and as gzip (31) parses alike.
TEST_P(ActivityParseTest, ActivitiesBecomeTimelineKinds) {
  // Without the buffers drawn around activities, to see the activities themselves.
  store.setPrePostBuffers(0, 0);
  store.updateTimelineRange(Interval(1699999000, 1700001000));
  listVideo({{1700000000, 100}});
  store.onActivityFragmentDownloadFinished(9, deflateBytes(activityFrames(), GetParam()));
  store.parseActivities(9);
  const auto kinds = [&](int mask) { return store.getActivities(Interval(1700000000, 1700000100), mask); };
  EXPECT_THAT(kinds(1 << Timeline::kPet), Contains(Pair(Interval(1700000007, 1700000010), Timeline::kPet)));
  EXPECT_THAT(kinds(1 << Timeline::kHuman), Contains(Pair(Interval(1700000007, 1700000010), Timeline::kHuman)));
  EXPECT_THAT(kinds(1 << Timeline::kVehicle), Contains(Pair(Interval(1700000007, 1700000010), Timeline::kVehicle)));
  EXPECT_THAT(kinds(1 << Timeline::kMotion), Contains(Pair(Interval(1700000049, 1700000050), Timeline::kMotion)));
  // The sound frame added no kind, but its stretch is in the activity intervals.
  EXPECT_TRUE(boost::icl::contains(store.activityIntervals(), 1700000027LL * 1000000));
  EXPECT_EQ(kinds(255 & ~(1 << Timeline::kPermanentRecord)).size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(Formats, ActivityParseTest, ::testing::Values(15, 31));

TEST_F(CloudArchiveStoreTest, ADecompressionBombIsRefused) {
  const QByteArray bomb = deflateBytes(std::string(100 * 1024 * 1024, '\0'), 31);
  test::QtMessageCapture capture;
  store.onActivityFragmentDownloadFinished(3, bomb);
  store.parseActivities(3);
  EXPECT_TRUE(std::any_of(capture.messages().begin(), capture.messages().end(), [](const auto& message) {
    return message.text.contains("Activity fragments parse failed");
  }));
}

// The soft playback limit in the timer's milliseconds: a limit past what QTimer can count (2^31 - 1 ms)
// is as good as none and must not wrap round to a short pause; zero or less is no limit the cloud can
// mean, and the one set before stays.
struct SoftLimitCase {
  const char* name;
  qint64 seconds;
  long long expectedMs;
};

class SoftPlaybackLimitTest : public CloudArchiveStoreTest, public ::testing::WithParamInterface<SoftLimitCase> {};

TEST_P(SoftPlaybackLimitTest, SetsThePauseAsTheTableSays) {
  store.onSoftPlaybackLimit(90);
  store.onSoftPlaybackLimit(GetParam().seconds);
  EXPECT_EQ(store.softPlaybackLimit().count(), GetParam().expectedMs);
}

INSTANTIATE_TEST_SUITE_P(Limits, SoftPlaybackLimitTest,
                         ::testing::Values(SoftLimitCase{"TwoMinutes", 120, 120000},
                                           SoftLimitCase{"MillisecondsPast32Bits", 4294968, 2147483647},
                                           SoftLimitCase{"SecondsPast32Bits", 5000000000, 2147483647},
                                           SoftLimitCase{"Zero", 0, 90000},
                                           SoftLimitCase{"Negative", -5, 90000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloudArchiveStoreTest, AnHourOfPlaybackHoldsOnlyTheBytesAroundThePosition) {
  const long long start = 1700000000;
  store.updateTimelineRange(Interval(start - 10, start + 4000));
  std::vector<std::pair<long long, long long>> fragments;
  for (long long second = 0; second < 3600; second += 2) {
    fragments.emplace_back(start + second, 2);
  }
  listVideo(fragments);
  const QByteArray bytes(100 * 1024, 'x');
  long long most = 0;
  for (long long second = 0; second < 3600; second += 2) {
    store.setPositionTimestamp(static_cast<double>(start + second));
    // The fragment under the position arrives, as the loader would deliver it.
    const uint64_t id = static_cast<uint64_t>(second / 2 + 1);
    store.onVideoFragmentDownloadFinished(false, id, bytes);
    store.updatePlaybackData();
    most = std::max(most, store.heldVideoBytes());
  }
  // One fragment behind and the ten-second window ahead.
  EXPECT_LE(most, 8 * bytes.size());
  EXPECT_EQ(store.fragmentEntry(false, 1)->state, 0);
}

// The archive loop's waits with the Qt timer replaced: each wait is recorded; back-offs pass after one
// turn of the event loop until `quickBackOffs` of them have, every other wait runs its full time. Without
// content services in the container the metadata streams end at once, so every turn of the loop ends
// with a restart of the loaders.
// The shortest pause between listing passes, longer than any back-off.
constexpr long long kPassPauseToday = 10000;

class ArchiveLoopTest : public CloudArchiveStoreTest {
protected:
  void recordWaits(std::size_t quickBackOffs) {
    store.setSleep([this, quickBackOffs](std::chrono::milliseconds wait) -> boost::asio::awaitable<void> {
      waits.push_back(wait.count());
      const bool quick = wait.count() < kPassPauseToday && backOffs().size() <= quickBackOffs;
      co_await QtAsio::sleep(quick ? std::chrono::milliseconds(0) : wait);
    });
  }

  std::vector<long long> backOffs() const {
    std::vector<long long> found;
    std::copy_if(waits.begin(), waits.end(), std::back_inserter(found),
                 [](long long wait) { return wait < kPassPauseToday; });
    return found;
  }

  void open() {
    const QDateTime day = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::UTC);
    store.start(ArchiveStore::InitialTime{day, 1700000000.0, std::nullopt}, false);
  }

  std::vector<long long> waits;
};

// While the day is still loading, each restart waits 1.6 times longer, from 1280 ms up to 5242 ms.
TEST_F(ArchiveLoopTest, WhileLoadingTheBackOffGrowsAndStopsAt5242Ms) {
  // A listing that fails outright keeps the day loading.
  videoListing.answer = nullptr;
  metadataListing.answer = nullptr;
  recordWaits(6);
  open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return backOffs().size() >= 6; }, std::chrono::seconds(10)));
  const std::vector<long long> found = backOffs();
  EXPECT_THAT(std::vector<long long>(found.begin(), found.begin() + 6),
              ElementsAre(1280, 2048, 3276, 5242, 5242, 5242));
  EXPECT_TRUE(store.isLoading());
}

// A pass over a past day whose listing throws is tried again after the loop's back-off, not after the
// 24 hours a loaded past day waits: the cell would stay loading for a day.
TEST_F(ArchiveLoopTest, AFailedPassOfAPastDayIsTriedAgainAfterABackOff) {
  videoListing.answer = nullptr;
  metadataListing.answer = nullptr;
  recordWaits(100);
  open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return videoListing.requests.size() >= 6; }, std::chrono::seconds(20)));
  EXPECT_THAT(waits, ::testing::Each(::testing::Lt(kPassPauseToday)));
  EXPECT_TRUE(store.isLoading());
}

}  // namespace
}  // namespace desktop::videowall
