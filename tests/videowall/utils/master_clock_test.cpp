#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "videowall/utils/master_clock.h"

namespace orvo::desktop::utils {
namespace {

TEST(MasterClockTest, MasterTimeIsNaNUntilStarted) {
  MasterClock clock;
  EXPECT_TRUE(std::isnan(masterTime(clock, 100.0)));
  EXPECT_TRUE(std::isnan(masterTime(clock)));
  startClock(clock, 5.0, 100.0);
  EXPECT_DOUBLE_EQ(masterTime(clock, 100.0), 5.0);
  EXPECT_DOUBLE_EQ(masterTime(clock, 102.5), 7.5);
}

TEST(MasterClockTest, ARebaseMovesTheRunningClockOnly) {
  MasterClock clock;
  rebaseClock(clock, 50.0, 100.0);
  EXPECT_FALSE(clock.running.load());
  startClock(clock, 5.0, 100.0);
  rebaseClock(clock, 50.0, 102.0);
  EXPECT_DOUBLE_EQ(masterTime(clock, 102.0), 50.0);
  EXPECT_DOUBLE_EQ(masterTime(clock, 103.5), 51.5);
  rebaseClock(clock, 40.0, 104.0);
  EXPECT_DOUBLE_EQ(masterTime(clock, 104.0), 40.0);
}

// A move of a stopped clock does nothing; a rebase (the sound carrying the clock along) leaves what is caught up
// with as it was.
TEST(MasterClockTest, AMoveOfAStoppedClockAndARebaseLeaveTheCatchUpAsItWas) {
  MasterClock clock;
  moveClock(clock, 50.0, 100.0);
  EXPECT_FALSE(clock.running.load());
  EXPECT_EQ(clock.catchUpTo.load(), -INFINITY);
  startClock(clock, 5.0, 100.0);
  moveClock(clock, 8.0, 102.0);
  rebaseClock(clock, 20.0, 103.0);
  EXPECT_DOUBLE_EQ(clock.catchUpTo.load(), 9.0);
}

// A move of the clock to `streamTime` at `now`.
struct Move {
  double now;
  double streamTime;
};

struct CatchUpCase {
  std::string name;
  std::vector<Move> moves;
  double catchUpTo;
};

void PrintTo(const CatchUpCase& catchUpCase, std::ostream* out) {
  *out << catchUpCase.name;
}

class MasterClockCatchUpTest : public testing::TestWithParam<CatchUpCase> {};

// The clock starts at 5 s at 100 s. The pictures a move on by d leaves behind the clock are shown at twice their
// rate, and meet the clock d later, d past where the clock was moved to; while they are caught up with, they are
// as far behind the clock as that is ahead of it, and a move takes them as much further behind (on) or nearer to
// it (back). Once they are with it, nothing is caught up with.
TEST_P(MasterClockCatchUpTest, WhatAMoveOnLeftBehindIsCaughtUpWithUntilItMeetsTheClock) {
  const CatchUpCase& c = GetParam();
  MasterClock clock;
  startClock(clock, 5.0, 100.0);
  for (const Move& move : c.moves) {
    moveClock(clock, move.streamTime, move.now);
    EXPECT_DOUBLE_EQ(masterTime(clock, move.now), move.streamTime);
  }
  EXPECT_EQ(clock.catchUpTo.load(), c.catchUpTo);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MasterClockCatchUpTest,
    testing::Values(
        // From 7 s to 8 s: the pictures at 7 s meet the clock at 9 s.
        CatchUpCase{"on", {{102.0, 8.0}}, 9.0},
        // A quarter second on, the pictures (at 7.5 s) are 0.75 s behind the clock.
        CatchUpCase{"on_then_back_by_less_than_is_left", {{102.0, 8.0}, {102.25, 7.75}}, 8.0},
        CatchUpCase{"on_then_back_by_what_is_left", {{102.0, 8.0}, {102.25, 7.5}}, -INFINITY},
        CatchUpCase{"on_then_back_further", {{102.0, 8.0}, {102.25, 7.0}}, -INFINITY},
        CatchUpCase{"on_twice", {{102.0, 8.0}, {102.25, 8.75}}, 10.0},
        // At 103.5 s the clock is at 9.5 s, the pictures with it since 9 s.
        CatchUpCase{"on_again_once_caught_up", {{102.0, 8.0}, {103.5, 10.0}}, 10.5},
        CatchUpCase{"back_once_caught_up", {{102.0, 8.0}, {103.5, 8.5}}, -INFINITY},
        CatchUpCase{"back", {{102.0, 6.0}}, -INFINITY}),
    [](const testing::TestParamInfo<CatchUpCase>& info) { return info.param.name; });

TEST(MasterClockTest, RealClockAdvances) {
  MasterClock clock;
  startClock(clock, 0.0);
  const double first = masterTime(clock);
  EXPECT_GE(first, 0.0);
  EXPECT_GE(masterTime(clock), first);
}

struct Placement {
  bool running;
  double time;
  bool taken;
};

class MasterClockPlacementTest : public testing::TestWithParam<Placement> {};

// The master time is 1000 s in every case.
TEST_P(MasterClockPlacementTest, TimesAreTakenOnlyNearTheRunningClock) {
  const Placement& placement = GetParam();
  for (bool audio : {true, false}) {
    MasterClock clock;
    if (placement.running) {
      startClock(clock, 990.0, 10.0);
    }
    clock.audioTime = 1.0;
    clock.videoTime = 1.0;
    const bool taken = audio ? setAudioTime(clock, placement.time, 20.0) : setVideoTime(clock, placement.time, 20.0);
    EXPECT_EQ(taken, placement.taken);
    const double value = audio ? clock.audioTime.load() : clock.videoTime.load();
    const bool valid = audio ? clock.audioTimeValid.load() : clock.videoTimeValid.load();
    EXPECT_DOUBLE_EQ(value, placement.taken ? placement.time : 1.0);
    EXPECT_EQ(valid, placement.taken);
    // The other time is untouched.
    EXPECT_FALSE(audio ? clock.videoTimeValid.load() : clock.audioTimeValid.load());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, MasterClockPlacementTest,
                         testing::Values(Placement{false, 1000.0, false}, Placement{true, 1000.0, true},
                                         Placement{true, 2800.0, true}, Placement{true, -800.0, true},
                                         Placement{true, 2800.5, false}, Placement{true, -800.5, false}));

}  // namespace
}  // namespace orvo::desktop::utils
