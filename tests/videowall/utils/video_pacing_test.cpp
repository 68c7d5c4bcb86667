#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "videowall/utils/video/video_pacing.h"

namespace orvo::desktop::utils::video {
namespace {

using std::chrono::milliseconds;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Times are sums of powers of two, so the arithmetic is exact.
struct PacingCase {
  std::string name;
  double frameTime;
  double lastTime;
  double master;
  double video;
  milliseconds period;
  bool show;
  milliseconds wait;
};

void PrintTo(const PacingCase& pacingCase, std::ostream* out) {
  *out << pacingCase.name;
}

class VideoPacingTest : public testing::TestWithParam<PacingCase> {};

TEST_P(VideoPacingTest, Decides) {
  const PacingCase& c = GetParam();
  const VideoPacing pacing = paceVideo(c.frameTime, c.lastTime, c.master, c.video, c.period);
  EXPECT_EQ(pacing.show, c.show);
  EXPECT_EQ(pacing.wait.count(), c.wait.count());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoPacingTest,
    testing::Values(
        // Without a running clock every frame is shown, one per period.
        PacingCase{"clock_not_running", 1.0, 0.0, kNaN, 0.0, milliseconds(40), true, milliseconds(40)},
        // In step: the frame waits for its time, here 62.5 ms away.
        PacingCase{"due_within_period", 10.0625, 10.0, 10.0, 10.0, milliseconds(100), false, milliseconds(62)},
        PacingCase{"due_after_period", 10.0625, 10.0, 10.0, 10.0, milliseconds(40), false, milliseconds(40)},
        PacingCase{"in_step_inside_threshold", 10.0625, 10.0, 10.03125, 10.0, milliseconds(100), false,
                   milliseconds(31)},
        // Video ahead with a short frame step: the wait is at least the lead.
        PacingCase{"ahead_short_step", 10.03125, 10.0, 9.875, 10.0, milliseconds(1000), false, milliseconds(250)},
        // Video ahead with a long frame step: the lead is added to the step.
        PacingCase{"ahead_long_step", 10.25, 10.0, 9.875, 10.0, milliseconds(1000), false, milliseconds(500)},
        // Video far behind: shown at once, the next look after half a period.
        PacingCase{"far_behind", 10.0625, 10.0, 10.5, 10.0, milliseconds(40), true, milliseconds(20)},
        // A slow camera: the clock is past the picture before by more than the threshold, the frame not yet due.
        // It waits for its time all the same.
        PacingCase{"long_step_not_due", 10.25, 10.0, 10.125, 10.0, milliseconds(40), false, milliseconds(40)},
        PacingCase{"long_step_due_within_period", 10.25, 10.0, 10.1875, 10.0, milliseconds(100), false,
                   milliseconds(62)},
        // The frame after a long step far behind: shown at once, the next look after half a period.
        PacingCase{"long_step_far_behind", 10.25, 10.0, 10.375, 10.0, milliseconds(100), true, milliseconds(50)},
        // A step over 2 s is a gap: the frame follows at once.
        PacingCase{"gap_in_step", 13.0, 10.0, 10.0, 10.0, milliseconds(40), true, milliseconds(40)},
        PacingCase{"gap_behind", 13.0, 10.0, 10.5, 10.0, milliseconds(40), true, milliseconds(20)},
        // A frame older than the one before is shown at once.
        PacingCase{"backwards", 9.5, 10.0, 10.0, 10.0, milliseconds(40), true, milliseconds(20)}),
    [](const testing::TestParamInfo<PacingCase>& info) { return info.param.name; });

struct PassOverCase {
  std::string name;
  double frameTime;
  double nextTime;
  double master;
  double catchUpTo;
  bool passedOver;
};

void PrintTo(const PassOverCase& passOverCase, std::ostream* out) {
  *out << passOverCase.name;
}

class PassOverTest : public testing::TestWithParam<PassOverCase> {};

TEST_P(PassOverTest, Decides) {
  const PassOverCase& c = GetParam();
  EXPECT_EQ(passOver(c.frameTime, c.nextTime, c.master, c.catchUpTo), c.passedOver);
}

constexpr double kNever = -std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, PassOverTest,
    testing::Values(
        // 0.5 s behind with the next frame due: passed over, the next one nearer the clock.
        PassOverCase{"far_behind_next_due", 10.0, 10.25, 10.5, kNever, true},
        PassOverCase{"far_behind_next_due_exactly_now", 10.0, 10.5, 10.5, kNever, true},
        // The next frame is not due yet: this one is the nearest the clock there is.
        PassOverCase{"far_behind_next_not_due", 10.0, 10.625, 10.5, kNever, false},
        // Within a tenth of a second: caught up by showing it.
        PassOverCase{"a_little_behind", 10.0, 10.03125, 10.0625, kNever, false},
        PassOverCase{"ahead", 10.0, 10.03125, 9.875, kNever, false},
        PassOverCase{"clock_not_running", 10.0, 10.25, kNaN, kNever, false},
        // A move of the clock on left it to catch up with (up to 10.5, up to exactly its time).
        PassOverCase{"left_behind_by_a_move", 10.0, 10.25, 10.5, 10.5, false},
        PassOverCase{"left_behind_by_a_move_up_to_it", 10.0, 10.25, 10.5, 10.0, false},
        // A move that left what came before it to catch up with: it fell behind on its own.
        PassOverCase{"after_what_a_move_left_behind", 10.0, 10.25, 10.5, 9.5, true}),
    [](const testing::TestParamInfo<PassOverCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orvo::desktop::utils::video
