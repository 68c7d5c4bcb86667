#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "videowall/utils/audio/audio_calibration.h"

namespace orvo::desktop::utils::audio {
namespace {

using Action = AudioCalibration::Action;

struct CalibrationCase {
  std::string name;
  double frameTime;
  double lastTime;
  double master;
  double audio;
  unsigned previousSamples;
  Action action;
  int delta;
  unsigned distance;
};

void PrintTo(const CalibrationCase& c, std::ostream* out) {
  *out << c.name;
}

class AudioCalibrationTest : public testing::TestWithParam<CalibrationCase> {};

TEST_P(AudioCalibrationTest, Decides) {
  const CalibrationCase& c = GetParam();
  const AudioCalibration result = calibrateAudio(c.frameTime, c.lastTime, c.master, c.audio, 48000, c.previousSamples);
  EXPECT_EQ(result.action, c.action);
  EXPECT_EQ(result.sampleDelta, c.delta);
  EXPECT_EQ(result.distance, c.distance);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A 48 kHz device; 20 ms chunks of 960 samples unless a case says otherwise.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioCalibrationTest,
    testing::Values(
        CalibrationCase{"clock_not_running", 10.02, 10.0, kNaN, 9.0, 960, Action::kNone, 0, 0},
        // 0.05 s behind: 2400 samples, limited to 6.5 % of the previous buffer (62 of 960: heard 6.5 % high, not
        // 8 % or more), spread over that buffer.
        CalibrationCase{"behind_limited", 0.02, 0.0, 0.05, 0.0, 960, Action::kCompensate, -62, 960},
        CalibrationCase{"behind_within_limit", 0.02, 0.0, 0.0625, 0.0, 48000, Action::kCompensate, -3000, 48000},
        // A camera whose clock runs 5 % slow (fast) brings its sound ever later (earlier) than the device plays it:
        // its clock, moved back (on) to its packets by a quarter of a second, leaves the sound that far ahead
        // (behind), followed by a stretch (squeeze) of at most 6.5 %, more than the 5 % the drift needs, each
        // buffer in turn.
        CalibrationCase{"slow_camera_ahead", 0.02, 0.0, 10.0, 10.25, 960, Action::kCompensate, 62, 960},
        CalibrationCase{"slow_camera_ahead_long_buffer", 0.128, 0.0, 10.0, 10.25, 6144, Action::kCompensate, 399, 6144},
        CalibrationCase{"fast_camera_behind", 0.02, 0.0, 10.25, 10.0, 960, Action::kCompensate, -62, 960},
        CalibrationCase{"fast_camera_behind_long_buffer", 0.128, 0.0, 10.25, 10.0, 6144, Action::kCompensate, -399,
                        6144},
        // Nothing played just before (the start, or after silence): late sound is dropped, not squeezed.
        CalibrationCase{"behind_without_previous_buffer", 0.02, 0.0, 0.05, 0.0, 0, Action::kDrop, 0, 0},
        CalibrationCase{"in_step_without_previous_buffer", 0.02, 0.0, 0.03125, 0.0, 0, Action::kNone, 0, 0},
        CalibrationCase{"in_step_behind", 0.02, 0.0, 0.03125, 0.0, 960, Action::kNone, 0, 0},
        CalibrationCase{"in_step_ahead", 0.02, 0.0, 0.0, 0.03125, 960, Action::kNone, 0, 0},
        CalibrationCase{"ahead", 0.02, 0.0, 10.0, 10.5, 960, Action::kCompensate, 62, 960},
        CalibrationCase{"ahead_one_second", 0.02, 0.0, 10.0, 11.0, 960, Action::kCompensate, 62, 960},
        CalibrationCase{"ahead_over_a_second", 0.02, 0.0, 10.0, 11.5, 960, Action::kWait, 0, 0},
        // A long step between chunks widens the threshold up to 0.1 s.
        CalibrationCase{"long_step_in_step", 0.25, 0.0, 0.0625, 0.0, 960, Action::kNone, 0, 0},
        CalibrationCase{"long_step_behind", 0.25, 0.0, 0.125, 0.0, 960, Action::kCompensate, -62, 960},
        // A gap over 2 s (either way) counts as no step: threshold 0.04 s.
        CalibrationCase{"gap_forward", 13.0, 10.0, 0.0625, 0.0, 960, Action::kCompensate, -62, 960},
        CalibrationCase{"gap_backward", 7.0, 10.0, 0.0625, 0.0, 960, Action::kCompensate, -62, 960}),
    [](const testing::TestParamInfo<CalibrationCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orvo::desktop::utils::audio
