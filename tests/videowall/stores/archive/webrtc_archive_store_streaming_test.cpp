#include "videowall/stores/archive/webrtc_archive_store.h"

#include "../streaming_test_kit.h"
#include "fake_simultaneous_playback.h"
#include "hostile_inputs.h"
#include "streaming_harness.h"
#include "videowall/services/driftwing_service/driftwing_service_impl.h"
#include "videowall/stores/archive/thumbnail_store.h"
#include "videowall/stores/gui_application.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

namespace Driftwing = Orvo::Driftwing;
namespace video = systems::orvo::api::desktop::v2::common::video;
using Request = Driftwing::test::FakeSignallingCloud::Request;

// 2024-05-01 00:00:00 UTC.
constexpr long long kArchiveDay = 1714521600;

// Bytes the allocator has handed out and not taken back, mapped blocks included.
std::size_t heapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

bool carriesVideo(const video::webrtc::Stream& stream) {
  return std::any_of(stream.filter().begin(), stream.filter().end(), [](const auto& filter) {
    return filter.metadata_type().empty() && filter.frame_type() == video::FT_VIDEO;
  });
}

bool carriesActivities(const video::webrtc::Stream& stream) {
  return std::any_of(stream.filter().begin(), stream.filter().end(),
                     [](const auto& filter) { return filter.metadata_type() == "A"; });
}

// Processor time the calling thread has used: a loaded machine does not stretch it as it does the
// time on the clock.
std::chrono::milliseconds threadProcessorTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::seconds(now.tv_sec) +
                                                               std::chrono::nanoseconds(now.tv_nsec));
}

// A main-thread budget in the plain build's processor time; the sanitizer builds run the same code
// several times slower (AddressSanitizer about three, ThreadSanitizer up to fifteen times).
std::chrono::milliseconds mainThreadBudget(int milliseconds) {
#if defined(__SANITIZE_THREAD__)
  constexpr int kSlowdown = 15;
#elif defined(__SANITIZE_ADDRESS__)
  constexpr int kSlowdown = 5;
#else
  constexpr int kSlowdown = 1;
#endif
  return std::chrono::milliseconds(milliseconds * kSlowdown);
}

// Runs the main thread's events until done holds, asleep while none is due, so that waiting costs
// the thread hardly any processor time. What done reads may change on another thread without an
// event: it is read again after 5 ms, then ever less often, at most every 100 ms, so that the
// looking costs the same however long a loaded machine makes the wait.
template <typename Done>
bool idleUntil(Done done) {
  QTimer wake;
  int interval = 5;
  wake.start(interval);
  QObject::connect(&wake, &QTimer::timeout, [&] {
    interval = std::min(2 * interval, 100);
    wake.setInterval(interval);
  });
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 120'000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return done();
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// The archive store over the real streaming client (fake signalling cloud, scripted media layer),
// started on kArchiveDay: it asks for the day before to the day after.
class ArchiveOverTheClient : public ::testing::Test {
protected:
  void SetUp() override {
    store = std::make_unique<WebRtcArchiveStore>(&root, QSourceId{"space-1", "edge-1", "channel-1"}, true, playback,
                                                 streaming);
    store->setUniquePlayerId("p1");
    store->start({QDateTime::fromSecsSinceEpoch(kArchiveDay, QTimeZone::UTC), std::nullopt, std::nullopt}, false);

    ASSERT_TRUE(harness.cloud().waitForRequest(0, Request::kInit));
    const auto init = harness.cloud().requests(0).front().init();
    std::vector<std::string> ids;
    for (const auto& stream : init.initial_streams()) {
      ids.push_back(stream.id());
      if (carriesVideo(stream)) {
        videoTag = stream.dcp_tag();
      } else if (carriesActivities(stream)) {
        activityTag = stream.dcp_tag();
      } else {
        thumbnailTag = stream.dcp_tag();
      }
    }
    ASSERT_TRUE(videoTag.has_value());
    ASSERT_TRUE(activityTag.has_value());
    ASSERT_TRUE(thumbnailTag.has_value());
    connection = harness.negotiate(0, ids, {});
    ASSERT_TRUE(connection);
    channel = connection->openDataChannel("main", Driftwing::Rtc::DataState::kOpen);
    ASSERT_TRUE(harness.cloud().waitUntil([&] { return !channel->sent().empty(); }));
  }
  void TearDown() override { store.reset(); }

  static constexpr long long kFirst = kArchiveDay - 86400;
  static constexpr long long kLast = kArchiveDay + 2 * 86400;

  Driftwing::test::StreamingHarness harness;
  // The harness owns the streaming client; the service only borrows it.
  DriftwingServiceImpl streaming{
      std::shared_ptr<Driftwing::IService>(&harness.service(), [](Driftwing::IService*) {}), nullptr};
  test::FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  AbstractStore root{context};
  test::FakeSimultaneousPlayback playback{nullptr};
  std::unique_ptr<WebRtcArchiveStore> store;
  std::optional<uint32_t> videoTag;
  std::optional<uint32_t> activityTag;
  std::optional<uint32_t> thumbnailTag;
  std::shared_ptr<Driftwing::Rtc::ScriptedPeerConnection> connection;
  std::shared_ptr<Driftwing::Rtc::ScriptedDataChannel> channel;
};

// A timeline of ten seconds whose bytes, about 1 KB deflated, describe a million seconds.
TEST_F(ArchiveOverTheClient, ATimelineLongerThanItsRangeCostsTheMainThreadLittle) {
  // The main thread's longest pause between two turns of its event loop.
  QElapsedTimer sinceTurn;
  qint64 longestPause = 0;
  QTimer turns;
  turns.setInterval(5);
  QObject::connect(&turns, &QTimer::timeout, [&] {
    longestPause = std::max(longestPause, sinceTurn.restart());
  });
  const std::vector<std::string> messages = Driftwing::test::hostileInputs(
      "long-timeline", {"1000000", std::to_string(kArchiveDay), std::to_string(*videoTag)});
  ASSERT_EQ(messages.size(), 1U);
  const std::size_t before = heapInUse();
  QElapsedTimer handled;
  handled.start();
  sinceTurn.start();
  turns.start();
  channel->receive(messages[0]);
  ASSERT_TRUE(test::processUntil([&] { return boost::icl::contains(store->getIFrames(), kArchiveDay + 8); }));
  const qint64 took = handled.elapsed();
  turns.stop();
  const std::size_t after = heapInUse();

  // Key frames every other second of the ten: the bytes past the range never reached the store.
  const auto& keyFrames = store->getIFrames();
  EXPECT_EQ(keyFrames.iterative_size(), 5U);
  EXPECT_TRUE(boost::icl::contains(keyFrames, kArchiveDay));
  EXPECT_FALSE(boost::icl::contains(keyFrames, kArchiveDay + 10));
  EXPECT_LT(took, 1000);
  EXPECT_LT(longestPause, 100);
  EXPECT_LT(after > before ? after - before : 0, 16U << 20);
  EXPECT_NE(harness.logText().find("archive timeline of 1000000 seconds from " + std::to_string(kArchiveDay) + " to " +
                                   std::to_string(kArchiveDay + 9) + " cut to 10 seconds"),
            std::string::npos);
}

// A replacing timeline of exactly the three days asked for, a key frame every other second: 129,601
// recordings of a second, a few hundred bytes deflated. The main thread takes the sets in built and
// only rebuilds the drawn items once (about 200 ms of processor time in the unoptimised build, far
// less optimised; merging them there took 1.7 s). Processor time, unlike the clock, does not grow
// with the machine's load, and the bound leaves room for the sanitizers.
TEST_F(ArchiveOverTheClient, ATimelineFillingTheAskedDaysIsBuiltOffTheMainThread) {
  const std::vector<std::string> messages = Driftwing::test::hostileInputs(
      "days-timeline", {std::to_string(kFirst), std::to_string(kLast), std::to_string(*videoTag)});
  ASSERT_EQ(messages.size(), 1U);
  ASSERT_LT(messages[0].size(), 2000U);
  const auto processorBefore = threadProcessorTime();
  channel->receive(messages[0]);
  ASSERT_TRUE(idleUntil([&] { return boost::icl::contains(store->getIFrames(), kLast); }));
  const auto processor = threadProcessorTime() - processorBefore;

  const auto& keyFrames = store->getIFrames();
  EXPECT_EQ(keyFrames.iterative_size(), 129'601U);
  EXPECT_TRUE(boost::icl::contains(keyFrames, kFirst));
  EXPECT_FALSE(boost::icl::contains(keyFrames, kFirst + 1));
  const auto records = store->getActivities(Timeline::Interval(0, Timeline::kTimelineEnd), 1 << Timeline::kPermanentRecord);
  EXPECT_EQ(records.size(), 129'601U);
  EXPECT_LT(processor, mainThreadBudget(1000));
}

// The same timeline with a view drawing an hour of it, as the timeline view does: it asks for the
// items on screen once each change has been told, and the store answers whether it can play. No
// turn of the main thread takes 100 ms or more of its processor time; the clock is not read, as a
// loaded machine stretches it.
TEST_F(ArchiveOverTheClient, ATimelineFillingTheAskedDaysNeverHoldsTheMainThreadLong) {
  const Timeline::Interval onScreen(kArchiveDay + 43'200 - 60, kArchiveDay + 46'800 + 60);
  bool changed = false;
  QObject::connect(store.get(), &ArchiveStore::timelineUpdated, [&] { changed = true; });
  std::size_t drawn = 0;
  auto turnStarted = threadProcessorTime();
  std::chrono::milliseconds longestTurn{0};
  QTimer turns;
  turns.setInterval(1);
  QObject::connect(&turns, &QTimer::timeout, [&] {
    if (changed) {
      changed = false;
      drawn = store->getActivities(onScreen, store->filterMask()).size();
    }
    const auto now = threadProcessorTime();
    longestTurn = std::max(longestTurn, now - turnStarted);
    turnStarted = now;
  });
  const std::vector<std::string> messages = Driftwing::test::hostileInputs(
      "days-timeline", {std::to_string(kFirst), std::to_string(kLast), std::to_string(*videoTag)});
  ASSERT_EQ(messages.size(), 1U);
  turns.start();
  turnStarted = threadProcessorTime();
  channel->receive(messages[0]);
  ASSERT_TRUE(idleUntil([&] { return boost::icl::contains(store->getIFrames(), kLast) && !changed; }));
  const bool canPlay = store->canPlay();
  const std::optional<ArchiveStore::ActivityInfo> playable = store->findPlayableActivity(kArchiveDay + 1, true, false);
  bool turned = false;
  QTimer::singleShot(0, [&] { turned = true; });
  ASSERT_TRUE(idleUntil([&] { return turned && !changed; }));
  turns.stop();

  // A recording every other second of the hour and the margins either side.
  EXPECT_EQ(drawn, 1'860U);
  // A recording holds the position: the store can play once it has loaded. From a gap the next
  // recording is found.
  EXPECT_EQ(canPlay, !store->isLoading() && !store->hardLimitExceeded());
  ASSERT_TRUE(playable);
  EXPECT_EQ(playable->interval, Timeline::Interval(kArchiveDay + 2, kArchiveDay + 3));
  EXPECT_LT(longestTurn, mainThreadBudget(100)) << "the longest turn took " << longestTurn.count() << " ms";
}

// The same timeline under a view of a whole day (the widest zoom, 86.4 s a pixel on 1,000 pixels,
// with its margin of 60 pixels either side), dragged a pixel at a time, with every kind shown and
// with a filter of people alone, of whom none was seen: each step draws what the earlier ones drew
// and a pixel's worth more, so together the steps cost the main thread about what drawing the day
// once did.
TEST_F(ArchiveOverTheClient, DraggingADayWideViewOverTheTimelineBuildsOnlyWhatComesIntoView) {
  const std::vector<std::string> messages = Driftwing::test::hostileInputs(
      "days-timeline", {std::to_string(kFirst), std::to_string(kLast), std::to_string(*videoTag)});
  ASSERT_EQ(messages.size(), 1U);
  channel->receive(messages[0]);
  ASSERT_TRUE(idleUntil([&] { return boost::icl::contains(store->getIFrames(), kLast); }));
  constexpr double kResolution = 86.4;
  const auto query = [&](int pixel) {
    const double left = static_cast<double>(kArchiveDay) - pixel * kResolution;
    return Timeline::Interval(static_cast<long long>(std::floor(left - 60 * kResolution)),
                              static_cast<long long>(std::ceil(left + (1000 + 60) * kResolution)));
  };
  constexpr int kSteps = 40;
  // A recording of a second at every even second from the first day's start: as many as overlap the
  // last query.
  const Timeline::Interval last = query(kSteps);
  const auto recordings = static_cast<std::size_t>((last.upper() - kFirst + 1) / 2 - (last.lower() - kFirst + 1) / 2);
  struct Row {
    const char* name;
    int mask;
    std::size_t drawn;
  };
  for (const Row& row : {Row{"every kind", Timeline::kAllKinds, recordings},
                         Row{"people alone", (1 << Timeline::kHuman) | (1 << Timeline::kOffline), 0}}) {
    SCOPED_TRACE(row.name);
    (void)store->getActivities(query(0), row.mask);
    std::size_t drawn = 0;
    const auto processorBefore = threadProcessorTime();
    for (int pixel = 1; pixel <= kSteps; ++pixel) {
      drawn = store->getActivities(query(pixel), row.mask).size();
    }
    const auto processor = threadProcessorTime() - processorBefore;

    EXPECT_EQ(drawn, row.drawn);
    EXPECT_LT(processor, mainThreadBudget(250)) << kSteps << " steps took " << processor.count() << " ms";
  }
}

// The same timeline sent again as a merging one while a view keeps an hour of it: the change spans
// the three days, but only the hour kept is built again, the same 1,860 items.
TEST_F(ArchiveOverTheClient, ATimelineRepeatedAsAMergingOneRebuildsOnlyTheKeptHour) {
  const auto days = [&](const char* merging) {
    const std::vector<std::string> messages = Driftwing::test::hostileInputs(
        "days-timeline", {std::to_string(kFirst), std::to_string(kLast), std::to_string(*videoTag), merging});
    EXPECT_EQ(messages.size(), 1U);
    return messages.front();
  };
  const Timeline::Interval onScreen(kArchiveDay + 43'200 - 60, kArchiveDay + 46'800 + 60);
  channel->receive(days("0"));
  ASSERT_TRUE(idleUntil([&] { return boost::icl::contains(store->getIFrames(), kLast); }));
  const Timeline::TimelineItems before = store->getActivities(onScreen, store->filterMask());
  bool changed = false;
  QObject::connect(store.get(), &ArchiveStore::timelineUpdated, [&] { changed = true; });
  channel->receive(days("2"));
  ASSERT_TRUE(idleUntil([&] { return changed; }));
  const auto processorBefore = threadProcessorTime();
  const Timeline::TimelineItems after = store->getActivities(onScreen, store->filterMask());
  const auto processor = threadProcessorTime() - processorBefore;

  EXPECT_EQ(before.size(), 1'860U);
  EXPECT_EQ(after, before);
  EXPECT_LT(processor, mainThreadBudget(50)) << "drawing the hour took " << processor.count() << " ms";
}

// A merging timeline of the same three days after the replacing one, its key frames in the other's
// gaps: the two arrive in order on the main thread and join into one recording over the whole range.
TEST_F(ArchiveOverTheClient, AMergingTimelineAfterAReplacingOneIsJoinedIn) {
  const auto days = [&](const char* merging) {
    const std::vector<std::string> messages = Driftwing::test::hostileInputs(
        "days-timeline", {std::to_string(kFirst), std::to_string(kLast), std::to_string(*videoTag), merging});
    EXPECT_EQ(messages.size(), 1U);
    return messages.front();
  };
  const auto processorBefore = threadProcessorTime();
  channel->receive(days("0"));
  channel->receive(days("1"));
  ASSERT_TRUE(idleUntil([&] { return boost::icl::contains(store->getIFrames(), kLast - 1); }));
  const auto processor = threadProcessorTime() - processorBefore;

  const auto& keyFrames = store->getIFrames();
  EXPECT_EQ(keyFrames.iterative_size(), 1U);
  EXPECT_TRUE(boost::icl::contains(keyFrames, Timeline::Interval(kFirst, kLast + 1)));
  const auto records = store->getActivities(Timeline::Interval(0, Timeline::kTimelineEnd), 1 << Timeline::kPermanentRecord);
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records.front().first, Timeline::Interval(kFirst, kLast + 1));
  EXPECT_LT(processor, mainThreadBudget(1000));
}

// The same timeline on the thumbnail stream: the seconds a preview may be asked for are built off
// the main thread too.
TEST_F(ArchiveOverTheClient, AThumbnailTimelineFillingTheAskedDaysIsBuiltOffTheMainThread) {
  const std::vector<std::string> messages = Driftwing::test::hostileInputs(
      "days-timeline", {std::to_string(kFirst), std::to_string(kLast), std::to_string(*thumbnailTag)});
  ASSERT_EQ(messages.size(), 1U);
  ThumbnailStore* thumbnails = store->thumbnailStore();
  ASSERT_NE(thumbnails, nullptr);
  const auto processorBefore = threadProcessorTime();
  channel->receive(messages[0]);
  ASSERT_TRUE(idleUntil([&] { return thumbnails->calculateRequestTime(kLast) == kLast; }));
  const auto processor = threadProcessorTime() - processorBefore;

  // Every other second may be asked for: between two, the nearer one (the earlier on a tie).
  EXPECT_EQ(thumbnails->calculateRequestTime(kFirst), kFirst);
  EXPECT_EQ(thumbnails->calculateRequestTime(kFirst + 1), kFirst);
  EXPECT_EQ(thumbnails->calculateRequestTime(kLast + 1), std::nullopt);
  EXPECT_LT(processor, mainThreadBudget(250));
}

// Ten messages of 100,000 activities each, all after the asked days: the client drops them with one
// line a message, so no batch reaches the store, which keeps nothing, and the main thread does
// nothing for them.
TEST_F(ArchiveOverTheClient, ActivitiesAfterTheAskedDaysAreNotKept) {
  const std::vector<std::string> messages = Driftwing::test::hostileInputs(
      "activities-after-the-request",
      {"10", "100000", std::to_string(kLast + 2), std::to_string(*activityTag)});
  ASSERT_EQ(messages.size(), 10U);
  const std::string dropped = "100000 activities outside the requested " + std::to_string(kFirst) + " to " +
                              std::to_string(kLast) + " dropped";
  test::QtMessageCapture capture;
  malloc_trim(0);
  const std::size_t before = heapInUse();
  const auto processorBefore = threadProcessorTime();
  for (const std::string& message : messages) {
    channel->receive(message);
  }
  // Until the client has dropped all ten, or the store has taken all ten in.
  const auto batchesTaken = [&] {
    return std::ranges::count_if(capture.messages(),
                                 [](const auto& message) { return message.text.startsWith("Activity batch"); });
  };
  ASSERT_TRUE(idleUntil([&] { return occurrences(harness.logText(), dropped) == 10 || batchesTaken() == 10; }))
      << occurrences(harness.logText(), dropped) << " dropped, " << batchesTaken() << " taken; the log ends "
      << harness.logText().substr(harness.logText().size() - std::min<std::size_t>(harness.logText().size(), 6000));
  // Anything posted for them has run once a turn of the loop passed.
  bool turned = false;
  QTimer::singleShot(0, [&] { turned = true; });
  ASSERT_TRUE(idleUntil([&] { return turned; }));
  const auto processor = threadProcessorTime() - processorBefore;
  // The client frees a message once it has logged its drop, on its own thread: the heap is read
  // when it has settled under the bound, which a store that kept the activities never reaches.
  std::size_t after = 0;
  const bool settled = idleUntil([&] {
    malloc_trim(0);
    after = heapInUse();
    return (after > before ? after - before : 0) < (16U << 20);
  });

  EXPECT_EQ(batchesTaken(), 0);
  EXPECT_TRUE(settled) << "the heap grew by " << (after - before) << " bytes";
  EXPECT_LT(processor, mainThreadBudget(250));
}

}  // namespace
}  // namespace desktop::videowall
