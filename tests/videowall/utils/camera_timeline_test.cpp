#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "videowall/utils/camera_timeline.h"
#include "videowall/utils/master_clock.h"

namespace orvo::desktop::utils {
namespace {

constexpr double kPicturesPerSecond = 15.0;

// A camera sending 15 pictures a second by our clock, stamped by its own: `rate` times as fast as ours, and
// `jump` seconds ahead from `jumpAt` seconds on. The stream's clock starts `lead` seconds after the camera
// begins to send, when the pictures sent meanwhile are read at once.
struct TimelineCase {
  std::string name;
  double rate;
  double jump;
  double jumpAt;
  double lead;
  double seconds;
};

void PrintTo(const TimelineCase& timelineCase, std::ostream* out) {
  *out << timelineCase.name;
}

class CameraTimelineTest : public testing::TestWithParam<TimelineCase> {};

// In simulated time: each picture keeps the pace of the one before, is due at most a second (beyond the lead)
// after it arrives, and the clock never moves back.
TEST_P(CameraTimelineTest, PicturesKeepTheirPaceAndComeDueSoonAfterTheyArrive) {
  const TimelineCase& c = GetParam();
  constexpr double kSent = 100.0;
  constexpr double kCameraStart = 5000.0;
  MasterClock clock;
  startClock(clock, kCameraStart, kSent + c.lead);
  CameraTimeline timeline(clock, c.lead);
  const int pictures = static_cast<int>(c.seconds * kPicturesPerSecond);
  double placedBefore = 0.0;
  double masterBefore = -INFINITY;
  double latest = -INFINITY;
  for (int index = 0; index < pictures; ++index) {
    const double sentAfter = index / kPicturesPerSecond;
    const double cameraTime = kCameraStart + c.rate * sentAfter + (sentAfter >= c.jumpAt ? c.jump : 0.0);
    const double arrived = std::max(kSent + sentAfter, kSent + c.lead);
    const double placed = timeline.place(0, cameraTime, arrived);
    const double master = masterTime(clock, arrived);
    if (index > 0) {
      EXPECT_GE(placed - placedBefore, 0.0) << "picture " << index;
      EXPECT_LE(placed - placedBefore, 2.0 * c.rate / kPicturesPerSecond) << "picture " << index;
    }
    EXPECT_GE(master, masterBefore) << "picture " << index;
    latest = std::max(latest, placed - master);
    placedBefore = placed;
    masterBefore = master;
  }
  EXPECT_LT(latest, c.lead + 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraTimelineTest,
    testing::Values(TimelineCase{"in_step", 1.0, 0.0, 0.0, 0.0, 60.0},
                    TimelineCase{"jumps_forward", 1.0, 10.0, 5.0, 0.0, 20.0},
                    TimelineCase{"jumps_back", 1.0, -10.0, 5.0, 0.0, 20.0},
                    TimelineCase{"jumps_forward_twice_as_far_as_the_step_bound", 1.0, 4.0, 5.0, 0.0, 20.0},
                    TimelineCase{"two_percent_fast", 1.02, 0.0, 0.0, 0.0, 60.0},
                    TimelineCase{"five_percent_fast", 1.05, 0.0, 0.0, 0.0, 60.0},
                    TimelineCase{"five_percent_slow", 0.95, 0.0, 0.0, 0.0, 60.0},
                    TimelineCase{"five_percent_fast_with_a_lead", 1.05, 0.0, 0.0, 0.5, 60.0},
                    TimelineCase{"jumps_forward_with_a_lead", 1.0, 20.0, 5.0, 0.5, 20.0}),
    [](const testing::TestParamInfo<TimelineCase>& info) { return info.param.name; });

// Each stream of the camera takes its own step out of its own times: sound and pictures stay together.
TEST(CameraTimelineTest, EachStreamTakesItsOwnStepOut) {
  MasterClock clock;
  startClock(clock, 0.0, 0.0);
  CameraTimeline timeline(clock, 0.0);
  EXPECT_DOUBLE_EQ(timeline.place(0, 1.0, 1.0), 1.0);
  EXPECT_DOUBLE_EQ(timeline.place(1, 1.0, 1.0), 1.0);
  EXPECT_DOUBLE_EQ(timeline.place(0, 31.0, 1.0), 1.0);
  EXPECT_DOUBLE_EQ(timeline.place(0, 31.5, 1.5), 1.5);
  EXPECT_DOUBLE_EQ(timeline.place(1, 31.25, 1.25), 1.0);
  EXPECT_DOUBLE_EQ(timeline.place(1, 31.5, 1.5), 1.25);
}

}  // namespace
}  // namespace orvo::desktop::utils
