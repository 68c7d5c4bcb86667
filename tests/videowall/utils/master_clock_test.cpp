#include <cmath>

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

// A move on by d leaves the pictures up to d past where it moved the clock to for catching up with; a rebase (the
// sound carrying the clock along) leaves that as it was.
TEST(MasterClockTest, AMoveOnLeavesAsMuchAgainToCatchUpWith) {
  MasterClock clock;
  moveClockOn(clock, 50.0, 100.0);
  EXPECT_FALSE(clock.running.load());
  EXPECT_EQ(clock.catchUpTo.load(), -INFINITY);
  startClock(clock, 5.0, 100.0);
  moveClockOn(clock, 8.0, 102.0);  // from 7
  EXPECT_DOUBLE_EQ(masterTime(clock, 102.0), 8.0);
  EXPECT_DOUBLE_EQ(clock.catchUpTo.load(), 9.0);
  rebaseClock(clock, 20.0, 103.0);
  EXPECT_DOUBLE_EQ(clock.catchUpTo.load(), 9.0);
}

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
