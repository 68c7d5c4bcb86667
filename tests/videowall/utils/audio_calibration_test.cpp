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
  double pace = 1.0;
  bool afterStep = false;
};

void PrintTo(const CalibrationCase& c, std::ostream* out) {
  *out << c.name;
}

class AudioCalibrationTest : public testing::TestWithParam<CalibrationCase> {};

TEST_P(AudioCalibrationTest, Decides) {
  const CalibrationCase& c = GetParam();
  const AudioCalibration result = calibrateAudio(c.frameTime, c.lastTime, c.master, c.audio, 48000, c.previousSamples, c.pace, c.afterStep);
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
        // A camera whose clock runs 5 % slow (fast) is played at its pace: in step, each buffer stretched
        // (squeezed) by 5 % of it; a small offset beside that is closed by at most 6.5 % more.
        CalibrationCase{"slow_camera_in_step", 0.02, 0.0, 10.0, 10.0, 960, Action::kNone, 48, 960, 0.95},
        CalibrationCase{"fast_camera_in_step", 0.02, 0.0, 10.0, 10.0, 960, Action::kNone, -48, 960, 1.05},
        CalibrationCase{"slow_camera_ahead", 0.02, 0.0, 10.0, 10.05, 960, Action::kCompensate, 110, 960, 0.95},
        CalibrationCase{"slow_camera_behind", 0.02, 0.0, 10.05, 10.0, 960, Action::kCompensate, -14, 960, 0.95},
        CalibrationCase{"fast_camera_in_step_long_buffer", 0.128, 0.0, 10.06, 10.0, 6144, Action::kNone, -307,
                        6144, 1.05},
        // A pace so near ours that a second of it makes no whole sample: none.
        CalibrationCase{"pace_nearly_ours", 0.02, 0.0, 10.0, 10.0, 960, Action::kNone, 0, 0, 1.00001},
        // Nothing played just before (the start, or after silence): late sound is dropped, not squeezed.
        CalibrationCase{"behind_without_previous_buffer", 0.02, 0.0, 0.05, 0.0, 0, Action::kDrop, 0, 0},
        CalibrationCase{"ahead_without_previous_buffer", 0.02, 0.0, 0.0, 0.05, 0, Action::kWait, 0, 0},
        CalibrationCase{"in_step_without_previous_buffer", 0.02, 0.0, 0.03125, 0.0, 0, Action::kNone, 0, 0},
        CalibrationCase{"in_step_behind", 0.02, 0.0, 0.03125, 0.0, 960, Action::kNone, 0, 0},
        CalibrationCase{"in_step_ahead", 0.02, 0.0, 0.0, 0.03125, 960, Action::kNone, 0, 0},
        CalibrationCase{"ahead", 0.02, 0.0, 10.0, 10.0625, 960, Action::kCompensate, 62, 960},
        // While sound plays, an offset of a tenth of a second or more is not followed by a change of rate (at
        // 6.5 % a second's took 15 s to close): late sound is dropped up to the clock, early sound waited for.
        CalibrationCase{"ahead_over_a_tenth", 0.02, 0.0, 10.0, 10.125, 960, Action::kWait, 0, 0},
        CalibrationCase{"ahead_half_a_second", 0.02, 0.0, 10.0, 10.5, 960, Action::kWait, 0, 0},
        CalibrationCase{"ahead_over_a_second", 0.02, 0.0, 10.0, 11.5, 960, Action::kWait, 0, 0},
        CalibrationCase{"behind_over_a_tenth", 0.02, 0.0, 10.125, 10.0, 960, Action::kDrop, 0, 0},
        CalibrationCase{"behind_half_a_second", 0.02, 0.0, 10.5, 10.0, 960, Action::kDrop, 0, 0},
        CalibrationCase{"behind_three_seconds", 0.02, 0.0, 13.0, 10.0, 960, Action::kDrop, 0, 0},
        // After a step back of the sound's own times while it plays, it plays on, followed up to two seconds behind.
        CalibrationCase{"behind_half_a_second_after_a_step", 0.02, 0.0, 10.5, 10.0, 960, Action::kCompensate, -62,
                        960, 1.0, true},
        CalibrationCase{"behind_a_second_and_more_after_a_step", 0.02, 0.0, 11.2, 10.0, 960, Action::kCompensate,
                        -62, 960, 1.0, true},
        CalibrationCase{"behind_over_two_seconds_after_a_step", 0.02, 0.0, 12.5, 10.0, 960, Action::kDrop, 0, 0, 1.0,
                        true},
        CalibrationCase{"ahead_after_a_step", 0.02, 0.0, 10.0, 10.5, 960, Action::kWait, 0, 0, 1.0, true},
        // A long step between chunks widens the threshold up to 0.1 s, where no offset is followed by a change of
        // rate.
        CalibrationCase{"long_step_in_step", 0.25, 0.0, 0.0625, 0.0, 960, Action::kNone, 0, 0},
        CalibrationCase{"long_step_behind", 0.25, 0.0, 0.125, 0.0, 960, Action::kDrop, 0, 0},
        // A gap over 2 s (either way) counts as no step: threshold 0.04 s.
        CalibrationCase{"gap_forward", 13.0, 10.0, 0.0625, 0.0, 960, Action::kCompensate, -62, 960},
        CalibrationCase{"gap_backward", 7.0, 10.0, 0.0625, 0.0, 960, Action::kCompensate, -62, 960}),
    [](const testing::TestParamInfo<CalibrationCase>& info) { return info.param.name; });

// A buffer too short for 6.5 % of it to make a whole sample still moves the sound towards the clock, spread over
// as many samples as keep it within 6.5 %: a compensation of no samples corrects nothing.
TEST(AudioCalibrationShortBuffer, StillMovesTheSoundTowardsTheClock) {
  for (const unsigned previous : {1U, 8U, 15U}) {
    for (const double offset : {-0.05, 0.05}) {
      const AudioCalibration result = calibrateAudio(0.02, 0.0, 10.0, 10.0 + offset, 48000, previous, 1.0, false);
      EXPECT_EQ(result.action, AudioCalibration::Action::kCompensate);
      EXPECT_EQ(result.sampleDelta, offset > 0 ? 1 : -1) << previous << " samples before, sound " << offset;
      EXPECT_GE(result.distance, previous);
      EXPECT_LE(1.0 / result.distance, 0.065) << previous << " samples before, sound " << offset;
    }
  }
}

}  // namespace
}  // namespace orvo::desktop::utils::audio
