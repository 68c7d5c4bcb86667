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
        // Behind by a part of the step: due exactly now.
        PacingCase{"behind_due_now", 10.25, 10.0, 10.125, 10.0, milliseconds(40), true, milliseconds(40)},
        PacingCase{"behind_overdue", 10.25, 10.0, 10.1875, 10.0, milliseconds(100), true, milliseconds(62)},
        PacingCase{"behind_overdue_capped", 10.25, 10.0, 10.1875, 10.0, milliseconds(40), true, milliseconds(40)},
        // A step over 2 s is a gap: the frame follows at once.
        PacingCase{"gap_in_step", 13.0, 10.0, 10.0, 10.0, milliseconds(40), true, milliseconds(40)},
        PacingCase{"gap_behind", 13.0, 10.0, 10.5, 10.0, milliseconds(40), true, milliseconds(20)},
        // A frame older than the one before is shown at once.
        PacingCase{"backwards", 9.5, 10.0, 10.0, 10.0, milliseconds(40), true, milliseconds(20)}),
    [](const testing::TestParamInfo<PacingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orvo::desktop::utils::video
