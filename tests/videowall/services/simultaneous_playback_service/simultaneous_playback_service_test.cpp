/*
 * Drives the simultaneous playback service through its public calls and checks which player leads,
 * which ones wait or stand in as placeholders, and what the shared timeline view shows. A fixture
 * feeds it recordings and a clock that moves only by hand, and turns seek, play, pause and
 * placeholder signals into short text lines whose order can be compared. The playback tests follow
 * one order: add players, mark their archives loaded, seek, play, then report positions, since
 * those reports trigger the change of leader and the gap handling. Positions are in milliseconds,
 * while timeline intervals and the view are in seconds.
 */
#include "videowall/services/simultaneous_playback_service/simultaneous_playback_service.h"

#include "videowall/support/spdlog_capture.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using Player = ISimultaneousPlaybackService::SimultaneousPlayer;
using Interval = Timeline::Interval;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// 2024-05-01 10:00:00 UTC in seconds.
constexpr long long kT = 1714557600;

// The service with a steady clock the test moves, per-player timelines, and a log of every signal
// that names a player, in order.
class ServiceTest : public ::testing::Test {
protected:
  // The slots run directly inside the emitting call because everything lives on one thread, so the
  // log order is the emission order. The speed that comes with a play signal is dropped, so log
  // lines for it carry only the id.
  ServiceTest() {
    QObject::connect(&service, &ISimultaneousPlaybackService::simultaneousSeek, &service,
                     [this](QString id, int64_t ms, bool ignore) { log(id, "seek", ms, ignore); });
    QObject::connect(&service, &ISimultaneousPlaybackService::simultaneousPlay, &service,
                     [this](QString id, double, bool) { log(id, "play"); });
    QObject::connect(&service, &ISimultaneousPlaybackService::simultaneousPause, &service,
                     [this](QString id) { log(id, "pause"); });
    QObject::connect(&service, &ISimultaneousPlaybackService::simultaneousDummyPlayerSet, &service,
                     [this](QString id) { log(id, "dummySet"); });
    QObject::connect(&service, &ISimultaneousPlaybackService::simultaneousDummyPlayerReset, &service,
                     [this](QString id) { log(id, "dummyReset"); });
  }

  // A negative ms means the signal has no position, and the flag is then not written either.
  // Positions are cut to whole seconds relative to kT: (kT + 20) * 1000 with the flag set for "b"
  // gives "b seek 20 ignore".
  void log(const QString& id, const char* what, int64_t ms = -1, bool flag = false) {
    std::string line = id.toStdString() + " " + what;
    if (ms >= 0) {
      line += " " + std::to_string(ms / 1000 - kT) + (flag ? " ignore" : "");
    }
    signals_.push_back(line);
  }

  // A player whose timeline records the given intervals (seconds relative to kT).
  void addPlayer(const QString& id, std::vector<std::pair<long long, long long>> recordings,
           ISimultaneousPlaybackService::ArchiveType type = ISimultaneousPlaybackService::kCloudArchive, std::set<double> speeds = {1.0}) {
    // The fixture owns the container and the service gets only a raw pointer to it. Calling this
    // twice for one id would destroy a container the service was already given, so use it once per
    // id.
    auto& timeline = timelines[id];
    timeline = std::make_unique<Timeline::Container>();
    for (const auto& [from, to] : recordings) {
      timeline->add(Interval(kT + from, kT + to), Timeline::kPermanentRecord);
    }
    Player player;
    player.archiveType = type;
    player.availableSpeeds = std::move(speeds);
    // The player is registered before its timeline is passed, because the timeline update finds
    // its player by id.
    service.addActivePlayer(id, player);
    service.updatePlayerActivityTimeline(id, timeline.get(), nullptr);
  }

  // Dereferences the lookup without a check, so the id must belong to a player that is currently
  // registered.
  ISimultaneousPlaybackService::PlayerType type(const QString& id) const { return service.player(id)->type; }

  // Declared before the service, whose clock callback reads it at each call. Unless a test adds to
  // it, no time passes between two calls.
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point(std::chrono::hours(1));
  SimultaneousPlaybackService service{nullptr, [this] { return now; }};
  std::map<QString, std::unique_ptr<Timeline::Container>> timelines;
  std::vector<std::string> signals_;
};

TEST_F(ServiceTest, TheSecondPlayerSwitchesTheModeOnAndTheLastRemovalResets) {
  QSignalSpy mode(&service, &ISimultaneousPlaybackService::syncAllPlayersSimultaneousPlaybackStatus);
  QSignalSpy changed(&service, &ISimultaneousPlaybackService::simultaneousPlayersChanged);
  addPlayer("a", {{0, 100}});
  EXPECT_FALSE(service.isPlaybackActive());
  // Adding an id that is already present does not announce a change: the count stays at the one
  // from the first add.
  service.addActivePlayer("a", Player{});
  EXPECT_EQ(changed.size(), 1);
  addPlayer("b", {{0, 100}});
  EXPECT_TRUE(service.isPlaybackActive());
  ASSERT_EQ(mode.size(), 1);
  EXPECT_TRUE(mode[0][0].toBool());
  service.configureSimultaneousService("a", kT * 1000, false);
  EXPECT_TRUE(service.isServiceConfigured());
  service.updateTimelineZoomValue(5);
  // Dropping from two players to one already ends the mode and clears the configuration. The view
  // and speed values are checked only after the last player has gone, when the zoom of 5 set above
  // is back to 1.
  service.removeActivePlayer("b");
  EXPECT_FALSE(service.isPlaybackActive());
  EXPECT_FALSE(service.isServiceConfigured());
  service.removeActivePlayer("a");
  EXPECT_EQ(service.getSimultaneousTimelineData().zoomValue, 1);
  EXPECT_EQ(service.getSimultaneousTimelineData().filterMask, 255);
  EXPECT_EQ(service.getSimultaneousTimelineData().leftTimestamp, -1.0);
  EXPECT_EQ(service.getAvailableVideoPlaybackSpeeds(), std::set<double>{1.0});
  EXPECT_FALSE(service.isArchivePlaying());
}

// The speeds two players offer, the set the group should then offer, and a requested speed with
// the one that should be in force afterwards.
struct SpeedCase {
  const char* name;
  std::set<double> first;
  std::set<double> second;
  std::set<double> group;
  double requested;
  double taken;
};

class SpeedTest : public ServiceTest, public ::testing::WithParamInterface<SpeedCase> {};

// A request is clamped to the range of the common set, not snapped to its members: with {1, 2}, 8
// becomes 2 but 1.5 stays 1.5. Sets with nothing in common fall back to {1}, so 4 becomes 1.
TEST_P(SpeedTest, IntersectsAndClamps) {
  const SpeedCase& c = GetParam();
  addPlayer("a", {}, ISimultaneousPlaybackService::kCloudArchive, c.first);
  addPlayer("b", {}, ISimultaneousPlaybackService::kCloudArchive, c.second);
  EXPECT_EQ(service.getAvailableVideoPlaybackSpeeds(), c.group);
  service.updatePlayingSpeed(c.requested);
  EXPECT_EQ(service.getPlayingSpeed(), c.taken);
}

INSTANTIATE_TEST_SUITE_P(Sets, SpeedTest,
                         ::testing::Values(SpeedCase{"Intersection", {0.5, 1, 2, 4}, {1, 2}, {1, 2}, 8, 2},
                                           SpeedCase{"InsideRange", {0.5, 1, 2, 4}, {1, 2}, {1, 2}, 1.5, 1.5},
                                           SpeedCase{"Disjoint", {0.5}, {2}, {1}, 4, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lone player offers only 1.0, yet 16 is accepted, because the limit to common speeds applies
// to a group. Asking for 16 again emits no change signal.
TEST_F(ServiceTest, WithoutTheModeSpeedsAreTakenAsAskedAndAppliedByThePlayer) {
  addPlayer("a", {});
  QSignalSpy standalone(&service, &ISimultaneousPlaybackService::setStandalonePlayerVideoPlaybackSpeed);
  service.updatePlayingSpeed(16);
  service.applyPlayingSpeed();
  EXPECT_EQ(service.getPlayingSpeed(), 16);
  ASSERT_EQ(standalone.size(), 1);
  QSignalSpy speed(&service, &ISimultaneousPlaybackService::simultaneousVideoPlaybackSpeedChanged);
  service.updatePlayingSpeed(16);
  EXPECT_EQ(speed.size(), 0);
}

TEST_F(ServiceTest, TheViewIsSharedAndTheCursorKeptVisibleAfterTheHoldOff) {
  addPlayer("a", {{0, 3000}});
  addPlayer("b", {{0, 3000}});
  QSignalSpy sync(&service, &ISimultaneousPlaybackService::syncTimelineView);
  service.updateTimelineLeftTimestamp(500);
  service.updateTimelineLeftTimestamp(500);
  EXPECT_EQ(sync.size(), 1);
  // The size serves as a pair: width is the start of the visible range and height its end. The
  // second call leaves a range 1000 seconds long, which the expected left edge below depends on.
  service.updateTimelineVisibleRange(QSizeF(0, 2000));
  service.updateTimelineVisibleRange(QSizeF(kT + 1000, kT + 2000));
  service.updateSimultaneousPlayerPosition("a", 0, true);  // not a true player yet: ignored
  for (const QString id : {"a", "b"}) {
    service.updatePlayerArchiveLoadedStatus(id, true, kT * 1000);
  }
  service.requestSimultaneousPlay(1.0);
  const int before = sync.size();
  now += std::chrono::seconds(1);
  // Either player may have been chosen as master, so the report is sent in the name of whichever
  // one is. The new left edge puts the cursor a tenth of the range in: 1950 - 1000 / 10 = 1850.
  service.updateSimultaneousPlayerPosition(service.player("a")->type == ISimultaneousPlaybackService::kSimultaneousMaster ? "a" : "b",
                                           (kT + 1950) * 1000, true);
  EXPECT_EQ(service.getSimultaneousTimelineData().leftTimestamp, kT + 1850.0);
  EXPECT_EQ(sync.size(), before + 1);
  // A user's change holds the automatic return off for five seconds.
  service.updateTimelineZoomValue(6);
  // Three seconds after the zoom change is still within the hold-off, so the left edge stays at
  // 1850 although the reported position moves on to 1990.
  now += std::chrono::seconds(3);
  service.updateSimultaneousPlayerPosition("a", (kT + 1990) * 1000, true);
  EXPECT_EQ(service.getSimultaneousTimelineData().leftTimestamp, kT + 1850.0);
}

TEST_F(ServiceTest, TheFurthestBehindTruePlayerLeads) {
  addPlayer("a", {{0, 100}});
  addPlayer("b", {{0, 100}});
  service.updatePlayerArchiveLoadedStatus("a", true, 0);
  service.updatePlayerArchiveLoadedStatus("b", true, 0);
  service.requestSimultaneousSeek((kT + 10) * 1000);
  service.requestSimultaneousPlay(1.0);
  service.updateSimultaneousPlayerPosition("a", (kT + 10) * 1000, true);
  // Being three seconds ahead is tolerated: "b" keeps playing and "a", at 10, sets the group
  // position.
  service.updateSimultaneousPlayerPosition("b", (kT + 13) * 1000, true);
  EXPECT_EQ(type("a"), ISimultaneousPlaybackService::kSimultaneousMaster);
  EXPECT_EQ(service.getSimultaneousPositionMsecs(), (kT + 10) * 1000);
  // The report from "a" is now one second old, which at speed 1.0 puts it near 11 seconds. So "b"
  // at 10.5 is the one further behind, even though 10.5 is more than the last value "a" reported.
  now += std::chrono::seconds(1);
  service.updateSimultaneousPlayerPosition("b", (kT + 10) * 1000 + 500, true);
  EXPECT_EQ(type("b"), ISimultaneousPlaybackService::kSimultaneousMaster);
  EXPECT_EQ(type("a"), ISimultaneousPlaybackService::kDefault);
}

TEST_F(ServiceTest, APlayerDriftingMoreThanFiveSecondsWaits) {
  addPlayer("a", {{0, 100}});
  addPlayer("b", {{0, 100}});
  service.updatePlayerArchiveLoadedStatus("a", true, 0);
  service.updatePlayerArchiveLoadedStatus("b", true, 0);
  service.requestSimultaneousSeek((kT + 10) * 1000);
  service.requestSimultaneousPlay(1.0);
  service.updateSimultaneousPlayerPosition("a", (kT + 10) * 1000, true);
  // The limit is exclusive: exactly 5000 ms ahead of "a" is still in step, and one millisecond
  // more makes "b" wait and pauses it. The clock stands still here, so "a" remains at 10.
  service.updateSimultaneousPlayerPosition("b", (kT + 15) * 1000, true);
  EXPECT_EQ(type("b"), ISimultaneousPlaybackService::kDefault);
  service.updateSimultaneousPlayerPosition("b", (kT + 15) * 1000 + 1, true);
  EXPECT_EQ(type("b"), ISimultaneousPlaybackService::kWaiting);
  EXPECT_THAT(signals_, Contains("b pause"));
}

TEST_F(ServiceTest, ASeekWithNothingPlayableMakesEveryPlayerAPlaceholderAndPauses) {
  addPlayer("a", {{0, 100}});
  addPlayer("b", {{200, 300}});
  service.updatePlayerArchiveLoadedStatus("a", true, 0);
  service.updatePlayerArchiveLoadedStatus("b", true, 0);
  service.requestSimultaneousSeek((kT + 10) * 1000);
  service.requestSimultaneousPlay(1.0);
  test::SpdlogCapture capture;
  signals_.clear();
  // Second 150 falls after the recording of "a" ends at 100 and before that of "b" starts at 200.
  // The placeholders still take over the requested position.
  service.requestSimultaneousSeek((kT + 150) * 1000);
  EXPECT_EQ(type("a"), ISimultaneousPlaybackService::kDummy);
  EXPECT_EQ(type("b"), ISimultaneousPlaybackService::kDummy);
  EXPECT_FALSE(service.isArchivePlaying());
  EXPECT_EQ(service.player("a")->positionMsecs, (kT + 150) * 1000);
}

// At second 10 the master runs out of recording until 50, and "b" has activity from 20, inside
// that gap. So "a" becomes a paused placeholder and "b" is released, sent to 20 and started as the
// new master.
TEST_F(ServiceTest, AMasterAtAGapHandsOverToAWaitingPlayerWithActivityInIt) {
  addPlayer("a", {{0, 10}, {50, 60}});
  addPlayer("b", {{20, 30}});
  service.updatePlayerArchiveLoadedStatus("a", true, 0);
  service.updatePlayerArchiveLoadedStatus("b", true, 0);
  service.requestSimultaneousSeek((kT + 5) * 1000);
  service.requestSimultaneousPlay(1.0);
  EXPECT_EQ(type("a"), ISimultaneousPlaybackService::kSimultaneousMaster);
  EXPECT_EQ(type("b"), ISimultaneousPlaybackService::kDummy);
  // The match below covers the whole log, so the signals from the setup have to be dropped first.
  signals_.clear();
  service.updateSimultaneousPlayerPosition("a", (kT + 10) * 1000, true);
  EXPECT_EQ(type("a"), ISimultaneousPlaybackService::kDummy);
  EXPECT_EQ(type("b"), ISimultaneousPlaybackService::kSimultaneousMaster);
  EXPECT_THAT(signals_, ElementsAre("a dummySet", "a pause", "b dummyReset", "b seek 20 ignore", "b play"));
}

// The gap of "a" runs from 10 to 50 and "b" starts only at 100, so nobody has anything to show in
// between. The master keeps its role and receives a single seek to 50, without the ignore mark.
TEST_F(ServiceTest, WithoutMissedActivityTheMasterJumpsTheGap) {
  addPlayer("a", {{0, 10}, {50, 60}});
  addPlayer("b", {{100, 130}});
  service.updatePlayerArchiveLoadedStatus("a", true, 0);
  service.updatePlayerArchiveLoadedStatus("b", true, 0);
  service.requestSimultaneousSeek((kT + 5) * 1000);
  service.requestSimultaneousPlay(1.0);
  signals_.clear();
  service.updateSimultaneousPlayerPosition("a", (kT + 10) * 1000, true);
  EXPECT_EQ(type("a"), ISimultaneousPlaybackService::kSimultaneousMaster);
  EXPECT_THAT(signals_, ElementsAre("a seek 50"));
}

// After second 10 "a" has no later recording to jump to. Playback stops there, even though "b"
// still has material from 100 on.
TEST_F(ServiceTest, TheLastMasterAtTheEndPausesTheGroup) {
  addPlayer("a", {{0, 10}});
  addPlayer("b", {{100, 130}});
  service.updatePlayerArchiveLoadedStatus("a", true, 0);
  service.updatePlayerArchiveLoadedStatus("b", true, 0);
  service.requestSimultaneousSeek((kT + 5) * 1000);
  service.requestSimultaneousPlay(1.0);
  test::SpdlogCapture capture;
  service.updateSimultaneousPlayerPosition("a", (kT + 10) * 1000, true);
  EXPECT_FALSE(service.isArchivePlaying());
  EXPECT_EQ(type("a"), ISimultaneousPlaybackService::kDummy);
}

TEST_F(ServiceTest, ACalendarJumpPutsTheMomentATenthFromTheLeftEdge) {
  addPlayer("a", {{0, 10}});
  addPlayer("b", {{0, 10}});
  service.updateTimelineVisibleRange(QSizeF(1000, 2000));
  QSignalSpy jump(&service, &ISimultaneousPlaybackService::simultaneousCalendarJump);
  // Only the length of the visible range matters: a tenth of 1000 seconds is 100, so the left edge
  // lands at kT - 95, before the first recording.
  service.requestSimultaneousCalendarJump((kT + 5) * 1000);
  EXPECT_EQ(service.getSimultaneousTimelineData().leftTimestamp, kT + 5 - 100.0);
  EXPECT_EQ(jump.size(), 1);
}

TEST_F(ServiceTest, AStepLandsOnTheNextPlayableSecond) {
  addPlayer("a", {{0, 10}, {30, 40}});
  addPlayer("b", {{0, 10}});
  service.updatePlayerArchiveLoadedStatus("a", true, 0);
  service.updatePlayerArchiveLoadedStatus("b", true, 0);
  service.requestSimultaneousSeek((kT + 5) * 1000);
  // From 5 the step aims at 15, where neither player has a recording, so it moves on to 30, where
  // "a" resumes.
  service.advancePosition(10000);
  EXPECT_EQ(service.getSimultaneousPositionMsecs(), (kT + 30) * 1000);
  service.requestSimultaneousSeek((kT + 0) * 1000);
  test::SpdlogCapture capture;
  // Ten seconds back from the very first recording there is nothing to play, so the position stays
  // at kT.
  service.advancePosition(-10000);
  EXPECT_EQ(service.getSimultaneousPositionMsecs(), kT * 1000);
}

// The slot runs in the middle of the service's own seek handling, so the set of players changes
// while the service is still working through it. A loop that emits signals must therefore tolerate
// players vanishing or appearing.
TEST_F(ServiceTest, ReceiversMayRemoveOrAddPlayersInsideSignals) {
  addPlayer("a", {{0, 100}});
  addPlayer("b", {{0, 100}});
  addPlayer("c", {{0, 100}});
  for (const QString id : {"a", "b", "c"}) {
    service.updatePlayerArchiveLoadedStatus(id, true, 0);
  }
  bool removed = false;
  QObject::connect(&service, &ISimultaneousPlaybackService::simultaneousSeek, &service, [&](QString id) {
    // The guard limits the change to the first seek for "a", as later calls may emit that signal
    // again.
    if (!removed && id == "a") {
      removed = true;
      service.removeActivePlayer("b");
      service.addActivePlayer("d", Player{});
    }
  });
  service.requestSimultaneousSeek((kT + 10) * 1000);
  service.requestSimultaneousPlay(1.0);
  service.requestSimultaneousPause();
  EXPECT_FALSE(service.containsPlayer("b"));
  EXPECT_TRUE(service.containsPlayer("d"));
}

TEST_F(ServiceTest, APlayerWithoutTimelineHasNoActivity) {
  addPlayer("a", {{0, 100}});
  addPlayer("b", {{0, 100}});
  // Clears only the service's pointer; the fixture still owns the container. With no timeline "a"
  // counts as having no recording at 10, so it becomes a placeholder and "b" leads.
  service.updatePlayerActivityTimeline("a", nullptr, nullptr);
  EXPECT_EQ(service.player("a")->timeline, nullptr);
  service.updatePlayerArchiveLoadedStatus("a", true, 0);
  service.updatePlayerArchiveLoadedStatus("b", true, 0);
  service.requestSimultaneousSeek((kT + 10) * 1000);
  EXPECT_EQ(type("a"), ISimultaneousPlaybackService::kDummy);
  EXPECT_EQ(type("b"), ISimultaneousPlaybackService::kSimultaneousMaster);
  service.removeActivePlayer("a");
}

}  // namespace
}  // namespace desktop::videowall

// A custom main is used so that the Qt application object exists before the tests run and outlives
// them. It keeps a reference to argc, which therefore has to stay alive as long as it does.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
