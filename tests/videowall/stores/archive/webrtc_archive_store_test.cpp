/*
 * Drives the archive store against fake streams and checks the commands, requests, signals and
 * state that come out of it. A test builds a store, starts it so that its streams appear in
 * driftwing, fires timelines, statuses or frames through those streams, and calls settle before
 * looking at the result, since the store takes records in through the event loop. Tests of
 * playback begin from startLoaded, which leaves the store loaded and paused at noon with an empty
 * command list. Timestamps on the store's side are seconds, while the positions sent to and from a
 * stream are milliseconds, hence the factors of 1000.
 */
#include "videowall/stores/archive/webrtc_archive_store.h"

#include "archive_test_stream.h"
#include "fake_simultaneous_playback.h"
#include "settle.h"
#include "videowall/stores/archive/thumbnail_store.h"
#include "videowall/stores/gui_application.h"
#include "videowall/support/fake_user_settings_service.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace desktop::videowall {
namespace {

using test::ArchiveTestDriftwing;
using test::ArchiveTestStream;
using test::FakeSimultaneousPlayback;
using test::settle;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

using Interval = Timeline::Interval;

// 2024-05-01 00:00:00 UTC.
constexpr long long kDay = 1714521600;

// The frame holds no picture: the tests tell frames apart by pointer alone. The deleter frees it
// when the last holder lets go, on whichever thread that happens.
Orvo::Driftwing::FramePointer makeFrame() {
  return Orvo::Driftwing::FramePointer(av_frame_alloc(), [](AVFrame* frame) { av_frame_free(&frame); });
}

// Per-second bytes from the start of the day: recorded runs, key frames and audio seconds.
Orvo::Driftwing::Timeline videoTimeline(uint32_t requestId, int32_t type, long long from, std::vector<uint8_t> seconds) {
  Orvo::Driftwing::Timeline timeline;
  timeline.requestId = requestId;
  // Type 2 replaces what the store holds, type 1 merges into it.
  timeline.updateType = type;
  timeline.from = from;
  // The end is exclusive and has to be worked out before seconds is moved from: two bytes from
  // kDay + 10 give an end of kDay + 12, and no bytes give an end equal to from.
  timeline.to = from + static_cast<long long>(seconds.size());
  timeline.seconds = std::move(seconds);
  return timeline;
}

// Recorded [first, last) with a key frame every `every` seconds from first.
std::vector<uint8_t> recorded(int length, int first, int last, int every) {
  // Zero means not recorded, so everything outside [first, last) is a gap. The run has to fit
  // within length, and every must not be zero.
  std::vector<uint8_t> bytes(static_cast<std::size_t>(length), 0);
  for (int i = first; i < last; ++i) {
    // Bit 0 marks a recorded second and bit 7 a key frame. With first 43000 and every 4, seconds
    // 43000, 43004, 43008 and so on get 0x81 and those between get 0x01.
    bytes[static_cast<std::size_t>(i)] = (i - first) % every == 0 ? 0x81 : 0x01;
  }
  return bytes;
}

// Holds the fakes and at most one store at a time. The helpers follow the order a session takes:
// create the store, start it, answer its timelines, then feed it statuses.
class WebRtcArchiveStoreTest : public ::testing::Test {
protected:
  // The new store is built before the old one is destroyed, and a reference returned by an earlier
  // call dangles afterwards. The streams of the old store stay listed in driftwing until a test
  // clears them.
  WebRtcArchiveStore& makeStore(QSourceId id = {"space", "edge", "channel"}) {
    store = std::make_unique<WebRtcArchiveStore>(&root, id, true, service, driftwing);
    store->setUniquePlayerId("p1");
    return *store;
  }

  // Started on the fixture day with the cursor at noon; both timelines answered.
  WebRtcArchiveStore& startLoaded(std::vector<uint8_t> seconds) {
    WebRtcArchiveStore& s = makeStore();
    // QSizeF serves as a pair of timestamps here, the start as its width and the end as its
    // height.
    s.setVisibleRange(QSizeF(kDay, kDay + 86400));
    s.start({QDateTime::fromSecsSinceEpoch(kDay, QTimeZone::UTC), kDay + 43200.0, std::nullopt}, false);
    // The timeline must carry the number of the request it answers, or the store ignores it.
    av()->fireTimeline(videoTimeline(av()->created.requestId, 2, kDay, std::move(seconds)));
    // An activity timeline without seconds tells the store that there are no activities to fetch.
    // Loading can then end without a playRange and without any activity batch.
    activity()->fireTimeline(videoTimeline(activity()->created.requestId, 2, kDay, {}));
    settle();
    // Loading ends with a seek to the cursor. Dropping it here lets tests compare the whole
    // command list with just what their own steps caused.
    av()->clearCommands();
    return s;
  }

  // The stream is looked up by the prefix of its id on every call, as the rest of the id differs
  // from store to store.
  std::shared_ptr<ArchiveTestStream> av() const { return driftwing.stream("archive-av-"); }
  std::shared_ptr<ArchiveTestStream> activity() const { return driftwing.stream("archive-activity-"); }
  std::shared_ptr<ArchiveTestStream> thumbnails() const { return driftwing.stream("archive-thumbnail-"); }

  // Sends a status the store will accept, with the stream's present sync marker and the request
  // number the stream was created with. After a change that sends a new request that number is out
  // of date. State 1 reports an edge that is playing.
  void status(long long positionMs, int32_t state) {
    av()->fireStatus({positionMs, state, av()->syncMarker(), av()->created.requestId + 0});
    settle();
  }

  test::FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  AbstractStore root{context};
  FakeSimultaneousPlayback service{nullptr};
  ArchiveTestDriftwing driftwing{nullptr};
  // Declared last so that it is destroyed first, while the root, the playback service and the
  // streaming fake it was given still exist.
  std::unique_ptr<WebRtcArchiveStore> store;
};

// The start time is 5000 s into the day, 01:23:20, yet the request runs from kDay - 86400 to kDay
// + 2 * 86400: the time is taken back to the start of its day, and a day is added on either side.
TEST_F(WebRtcArchiveStoreTest, StartOpensTheThreeStreamsOverTheDaysAroundTheDay) {
  WebRtcArchiveStore& s = makeStore();
  s.setQuality("HQ");
  s.setHasObjectDetection(true);
  s.start({QDateTime::fromSecsSinceEpoch(kDay + 5000, QTimeZone::UTC), std::nullopt, std::nullopt}, false);
  ASSERT_EQ(driftwing.streams.size(), 3U);
  // The three streams share the store's own number; signalling never carries the store's address.
  const std::string avId = driftwing.streams[0]->created.id;
  ASSERT_TRUE(avId.starts_with("archive-av-"));
  const std::string key = avId.substr(std::string("archive-av-").size());
  ASSERT_FALSE(key.empty());
  EXPECT_TRUE(std::ranges::all_of(key, [](char c) { return c >= '0' && c <= '9'; })) << key;
  EXPECT_NE(key, QString::number(reinterpret_cast<quintptr>(&s)).toStdString());
  struct Expected {
    std::string key;
    uint32_t metadata;
    bool video;
  };
  // Listed in the order the store opens its streams, as the loop pairs the entries with
  // driftwing.streams by index.
  const std::vector<Expected> expected{{"archive-av-" + key, 4, true},
                                       {"archive-thumbnail-" + key, 1, false},
                                       {"archive-activity-" + key, 2, false}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& request = driftwing.streams[i]->created;
    EXPECT_EQ(request.id, expected[i].key);
    EXPECT_EQ(request.metadata, expected[i].metadata);
    EXPECT_EQ(request.video, expected[i].video);
    EXPECT_EQ(request.requestId, 1U);
    EXPECT_EQ(request.streamType, 1);
    EXPECT_EQ(request.spaceId, "space");
    EXPECT_EQ(request.videoEdgeId, "edge");
    EXPECT_EQ(request.channelId, "channel");
    EXPECT_EQ(request.archiveFrom, kDay - 86400);
    EXPECT_EQ(request.archiveTo, kDay + 2 * 86400);
    EXPECT_EQ(request.positionUpdateInterval, 250);
    EXPECT_EQ(request.numericId, 65535);
    EXPECT_FALSE(request.live);
  }
  EXPECT_EQ(s.loadingRange(), QSizeF(kDay - 86400, kDay + 2 * 86400));
  EXPECT_EQ(s.range(), s.loadingRange());
  EXPECT_TRUE(s.isLoading());
  EXPECT_EQ(s.initialTimelineLeftTimestamp(), static_cast<double>(kDay));
  EXPECT_EQ(s.currentTimelineLeftTimestamp(), static_cast<double>(kDay));
  EXPECT_NE(s.thumbnailStore(), nullptr);

  // Another store's streams have keys of their own.
  WebRtcArchiveStore& other = makeStore();
  other.start({QDateTime::fromSecsSinceEpoch(kDay + 5000, QTimeZone::UTC), std::nullopt, std::nullopt}, false);
  ASSERT_EQ(driftwing.streams.size(), 6U);
  // The first store's three streams are still in the list, so index 3 is the first stream of the
  // second store. avId is a copy and outlives the store it came from.
  EXPECT_NE(driftwing.streams[3]->created.id, avId);
}

// HQ and AQ lead to the same request, so changing between them sends nothing. LQ changes the
// stream type from 1 to 2 and goes out as request 2, which shows that the skipped change used up
// no number.
TEST_F(WebRtcArchiveStoreTest, AnUnchangedRequestIsNotSentAgain) {
  WebRtcArchiveStore& s = makeStore();
  s.setQuality("HQ");
  s.start({QDateTime::fromSecsSinceEpoch(kDay, QTimeZone::UTC), std::nullopt, std::nullopt}, false);
  s.setQuality("AQ");
  EXPECT_THAT(av()->updates(), IsEmpty());
  s.setQuality("LQ");
  ASSERT_EQ(av()->updates().size(), 1U);
  EXPECT_EQ(av()->updates()[0].requestId, 2U);
  EXPECT_EQ(av()->updates()[0].streamType, 2);
}

TEST_F(WebRtcArchiveStoreTest, MutingKeepsRequestedAudioInTheRequest) {
  WebRtcArchiveStore& s = makeStore();
  s.setHasAudio(true);
  s.setHasAccessToSound(true);
  s.start({QDateTime::fromSecsSinceEpoch(kDay, QTimeZone::UTC), std::nullopt, std::nullopt}, false);
  EXPECT_TRUE(av()->created.audio);
  // Muting goes to the stream as a command. The request keeps its audio, so no update is sent.
  s.setMuteAudio(true);
  EXPECT_THAT(av()->updates(), IsEmpty());
  EXPECT_THAT(av()->commands(), Contains("muteAudio true"));
}

// Audio exists and access is granted, just as in the test before. The mute set ahead of start is
// the one difference, and it keeps audio out of the first request.
TEST_F(WebRtcArchiveStoreTest, AStoreThatNeverRequestedAudioDoesNotAddItWhenMuted) {
  WebRtcArchiveStore& s = makeStore();
  s.setHasAudio(true);
  s.setMuteAudio(true);
  s.setHasAccessToSound(true);
  s.start({QDateTime::fromSecsSinceEpoch(kDay, QTimeZone::UTC), std::nullopt, std::nullopt}, false);
  EXPECT_FALSE(av()->created.audio);
}

TEST_F(WebRtcArchiveStoreTest, ReplaceThenMergeTimelines) {
  WebRtcArchiveStore& s = makeStore();
  s.start({QDateTime::fromSecsSinceEpoch(kDay, QTimeZone::UTC), std::nullopt, std::nullopt}, false);
  const uint32_t seq = av()->created.requestId;
  // Seconds 0 to 2 are recorded and join into [0, 3), second 3 is a gap, and second 4 stands alone
  // as [4, 5). 0x81 adds a key frame at second 0, and 0x03 adds audio at second 1.
  av()->fireTimeline(videoTimeline(seq, 2, kDay, {0x81, 0x03, 0x01, 0x00, 0x01}));
  settle();
  // A merge leaves the earlier intervals alone and adds [10, 12) with a key frame at 10.
  av()->fireTimeline(videoTimeline(seq, 1, kDay + 10, {0x81, 0x01}));
  settle();
  const auto items = s.getActivities(Interval(kDay, kDay + 100), 255);
  EXPECT_THAT(items, ElementsAre(std::make_pair(Interval(kDay, kDay + 3), Timeline::kPermanentRecord),
                                 std::make_pair(Interval(kDay + 4, kDay + 5), Timeline::kPermanentRecord),
                                 std::make_pair(Interval(kDay + 10, kDay + 12), Timeline::kPermanentRecord)));
  EXPECT_TRUE(boost::icl::contains(s.getIFrames(), kDay));
  EXPECT_TRUE(boost::icl::contains(s.getIFrames(), kDay + 10));
  EXPECT_TRUE(boost::icl::contains(s.getAudioFrames(), kDay + 1));
  // A replacement drops key frames and audio along with the recordings. The new second carries
  // neither mark, so both sets end up empty.
  av()->fireTimeline(videoTimeline(seq, 2, kDay + 50, {0x01}));
  settle();
  EXPECT_THAT(s.getActivities(Interval(kDay, kDay + 100), 255),
              ElementsAre(std::make_pair(Interval(kDay + 50, kDay + 51), Timeline::kPermanentRecord)));
  EXPECT_TRUE(s.getIFrames().empty());
  EXPECT_TRUE(s.getAudioFrames().empty());
}

// Bits 7 and 1 mark a second whether or not bit 0 says it is recorded.
TEST_F(WebRtcArchiveStoreTest, KeyFrameAndAudioMarksDoNotNeedARecordedSecond) {
  WebRtcArchiveStore& s = makeStore();
  s.start({QDateTime::fromSecsSinceEpoch(kDay, QTimeZone::UTC), std::nullopt, std::nullopt}, false);
  // Second by second: a key frame, audio, both, nothing, then a recorded second with both marks.
  // The last byte, 0x7C, sets bits 2 to 6 and marks nothing.
  av()->fireTimeline(videoTimeline(av()->created.requestId, 2, kDay, {0x80, 0x02, 0x82, 0x00, 0x83, 0x7C}));
  settle();
  EXPECT_THAT(s.getActivities(Interval(kDay, kDay + 100), 255),
              ElementsAre(std::make_pair(Interval(kDay + 4, kDay + 5), Timeline::kPermanentRecord)));
  Timeline::Container::IntervalSet keyFrames;
  keyFrames += Interval(kDay, kDay + 1);
  keyFrames += Interval(kDay + 2, kDay + 3);
  keyFrames += Interval(kDay + 4, kDay + 5);
  Timeline::Container::IntervalSet audio;
  // Audio at seconds 1 and 2 is adjacent and joins into one interval, while the key frames at 0, 2
  // and 4 stay apart.
  audio += Interval(kDay + 1, kDay + 3);
  audio += Interval(kDay + 4, kDay + 5);
  EXPECT_EQ(s.getIFrames(), keyFrames);
  EXPECT_EQ(s.getAudioFrames(), audio);
}

TEST_F(WebRtcArchiveStoreTest, RecordsOfAnOlderRequestChangeNothing) {
  WebRtcArchiveStore& s = makeStore();
  s.start({QDateTime::fromSecsSinceEpoch(kDay, QTimeZone::UTC), std::nullopt, std::nullopt}, false);
  s.setQuality("HQ");  // request 2
  av()->fireTimeline(videoTimeline(1, 2, kDay, {0x81}));
  // The batch number 7 matches neither request 1 nor request 2, so the person in it must not
  // appear.
  activity()->fireActivity({{{32, (kDay + 10) * 1000, 5000, true}}, 7});
  av()->fireQualityReport({1, 3});
  settle();
  EXPECT_TRUE(s.getActivities(Interval(kDay, kDay + 100), 255).empty());
  // The one update is the quality change itself: nothing fired after it led to a further request.
  EXPECT_EQ(av()->updates().size(), 1U);
}

TEST_F(WebRtcArchiveStoreTest, AnActivityTimelineWithoutSecondsMarksActivitiesLoaded) {
  WebRtcArchiveStore& s = startLoaded(recorded(200, 100, 200, 10));
  EXPECT_FALSE(s.isLoading());
  // With no seconds in the activity timeline there is nothing to play back, and the loading range
  // falls back to an empty (0, 0).
  EXPECT_THAT(activity()->commands(), Not(Contains(::testing::StartsWith("playRange"))));
  EXPECT_EQ(s.loadingRange(), QSizeF(0, 0));
}

TEST_F(WebRtcArchiveStoreTest, ActivitiesArriveAsBatchesOverTheLoadingRange) {
  WebRtcArchiveStore& s = makeStore();
  s.start({QDateTime::fromSecsSinceEpoch(kDay, QTimeZone::UTC), std::nullopt, std::nullopt}, false);
  av()->fireTimeline(videoTimeline(av()->created.requestId, 2, kDay, recorded(200, 0, 200, 10)));
  // A single marked second is enough for the store to ask for activities, and it asks for the
  // whole loading range rather than for that second.
  activity()->fireTimeline(videoTimeline(1, 2, kDay, {1}));
  settle();
  EXPECT_THAT(activity()->commands(), ElementsAre("playRange " + std::to_string((kDay - 86400) * 1000) + " " +
                                                  std::to_string((kDay + 2 * 86400) * 1000)));
  // A person ending at 150.5 s after lasting 20.2 s: [130, 151), shown with the store's buffers of
  // 5 s before and 4 s after.
  activity()->fireActivity({{{32, (kDay + 150) * 1000 + 500, 20200, true}}, 1});
  activity()->fireStatus({0, 2, 0, 1});
  settle();
  EXPECT_FALSE(s.isLoading());
  // 150.5 less 20.2 is 130.3. The start is rounded down to 130 and the end up to 151, then the
  // buffers widen the pair to 125 and 155.
  EXPECT_THAT(s.getActivities(Interval(kDay + 100, kDay + 200), 1 << Timeline::kHuman),
              Contains(std::make_pair(Interval(kDay + 125, kDay + 155), Timeline::kHuman)));
}

TEST_F(WebRtcArchiveStoreTest, LoadingEndsWithASeekToTheCursor) {
  startLoaded(recorded(86400, 43000, 44000, 4));
  settle();
  EXPECT_THAT(av()->commands(), IsEmpty());  // cleared after loading; the seek went before
  // Noon, second 43200, lies inside the recorded run, so the run becomes the current activity and
  // the cursor stays where start put it.
  EXPECT_EQ(store->getCurrentActivity()->interval, Interval(kDay + 43000, kDay + 44000));
  EXPECT_EQ(store->positionTimestamp(), kDay + 43200.0);
}

TEST_F(WebRtcArchiveStoreTest, OnlyTheNewestFrameIsDeliveredWithOneCallPending) {
  makeStore();
  store->start({QDateTime::fromSecsSinceEpoch(kDay, QTimeZone::UTC), std::nullopt, std::nullopt}, false);
  QSignalSpy frames(store.get(), &ArchiveStore::videoFrame);
  // Kept by the test so that the delivered frame can be compared with it by pointer.
  const auto last = makeFrame();
  av()->fireFrame(makeFrame());
  av()->fireFrame(makeFrame());
  // All three frames are fired before the event loop runs. One delivery is pending by then, and it
  // must hand over the frame that is newest when it runs.
  av()->fireFrame(last);
  settle();
  ASSERT_EQ(frames.size(), 1);
  EXPECT_EQ(frames[0][0].value<Orvo::Driftwing::FramePointer>(), last);
}

TEST_F(WebRtcArchiveStoreTest, FiguresArriveOnTheMainThread) {
  makeStore();
  store->start({QDateTime::fromSecsSinceEpoch(kDay, QTimeZone::UTC), std::nullopt, std::nullopt}, false);
  QThread* thread = nullptr;
  // A direct connection runs the lambda on the thread that emits the signal, which is what the
  // test wants to know. A queued one would run on the store's own thread and hide a signal sent
  // from elsewhere.
  QObject::connect(store.get(), &ArchiveStore::figuresData, store.get(), [&] { thread = QThread::currentThread(); },
                   Qt::DirectConnection);
  av()->fireFigures({});
  settle();
  EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST_F(WebRtcArchiveStoreTest, StatusesOfOldRequestsOrOldMarkersAreDropped) {
  WebRtcArchiveStore& s = startLoaded(recorded(86400, 43000, 44000, 4));
  av()->setSyncMarker(5);
  // Each of the first two statuses is wrong in one respect: this one has an old marker with the
  // right request, the next the right marker with another request's number. The third matches in
  // both and moves the position.
  av()->fireStatus({(kDay + 43300) * 1000, 2, 4, av()->created.requestId});
  av()->fireStatus({(kDay + 43300) * 1000, 2, 5, av()->created.requestId + 1});
  settle();
  EXPECT_EQ(s.positionTimestamp(), kDay + 43200.0);
  av()->fireStatus({(kDay + 43300) * 1000, 2, 5, av()->created.requestId});
  settle();
  EXPECT_EQ(s.positionTimestamp(), kDay + 43300.0);
}

TEST_F(WebRtcArchiveStoreTest, AnEdgePlayingWhileTheStoreIsPausedIsPausedAgain) {
  startLoaded(recorded(86400, 43000, 44000, 4));
  // The store is loaded but was never told to play, so an edge reporting that it plays is answered
  // with a pause.
  status((kDay + 43210) * 1000, 1);
  EXPECT_THAT(av()->commands(), ElementsAre("pause"));
}

TEST_F(WebRtcArchiveStoreTest, TogglePlayPlaysFromTheCursorOrSeeksOutOfAGap) {
  WebRtcArchiveStore& s = startLoaded(recorded(86400, 43000, 44000, 4));
  s.togglePlay();
  EXPECT_THAT(av()->commands(), ElementsAre("play 1.0"));
  s.togglePlay();
  av()->clearCommands();
  s.seek(kDay + 40000.0);  // a gap: no seek to the edge
  EXPECT_THAT(av()->commands(), IsEmpty());
  s.togglePlay();
  // The cursor at 40000 has no recording under it. The store goes to the start of the next one,
  // 43000, and the seek has to precede the play.
  EXPECT_THAT(av()->commands(), ElementsAre("seek " + std::to_string((kDay + 43000) * 1000), "play 1.0"));
}

TEST_F(WebRtcArchiveStoreTest, SeekIntoAGapWhilePlayingPausesWithoutSeekingTheEdge) {
  WebRtcArchiveStore& s = startLoaded(recorded(86400, 43000, 44000, 4));
  s.togglePlay();
  av()->clearCommands();
  s.seek(kDay + 50000.7);
  // There is nothing to show at the target, so the edge is just paused. The store still moves its
  // own position, cut down to the whole second.
  EXPECT_THAT(av()->commands(), ElementsAre("pause"));
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.positionTimestamp(), kDay + 50000.0);
}

TEST_F(WebRtcArchiveStoreTest, AdvancePositionLandsOnKeyFrames) {
  WebRtcArchiveStore& s = startLoaded(recorded(86400, 43200, 44000, 4));
  s.advancePosition(10);
  // The target 43210 lies between the key frames 43208 and 43212, and the earlier one is taken.
  EXPECT_EQ(s.positionTimestamp(), kDay + 43208.0);
  store.reset();
  // With the first store's streams gone, av() can find only those of the next store.
  driftwing.streams.clear();
  WebRtcArchiveStore& t = startLoaded(recorded(86400, 43200, 44000, 30));
  t.advancePosition(10);
  // With key frames 30 s apart the one before 43210 is 43200, where the cursor already stands.
  // Landing there would never move it, so the next one, 43230, is taken.
  EXPECT_EQ(t.positionTimestamp(), kDay + 43230.0);
}

TEST_F(WebRtcArchiveStoreTest, AdvanceFrameStepsThroughTheEdgeOrSeeksTheNextKeyFrame) {
  WebRtcArchiveStore& s = startLoaded(recorded(86400, 43000, 44000, 4));
  s.advanceFrame(true);
  // From a pause, one step is a play followed at once by a pause.
  EXPECT_THAT(av()->commands(), ElementsAre("play 1.0", "pause"));
  s.togglePlay();
  av()->clearCommands();
  s.advanceFrame(true);
  // While playing, the step is a seek instead. Key frames fall on 43000, 43004 and so on, so 43200
  // is one itself and the next is 43204.
  EXPECT_THAT(av()->commands(), ElementsAre("seek " + std::to_string((kDay + 43204) * 1000)));
}

// Every row gets a fresh, loaded store that is then put to sleep. The signal must carry the
// position the command aimed at and whether playing is wanted. The start row names no position, so
// the cursor's noon is expected.
TEST_F(WebRtcArchiveStoreTest, CommandsOnASleepingEdgeAskForOneWakeUp) {
  struct Case {
    const char* name;
    std::function<void(WebRtcArchiveStore&)> act;
    double position;
    bool play;
  };
  const std::vector<Case> cases{
      {"seek", [](WebRtcArchiveStore& s) { s.seek(kDay + 43500.0); }, kDay + 43500.0, false},
      {"play", [](WebRtcArchiveStore& s) { s.play(); }, kDay + 43200.0, true},
      {"togglePlay", [](WebRtcArchiveStore& s) { s.togglePlay(); }, kDay + 43200.0, true},
      {"start",
       [](WebRtcArchiveStore& s) { s.start({QDateTime::fromSecsSinceEpoch(kDay, QTimeZone::UTC), {}, {}}, true); },
       kDay + 43200.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store.reset();
    driftwing.streams.clear();
    WebRtcArchiveStore& s = startLoaded(recorded(86400, 43000, 44000, 4));
    s.sleepEdge();
    const std::size_t streams = driftwing.streams.size();
    QSignalSpy wake(&s, &ArchiveStore::requestEdgeWakeUp);
    c.act(s);
    // The repeated command finds a wake-up already asked for and must not ask again.
    c.act(s);
    ASSERT_EQ(wake.size(), 1);
    const auto time = wake[0][0].value<ArchiveStore::InitialTime>();
    EXPECT_EQ(time.positionTimestamp, c.position);
    EXPECT_EQ(wake[0][1].toBool(), c.play);
    // While the edge sleeps no stream may be opened, not even by start.
    EXPECT_EQ(driftwing.streams.size(), streams);
  }
}

TEST_F(WebRtcArchiveStoreTest, PlaybackStopsAtThePlayingIntervalEndAndRestartsAtItsStart) {
  WebRtcArchiveStore& s = startLoaded(recorded(86400, 43000, 44000, 4));
  s.setPlayingInterval(Interval(kDay + 43100, kDay + 43300));
  s.togglePlay();  // the cursor lies inside the interval and in a recording: plays from there
  EXPECT_THAT(av()->commands(), ElementsAre("play 1.0"));
  av()->clearCommands();
  // The recording goes on to 44000, so it is the end of the playing interval, not a gap, that
  // stops playback here.
  status((kDay + 43300) * 1000, 1);
  EXPECT_THAT(av()->commands(), ElementsAre("pause"));
  EXPECT_EQ(s.positionTimestamp(), kDay + 43300.0);
  av()->clearCommands();
  s.togglePlay();
  // The position at 43300 is recorded but lies past the interval, whose end is exclusive. Playback
  // therefore starts over from 43100.
  EXPECT_THAT(av()->commands(), ElementsAre("seek " + std::to_string((kDay + 43100) * 1000), "play 1.0"));
}

TEST_F(WebRtcArchiveStoreTest, SimultaneousPlaybackTakesTheCommands) {
  WebRtcArchiveStore& s = startLoaded(recorded(86400, 43000, 44000, 4));
  s.setIsSimultaneousPlaybackActive(true);
  // Calls made while switching the mode on are not part of the comparison.
  service.calls.clear();
  s.play();
  s.pause();
  s.seek(kDay + 43100.5);
  EXPECT_THAT(av()->commands(), IsEmpty());
  EXPECT_THAT(service.calls,
              ElementsAre("play 1", "pause", "seek " + std::to_string((kDay + 43100) * 1000)));
}

TEST_F(WebRtcArchiveStoreTest, TheSameDayOnlySeeks) {
  WebRtcArchiveStore& s = startLoaded(recorded(86400, 43000, 44000, 4));
  // Second 100 falls on the day already loaded, so the open streams are kept and just the given
  // position is sought.
  s.start({QDateTime::fromSecsSinceEpoch(kDay + 100, QTimeZone::UTC), kDay + 43100.0, std::nullopt}, false);
  EXPECT_EQ(driftwing.streams.size(), 3U);
  EXPECT_THAT(av()->commands(), ElementsAre("seek " + std::to_string((kDay + 43100) * 1000)));
}

TEST_F(WebRtcArchiveStoreTest, LosingTheConnectionEmptiesTheTimelineAndLoads) {
  WebRtcArchiveStore& s = startLoaded(recorded(86400, 43000, 44000, 4));
  // The state is changed before the event is fired, so that a store asking the stream while it
  // handles the event gets the matching answer.
  av()->setConnected(false);
  av()->fireConnection(false);
  settle();
  EXPECT_TRUE(s.isLoading());
  EXPECT_TRUE(s.getActivities(Interval(kDay, kDay + 86400), 255).empty());
  // The whole range has to be loaded again, where a finished load leaves (0, 0).
  EXPECT_EQ(s.loadingRange(), s.range());
}

TEST_F(WebRtcArchiveStoreTest, AnEmptySourceIdFailsTheCheckAndOpensNothing) {
  // One empty part of the three is enough to make the id unusable.
  WebRtcArchiveStore& s = makeStore({"space", "", "channel"});
  s.start({}, false);
  EXPECT_TRUE(driftwing.streams.empty());
}

TEST_F(WebRtcArchiveStoreTest, DeletingTheStoreWhileStreamsFireRunsClean) {
  makeStore();
  store->start({QDateTime::fromSecsSinceEpoch(kDay, QTimeZone::UTC), std::nullopt, std::nullopt}, false);
  // Holding the stream keeps it alive for the worker and for the checks after the store is gone.
  const auto stream = av();
  std::atomic<bool> stop = false;
  std::atomic<int> delivered = 0;
  std::thread worker([&] {
    while (!stop) {
      // The result tells whether a callback took the frame. It turns false once the store has
      // cleared its callbacks.
      if (stream->fireFrameHere(makeFrame())) {
        ++delivered;
      }
    }
  });
  // Waiting for 100 deliveries makes sure the worker is in full swing when the store is deleted.
  while (delivered < 100) {
    QCoreApplication::processEvents();
  }
  store.reset();
  // Runs whatever was posted before the deletion. None of it may touch the store any more, and the
  // worker is still firing meanwhile.
  settle();
  stop = true;
  worker.join();
  EXPECT_THAT(stream->commands(), Contains("nullifyCallbacks"));
  EXPECT_FALSE(stream->fireFrameHere(makeFrame()));
}

}  // namespace
}  // namespace desktop::videowall
