/*
 * Checks the archive store's own logic, without a server, by driving a test subclass built on fake
 * user settings, a fake playback service and fake companion stores. A test usually fills the
 * timeline and key frames by hand, sets a position, calls one operation, and then reads the
 * resulting state, the spied signals or the seeks, starts and calls that the subclass records
 * instead of moving the position. The shared fixture owns the store and its surroundings;
 * companion factories have to be registered before the code that creates those companions runs.
 * Switches read from the environment are set per test and put back afterwards.
 */
#include "videowall/stores/archive/base_archive_store.h"

#include "fake_companion_stores.h"
#include "fake_simultaneous_playback.h"
#include "test_archive_store.h"
#include "videowall/services/ai_reminder_service/source_id.h"
#include "videowall/stores/gui_application.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace desktop::videowall {
namespace {

using test::FakeAiReminderStore;
using test::FakeReportStore;
using test::FakeSimultaneousPlayback;
using test::TestArchiveStore;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const QSourceId kSource{"space", "edge", "channel"};

using Interval = Timeline::Interval;

// An environment variable for the length of one test.
class ScopedEnv {
public:
  // The old value and the set flag are taken in the initializers, before the body changes the
  // variable. A null value means the variable is to be absent during the test, which differs from
  // being set to an empty string.
  ScopedEnv(const char* name, const char* value) : _name(name), _old(qgetenv(name)), _wasSet(qEnvironmentVariableIsSet(name)) {
    if (value) {
      qputenv(name, value);
    } else {
      qunsetenv(name);
    }
  }
  // Undoes whatever the variable holds by now, including a value written by the code under test. A
  // local of this class ends before the fixture's store is destroyed, so the store's destructor
  // already sees the old environment.
  ~ScopedEnv() {
    if (_wasSet) {
      qputenv(_name, _old);
    } else {
      qunsetenv(_name);
    }
  }

private:
  // Only the pointer is kept and it is used again in the destructor, so the name must outlive the
  // object; string literals do.
  const char* _name;
  QByteArray _old;
  // qgetenv returns an empty array both for an unset and for an empty variable; this flag lets the
  // destructor tell them apart.
  bool _wasSet;
};

class BaseArchiveStoreTest : public ::testing::Test {
protected:
  // Call this before makeStore(false), since the reminder is requested while the store is being
  // constructed. Tests that leave it out get the "Failed to create store" path instead.
  void registerCompanions() {
    registerStoreFactory<AiReminderStore, SourceId>(*context, [this](AbstractStore* parent, SourceId id) {
      reminderSource = id;
      return new FakeAiReminderStore(parent);
    });
    // The type list is the key under which the store asks for a report, in this order. The fake
    // keeps just the position, interval and kind, which are the values the tests compare.
    registerStoreFactory<ReportStore, SourceId, QDateTime, long long, Interval, Timeline::Kind, bool, QString>(
        *context, [](AbstractStore* parent, SourceId, QDateTime, long long position, Interval interval,
                     Timeline::Kind kind, bool, QString) { return new FakeReportStore(parent, position, interval, kind); });
  }

  // The returned reference lives until the next makeStore call or store.reset(). The reminder is
  // disabled by default, so tests that register no factories do not start with a logged creation
  // failure.
  TestArchiveStore& makeStore(bool disableAiReminder = true) {
    store = std::make_unique<TestArchiveStore>(&root, kSource, disableAiReminder, service);
    return *store;
  }

  // Recordings [20, 40) and [100, 200); a person over the second, key frames at 30, 110, 150 and 190.
  TestArchiveStore& makeFixtureStore() {
    TestArchiveStore& s = makeStore();
    s.timeline().add(Interval(20, 40), Timeline::kPermanentRecord);
    s.timeline().add(Interval(100, 200), Timeline::kPermanentRecord);
    s.timeline().add(Interval(100, 200), Timeline::kHuman);
    // Each key frame takes one second of the timeline, for example [30, 31). The first recording
    // gets one and the second gets three, so the tests can tell a first, a middle and a last key
    // frame apart.
    for (const long long second : {30, 110, 150, 190}) {
      s.iFrames().add(Interval(second, second + 1));
    }
    s.setVisibleRange(QSizeF(0, 1000));
    // The intervals above went straight into the containers, so the revision is raised once by
    // hand after the last of them.
    s.bumpRevision();
    return s;
  }

  // The order of these members matters. They are destroyed in reverse, so the store goes before
  // the service, the root and the context it was built on.
  test::FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  AbstractStore root{context};
  FakeSimultaneousPlayback service{nullptr};
  std::unique_ptr<TestArchiveStore> store;
  // Written by the reminder factory, so a test can check which source the store asked for.
  SourceId reminderSource;
};

TEST_F(BaseArchiveStoreTest, NewStoreStartsFromTheDefaults) {
  ScopedEnv extended("VIDEOWALL_EXTENDED_PLAYBACK_SPEEDS", nullptr);
  TestArchiveStore& s = makeStore();
  // 255 has bits 0 to 7 set. The bit of a kind is 1 << kind, as the filter test further down uses
  // it.
  EXPECT_EQ(s.filterMask(), 255);
  EXPECT_EQ(s.getTimeZone(), QTimeZone(QTimeZone::UTC));
  EXPECT_EQ(s.timeZoneId(), "UTC");
  EXPECT_EQ(s.locale(), QLocale(QStringLiteral("en_EN")));
  EXPECT_EQ(s.getPlaySpeed(), 1.0);
  // Without a current activity the map still has its three keys, each with the text NONE, rather
  // than being empty.
  const QVariantMap none{{"type", "NONE"}, {"timestampBegin", "NONE"}, {"timestampEnd", "NONE"}};
  EXPECT_EQ(s.activity(), none);
  EXPECT_FALSE(s.canPlay());
  EXPECT_FALSE(s.canJumpToNextActivityBorder());
  EXPECT_FALSE(s.canJumpToPreviousActivityBorder());
  EXPECT_EQ(s.getSourceId(), kSource);
  EXPECT_EQ(s.aiReminderStore(), nullptr);
}

// An entry without the playingSpeed key gives an empty text instead of being dropped, so a
// malformed entry still makes the list comparison fail.
QStringList speedTexts(const QVariantList& list) {
  QStringList texts;
  for (const QVariant& entry : list) {
    texts.append(entry.toMap().value("playingSpeed").toString());
  }
  return texts;
}

// A null extended value runs the case with the variable unset.
struct SpeedCase {
  const char* name;
  const char* extended;
  bool cloud;
  bool mono;
  QStringList expected;
};

class SpeedListTest : public BaseArchiveStoreTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedListTest, ListsTheSpeedsOfTheSourceAndTheSwitch) {
  const SpeedCase& c = GetParam();
  ScopedEnv extended("VIDEOWALL_EXTENDED_PLAYBACK_SPEEDS", c.extended);
  TestArchiveStore& s = makeStore();
  s.setIsCloudArchive(c.cloud);
  s.setIsMonoChannel(c.mono);
  EXPECT_EQ(speedTexts(s.availablePlaybackSpeeds()), c.expected);
}

// A cloud source or a mono channel ends the list at 2.0x. The switch adds iframesOnly in front and
// 16.0x and 32.0x at the end, but only when spelled "True": with "true" the list is the same as
// with the variable unset.
INSTANTIATE_TEST_SUITE_P(
    Speeds, SpeedListTest,
    ::testing::Values(
        SpeedCase{"EdgeUnset", nullptr, false, false, {"0.5x", "1.0x", "1.5x", "2.0x", "4.0x", "8.0x"}},
        SpeedCase{"Cloud", nullptr, true, false, {"0.5x", "1.0x", "1.5x", "2.0x"}},
        SpeedCase{"Mono", nullptr, false, true, {"0.5x", "1.0x", "1.5x", "2.0x"}},
        SpeedCase{"Extended",
                  "True",
                  false,
                  false,
                  {"iframesOnly", "0.5x", "1.0x", "1.5x", "2.0x", "4.0x", "8.0x", "16.0x", "32.0x"}},
        SpeedCase{"LowerCaseIsOff", "true", false, false, {"0.5x", "1.0x", "1.5x", "2.0x", "4.0x", "8.0x"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ToggleCase {
  const char* name;
  const char* before;
  const char* after;
};

class ToggleSmartBufferTest : public BaseArchiveStoreTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ToggleSmartBufferTest, WritesTheSwitchBackAndRedraws) {
  // The toggle writes to the process environment, so this guard also keeps the result of one case
  // from leaking into the next.
  ScopedEnv smart("smartActivityBuffer", GetParam().before);
  TestArchiveStore& s = makeStore();
  QSignalSpy updated(&s, &ArchiveStore::timelineUpdated);
  s.toggleSmartBuffer();
  EXPECT_EQ(qgetenv("smartActivityBuffer"), GetParam().after);
  ASSERT_EQ(updated.size(), 1);
  // The signal carries the range to redraw. The switch is global to the timeline, so the range
  // runs from 0 to its end and not just over the visible part.
  EXPECT_EQ(updated[0][0].value<Interval>(), Interval(0, Timeline::kTimelineEnd));
}

// Anything but the exact text "True" counts as off. That is why "true" turns into "True" and not
// into "False".
INSTANTIATE_TEST_SUITE_P(Switch, ToggleSmartBufferTest,
                         ::testing::Values(ToggleCase{"Unset", nullptr, "True"}, ToggleCase{"LowerCase", "true", "True"},
                                           ToggleCase{"On", "True", "False"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseArchiveStoreTest, SetTimeZoneActsOnlyOnANewZone) {
  TestArchiveStore& s = makeStore();
  QSignalSpy changed(&s, &ArchiveStore::timeZoneChanged);
  // UTC is already the default zone, so this call must stay silent; the repeated Berlin call below
  // checks the same for a zone set earlier.
  s.setTimeZone("UTC");
  EXPECT_EQ(changed.size(), 0);
  s.setTimeZone("Europe/Berlin");
  EXPECT_EQ(changed.size(), 1);
  EXPECT_EQ(s.getTimeZone(), QTimeZone("Europe/Berlin"));
  s.setTimeZone("Europe/Berlin");
  EXPECT_EQ(changed.size(), 1);
}

// The endings start with a space, so an hour with an extra digit in front does not pass.
struct PositionCase {
  const char* name;
  bool amPm;
  const char* debug;
  const char* ending;
};

class PositionStringTest : public BaseArchiveStoreTest, public ::testing::WithParamInterface<PositionCase> {};

// 1700000000 is 2023-11-14 22:13:20 UTC.
TEST_P(PositionStringTest, FormatsThePositionInTheArchiveZone) {
  ScopedEnv debug("VIDEOWALL_DEBUG_TIMELINE", GetParam().debug);
  TestArchiveStore& s = makeStore();
  s.setUseAmPm(GetParam().amPm);
  // The fraction shows up as :123 in the debug formats only. A double of this size still resolves
  // less than a microsecond, so the milliseconds survive.
  s.setPositionTimestamp(1700000000.123);
  EXPECT_TRUE(s.positionString().endsWith(QString::fromUtf8(GetParam().ending))) << s.positionString().toStdString();
  // The expected date is formatted through the same locale instead of being written out, which
  // leaves the exact short format to Qt.
  EXPECT_TRUE(s.positionString().startsWith(QLocale("en_EN").toString(QDate(2023, 11, 14), QLocale::ShortFormat)));
}

INSTANTIATE_TEST_SUITE_P(Formats, PositionStringTest,
                         ::testing::Values(PositionCase{"TwentyFour", false, nullptr, " 22:13:20"},
                                           PositionCase{"AmPm", true, nullptr, " 10:13:20 PM"},
                                           PositionCase{"AmPmDebug", true, "True", " 10:13:20:123 PM"},
                                           PositionCase{"Debug", false, "True", " 22:13:20:123"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseArchiveStoreTest, PositionStringFollowsTheTimeZoneMap) {
  TestArchiveStore& s = makeStore();
  s.setPositionTimestamp(1700000000);
  // The entry starts at 1600000000, before the position, so its offset of 7200 s applies: 22:13:20
  // plus two hours is 00:13:20 on the next day. The position was set first, so the string has to
  // follow a later change of the map.
  s.setTimeZoneMapEntries({Orvo::Driftwing::Timezone{1600000000, 7200}});
  EXPECT_TRUE(s.positionString().endsWith(" 00:13:20")) << s.positionString().toStdString();
}

// Interval(0, 0) as the playing interval is empty, so it holds none of the candidates and
// restricts nothing.
struct SeekCase {
  const char* name;
  double timestamp;
  Interval playing;
  double expected;
};

class UserSeekTest : public BaseArchiveStoreTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(UserSeekTest, SnapsToPlayableSeconds) {
  TestArchiveStore& s = makeFixtureStore();
  s.setPlayingInterval(GetParam().playing);
  QSignalSpy occurred(&s, &ArchiveStore::userSeekOccurred);
  s.userSeek(GetParam().timestamp);
  // The signal is expected once in each case, also where the seek goes exactly to the requested
  // time.
  EXPECT_EQ(occurred.size(), 1);
  EXPECT_THAT(s.seeks, ElementsAre(GetParam().expected));
}

// Worked distances: 104.5 is 5.5 from key frame 110 but 74.5 from 30. From 60, key frame 30 is
// nearer (30 against 50), yet a playing interval [50, 120) holds only 110, so the seek goes
// forward. [50, 100) holds neither, and 60.5 keeps its fraction.
INSTANTIATE_TEST_SUITE_P(
    Fixture, UserSeekTest,
    ::testing::Values(
        // Key frames around t: the whole second.
        SeekCase{"InsideKeyFrames", 160.7, Interval(0, 0), 160.0},
        // Before the first key frame at 110; the previous activity's last key frame 30 is farther.
        SeekCase{"BeforeFirstKeyFrame", 104.5, Interval(0, 0), 110.0},
        // In the gap: 70 lies 40 from 30 and 40 from 110: forward unless backward is strictly nearer.
        SeekCase{"GapTie", 70.0, Interval(0, 0), 110.0},
        SeekCase{"GapNearerBackward", 60.0, Interval(0, 0), 30.0},
        // Inside the playing interval only candidates whose key frame lies inside it count.
        SeekCase{"GapInsidePlaying", 60.0, Interval(50, 120), 110.0},
        SeekCase{"GapInsidePlayingNoCandidate", 60.5, Interval(50, 100), 60.5},
        // After the last key frame of the activity.
        SeekCase{"AfterLastKeyFrame", 195.0, Interval(0, 0), 190.0}),
    [](const auto& info) { return std::string(info.param.name); });

// With no key frames the targets are the first and last seconds of the activities. Intervals
// exclude their end, so the last second of [20, 40) is 39, not 40.
TEST_F(BaseArchiveStoreTest, UserSeekWithoutKeyFramesSnapsToActivityEdgesOutsideThePlayingInterval) {
  TestArchiveStore& s = makeStore();
  s.timeline().add(Interval(20, 40), Timeline::kPermanentRecord);
  s.timeline().add(Interval(100, 200), Timeline::kPermanentRecord);
  s.setVisibleRange(QSizeF(0, 1000));
  s.userSeek(60.0);  // 39 is 21 away, 100 is 40 away
  s.userSeek(150.5);  // inside an activity, no key-frame data: exact
  s.setPlayingInterval(Interval(0, 500));
  s.userSeek(60.0);  // inside the playing interval: exact
  EXPECT_THAT(s.seeks, ElementsAre(39.0, 150.5, 60.0));
}

TEST_F(BaseArchiveStoreTest, UserSeekIntoAnOfflinePeriodIsExact) {
  TestArchiveStore& s = makeFixtureStore();
  // The offline period lies in the gap between the recordings. Without it, 65.25 would snap to key
  // frame 30, which is 35.25 away against 44.75 for 110.
  s.timeline().add(Interval(50, 80), Timeline::kOffline);
  s.userSeek(65.25);
  EXPECT_THAT(s.seeks, ElementsAre(65.25));
}

TEST_F(BaseArchiveStoreTest, UserSeekWithNoActivityAtAllIsExact) {
  TestArchiveStore& s = makeStore();
  s.userSeek(1234.5);
  EXPECT_THAT(s.seeks, ElementsAre(1234.5));
}

TEST_F(BaseArchiveStoreTest, BordersJumpBetweenKeyFramesOfActivities) {
  TestArchiveStore& s = makeFixtureStore();
  s.setPositionTimestamp(35.0);
  // The borders are the first and last key frames of an activity. From 35 the next is 110, which
  // opens the second recording; from 120 it is 190, which closes it, and 150 in between is passed
  // over.
  EXPECT_EQ(s.findNextActivityBorder(true), 110);
  EXPECT_EQ(s.findNextActivityBorder(false), 30);
  EXPECT_TRUE(s.canJumpToNextActivityBorder());
  QSignalSpy bounds(&s, &ArchiveStore::returnToBounds);
  s.jumpToNextActivityBorder();
  // A jump only records its seek here and does not move the position, so the test moves it by
  // hand.
  s.setPositionTimestamp(120.0);
  EXPECT_EQ(s.findNextActivityBorder(true), 190);
  s.setPositionTimestamp(195.0);
  EXPECT_EQ(s.findNextActivityBorder(true), Timeline::kTimelineEnd);
  EXPECT_FALSE(s.canJumpToNextActivityBorder());
  // kTimelineEnd stands for "no border". This jump therefore adds no seek, and over both jumps
  // returnToBounds fires once.
  s.jumpToNextActivityBorder();
  EXPECT_THAT(s.seeks, ElementsAre(110.0));
  EXPECT_EQ(bounds.size(), 1);
}

TEST_F(BaseArchiveStoreTest, WithoutKeyFramesThereAreNoBorders) {
  TestArchiveStore& s = makeStore();
  s.timeline().add(Interval(100, 200), Timeline::kPermanentRecord);
  s.setPositionTimestamp(150.0);
  EXPECT_EQ(s.findNextActivityBorder(true), Timeline::kTimelineEnd);
  // The backward search reports a missing border with the same end value as the forward search,
  // not with 0 or a negative number.
  EXPECT_EQ(s.findNextActivityBorder(false), Timeline::kTimelineEnd);
}

TEST_F(BaseArchiveStoreTest, CanPlayFollowsTheTimelineAndLoading) {
  TestArchiveStore& s = makeStore();
  s.setPositionTimestamp(150.0);
  EXPECT_FALSE(s.canPlay());
  s.timeline().add(Interval(100, 200), Timeline::kPermanentRecord);
  // canPlay depends on the timeline's content, which was changed directly, so the revision is
  // raised before it is read again.
  s.bumpRevision();
  EXPECT_TRUE(s.canPlay());
  s.setIsLoading(true);
  EXPECT_FALSE(s.canPlay());
}

TEST_F(BaseArchiveStoreTest, ChangingTheFilterReseeksUnlessSimultaneous) {
  TestArchiveStore& s = makeStore();
  s.setPositionTimestamp(150.7);
  // A new mask seeks again to the current position cut to the whole second, 150.7 to 150. The
  // second change happens in simultaneous mode and must add nothing to the recorded seeks.
  s.setFilterMask(1 << Timeline::kHuman);
  s.setIsSimultaneousPlaybackActive(true);
  s.setFilterMask(255);
  EXPECT_THAT(s.seeks, ElementsAre(150.0));
}

TEST_F(BaseArchiveStoreTest, MovesADayWithoutPositionAndPaused) {
  TestArchiveStore& s = makeStore();
  s.moveToNextDay();
  s.moveToPreviousDay();
  ASSERT_EQ(s.starts.size(), 2U);
  // The start carries no position, which is different from a position of 0; the store is left to
  // choose one within the day.
  EXPECT_FALSE(s.starts[0].positionTimestamp.has_value());
  EXPECT_THAT(s.startPlays, ElementsAre(false, false));
}

// A case with held equal to speed is one where holding has no effect; the test derives its later
// expectations from that.
struct HoldCase {
  const char* name;
  bool playing;
  const char* visibility;
  double speed;
  double held;
};

class PressAndHoldTest : public BaseArchiveStoreTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(PressAndHoldTest, DoublesSlowPlaybackWhileHeld) {
  const HoldCase& c = GetParam();
  TestArchiveStore& s = makeStore();
  s.setVisibility(c.visibility);
  s.setIsPlaying(c.playing);
  s.setPlaySpeed(c.speed);
  s.startPressAndHoldSpeedUp();
  EXPECT_EQ(s.getPlaySpeed(), c.held);
  // In the Expanded case the speed goes 1.0 to 2.0, ignores this 0.5 and returns to 1.0 on
  // release. In the other cases no hold is active, so 0.5 is taken at once and release leaves it
  // alone.
  s.setPlaySpeed(0.5);  // dropped while held
  EXPECT_EQ(s.getPlaySpeed(), c.held == c.speed ? 0.5 : c.held);
  s.finishPressAndHoldSpeedUp();
  EXPECT_EQ(s.getPlaySpeed(), c.held == c.speed ? 0.5 : c.speed);
}

// The hold needs a playing cell that is not windowed and a speed slow enough to double; each of
// the last three cases breaks one of these conditions.
INSTANTIATE_TEST_SUITE_P(Cases, PressAndHoldTest,
                         ::testing::Values(HoldCase{"Expanded", true, "expanded", 1.0, 2.0},
                                           HoldCase{"Fast", true, "expanded", 4.0, 4.0},
                                           HoldCase{"Windowed", true, "windowed", 1.0, 1.0},
                                           HoldCase{"Paused", false, "expanded", 1.0, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseArchiveStoreTest, HoldEndsWhenTheCellGoesBackToWindowed) {
  TestArchiveStore& s = makeStore();
  s.setVisibility("fullscreen");
  s.setIsPlaying(true);
  s.startPressAndHoldSpeedUp();
  EXPECT_EQ(s.getPlaySpeed(), 2.0);
  // Leaving the large view ends the hold by itself: the old speed is back without a call to
  // finishPressAndHoldSpeedUp.
  s.setVisibility("windowed");
  EXPECT_EQ(s.getPlaySpeed(), 1.0);
}

TEST_F(BaseArchiveStoreTest, SimultaneousModeTakesTheGroupSpeedsOnce) {
  ScopedEnv extended("VIDEOWALL_EXTENDED_PLAYBACK_SPEEDS", nullptr);
  TestArchiveStore& s = makeStore();
  s.setUniquePlayerId("p1");
  s.setPositionTimestamp(100.5);
  s.setStarted(true);
  // Set to true first, so that the false expected below can only come from entering simultaneous
  // mode.
  s.simultaneousOnlyIFramesPlayUpdate(true);
  service.speeds = {1.0, 2.0};
  service.speed = 2.0;
  QSignalSpy speedChanged(&s, &ArchiveStore::playSpeedChanged);
  s.simultaneousPlaybackActiveStatusUpdate(true);
  // The repeated activation must do nothing: the service calls and the speed signal below are
  // counted over both calls.
  s.simultaneousPlaybackActiveStatusUpdate(true);
  EXPECT_FALSE(s.getIFramesOnly());
  EXPECT_EQ(s.getPlaySpeed(), 2.0);
  EXPECT_EQ(speedTexts(s.availablePlaybackSpeeds()), (QStringList{"1.0x", "2.0x"}));
  // The service is given milliseconds, so the position 100.5 s arrives as 100500.
  EXPECT_THAT(service.calls, ElementsAre("configure p1 100500 paused", "loaded p1 true 100500"));
  EXPECT_EQ(speedChanged.size(), 1);
  // On leaving the mode the store takes the group's current speed, 1.5, and not the one it had
  // before joining, while the list of speeds becomes its own again.
  service.speed = 1.5;
  s.simultaneousPlaybackActiveStatusUpdate(false);
  EXPECT_EQ(speedTexts(s.availablePlaybackSpeeds()), (QStringList{"0.5x", "1.0x", "1.5x", "2.0x", "4.0x", "8.0x"}));
  EXPECT_EQ(s.getPlaySpeed(), 1.5);
}

TEST_F(BaseArchiveStoreTest, PositionUpdateOfALoadedPlayerIsSkippedWhenAsked) {
  TestArchiveStore& s = makeFixtureStore();
  QSignalSpy clear(&s, &ArchiveStore::clearFigures);
  // With the second argument true, a player that is not loading ignores the update, so the
  // position stays at 0. The first argument is in milliseconds, and the third sets animateCursor.
  s.simultaneousPositionUpdate(150000, true, false);
  EXPECT_EQ(s.positionTimestamp(), 0.0);
  s.simultaneousPositionUpdate(150500, false, false);
  EXPECT_EQ(s.positionTimestamp(), 150.5);
  ASSERT_TRUE(s.getCurrentActivity().has_value());
  // At 150 s a recording and a person cover the same interval; the person is reported as the
  // current activity.
  EXPECT_EQ(s.getCurrentActivity()->kind, Timeline::kHuman);
  EXPECT_EQ(s.activity().value("type"), "kHuman");
  EXPECT_EQ(clear.size(), 1);
  // 60 s falls into the gap between the recordings, so the current activity is cleared, but
  // clearFigures does not fire again.
  s.simultaneousPositionUpdate(60000, false, true);
  EXPECT_FALSE(s.getCurrentActivity().has_value());
  EXPECT_TRUE(s.animateCursor());
  EXPECT_EQ(clear.size(), 1);
}

TEST_F(BaseArchiveStoreTest, ReportPopupWithoutAFactoryLogsAndGoesOn) {
  TestArchiveStore& s = makeFixtureStore();
  // A current activity is needed here: without one the popup stays closed for that reason alone,
  // and the factory lookup would not be tested.
  s.simultaneousPositionUpdate(150000, false, false);
  test::QtMessageCapture capture;
  s.openReportPopup();
  EXPECT_EQ(s.reportStore(), nullptr);
  ASSERT_FALSE(capture.messages().empty());
  EXPECT_TRUE(capture.messages().front().text.startsWith("Failed to create store"));
}

TEST_F(BaseArchiveStoreTest, ReportPopupPausesAndOpensOnce) {
  registerCompanions();
  TestArchiveStore& s = makeFixtureStore();
  s.openReportPopup();  // no current activity
  EXPECT_EQ(s.reportStore(), nullptr);
  s.simultaneousPositionUpdate(150000, false, false);
  s.setIsPlaying(true);
  s.openReportPopup();
  auto* report = qobject_cast<FakeReportStore*>(s.reportStore());
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->parent(), &s);
  EXPECT_EQ(report->position, 150);
  EXPECT_EQ(report->interval, Interval(100, 200));
  EXPECT_EQ(report->kind, Timeline::kHuman);
  // Opening the report pauses a playing cell through one togglePlay call.
  EXPECT_THAT(s.calls, ElementsAre("togglePlay"));
  // A second request while a report is open keeps the existing object, so what the user has
  // entered there is not replaced.
  s.openReportPopup();
  EXPECT_EQ(s.reportStore(), report);
  s.closeReportPopup();
  EXPECT_EQ(s.reportStore(), nullptr);
}

TEST_F(BaseArchiveStoreTest, NegativeAnswerToTheReminderOpensANegativeReport) {
  registerCompanions();
  // The fixture recordings cannot be used here, because makeFixtureStore builds its store with the
  // reminder disabled; the timeline is filled by hand instead.
  TestArchiveStore& s = makeStore(false);
  s.timeline().add(Interval(100, 200), Timeline::kPermanentRecord);
  s.timeline().add(Interval(100, 200), Timeline::kHuman);
  auto* reminder = qobject_cast<FakeAiReminderStore*>(s.aiReminderStore());
  ASSERT_NE(reminder, nullptr);
  EXPECT_EQ(reminderSource, (SourceId{"space", "edge", "channel"}));
  s.setVisibility("expanded");
  EXPECT_EQ(reminder->visibility(), "expanded");
  s.simultaneousPositionUpdate(150000, false, false);
  // The answer false goes two ways: to the reminder as its confirmation, and into the report,
  // which opens as a negative one. The reminder is then removed from the store.
  s.openReportPopupAfterAiReminder(false);
  EXPECT_THAT(reminder->confirmations, ElementsAre(false));
  EXPECT_EQ(s.aiReminderStore(), nullptr);
  auto* report = qobject_cast<FakeReportStore*>(s.reportStore());
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->type, ReportType::Type::Negative);
}

TEST_F(BaseArchiveStoreTest, MissingReminderFactoryLeavesTheStoreWithoutOne) {
  // The capture has to exist before the store, since the failure is logged during construction.
  test::QtMessageCapture capture;
  TestArchiveStore& s = makeStore(false);
  EXPECT_EQ(s.aiReminderStore(), nullptr);
  ASSERT_FALSE(capture.messages().empty());
  EXPECT_TRUE(capture.messages().front().text.startsWith("Failed to create store"));
}

TEST_F(BaseArchiveStoreTest, DeletingAStoreTakesItsPointersBackFromTheService) {
  TestArchiveStore& s = makeStore();
  s.setUniquePlayerId("p1");
  // The player must be known to the service before the activity update, which hands it pointers to
  // the store's own timeline and key frames.
  service.addActivePlayer("p1", {});
  s.simultaneousActivityUpdate();
  EXPECT_NE(service.players["p1"].timeline, nullptr);
  EXPECT_NE(service.players["p1"].iFrames, nullptr);
  // The service outlives the store, so pointers left behind in its player entry would dangle; the
  // store's destruction has to set them to null.
  store.reset();
  EXPECT_EQ(service.players["p1"].timeline, nullptr);
  EXPECT_EQ(service.players["p1"].iFrames, nullptr);
}

TEST_F(BaseArchiveStoreTest, AWriteFromQmlRemovesABindingAndSignalsOnce) {
  TestArchiveStore& s = makeStore();
  QProperty<bool> source(true);
  s.bindableMuteAudio().setBinding([&] { return source.value(); });
  // The spy is created after the binding, so the change to true that the binding itself causes is
  // not counted.
  QSignalSpy muted(&s, &ArchiveStore::muteAudioChanged);
  QSignalSpy speed(&s, &ArchiveStore::playSpeedChanged);
  QQmlEngine engine;
  engine.rootContext()->setContextProperty("archive", &s);
  QQmlComponent component(&engine);
  component.setData("import QtQml\nQtObject { Component.onCompleted: { archive.muteAudio = false; "
                    "archive.muteAudio = false; archive.playSpeed = 2 } }\n",
                    QUrl(QStringLiteral("qrc:/test/write.qml")));
  // onCompleted runs inside create(), so the QML writes are done when it returns. The first write
  // of false drops the binding and signals; the second finds the value unchanged and stays silent.
  std::unique_ptr<QObject> object(component.create());
  ASSERT_TRUE(object) << component.errorString().toStdString();
  EXPECT_EQ(muted.size(), 1);
  EXPECT_FALSE(s.bindableMuteAudio().hasBinding());
  // Changing the source and back would bring muteAudio to true again if the binding had survived
  // the QML write.
  source = false;
  source = true;
  EXPECT_FALSE(s.muteAudio());
  ASSERT_EQ(speed.size(), 1);
  EXPECT_TRUE(speed[0].isEmpty());
  EXPECT_EQ(s.getPlaySpeed(), 2.0);
}

TEST(InitialTimeTest, ComparesFieldByField) {
  const QDateTime day(QDate(2024, 5, 1), QTime(0, 0), QTimeZone::UTC);
  EXPECT_EQ((ArchiveStore::InitialTime{day, std::nullopt, std::nullopt}),
            (ArchiveStore::InitialTime{day, std::nullopt, std::nullopt}));
  // A position of 0.0 and no position at all are different initial times and must not compare
  // equal.
  EXPECT_NE((ArchiveStore::InitialTime{day, 0.0, std::nullopt}),
            (ArchiveStore::InitialTime{day, std::nullopt, std::nullopt}));
  // QVariant compares custom types through their metatype, so the equality operator has to be
  // visible there as well.
  EXPECT_TRUE(QMetaType::fromType<ArchiveStore::InitialTime>().isEqualityComparable());
}

}  // namespace
}  // namespace desktop::videowall
