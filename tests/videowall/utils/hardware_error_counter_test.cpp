/*
 * Feeds a fresh HardwareErrorCounter a scripted list of decode results per case and checks its
 * last answer and its final count. The cases pin down that invalid-data errors count when they
 * come from hardware decoding of a key frame, and that the fourth such error asks for the
 * fallback.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "videowall/utils/video/hardware_error_counter.h"

extern "C" {
#include <libavutil/error.h>
}

namespace orvo::desktop::utils::video {
namespace {

struct Step {
  // An FFmpeg return code: 0 for success, negative for an error.
  int result;
  bool hardware;
  bool keyFrame;
};

struct CounterCase {
  std::string name;
  std::vector<Step> steps;
  bool fallback;  // after the last step
  int count;
};

class HardwareErrorCounterTest : public testing::TestWithParam<CounterCase> {};

TEST_P(HardwareErrorCounterTest, Counts) {
  const CounterCase& c = GetParam();
  HardwareErrorCounter counter;
  bool fallback = false;
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    fallback = counter.onDecodeResult(c.steps[i].result, c.steps[i].hardware, c.steps[i].keyFrame);
    // Only the last step may ask for the fallback, so a counter that gives up one error too early
    // fails here even if its final answer is right.
    if (i + 1 < c.steps.size()) {
      EXPECT_FALSE(fallback) << "step " << i;
    }
  }
  EXPECT_EQ(fallback, c.fallback);
  EXPECT_EQ(counter.count(), c.count);
}

constexpr int kInvalid = AVERROR_INVALIDDATA;
const int kAgain = AVERROR(EAGAIN);

// In success_resets the count runs 1, 2, 3, 0, 1: a success on a non-key frame clears it too. In
// try_again_keeps_count it runs 1, 2, 3, 3, 4: the try-again result neither adds nor clears, so
// the last error reaches the fallback.
INSTANTIATE_TEST_SUITE_P(
    Cases, HardwareErrorCounterTest,
    testing::Values(
        CounterCase{"three_key_errors", {{kInvalid, true, true}, {kInvalid, true, true}, {kInvalid, true, true}},
                    false, 3},
        CounterCase{"four_key_errors",
                    {{kInvalid, true, true}, {kInvalid, true, true}, {kInvalid, true, true}, {kInvalid, true, true}},
                    true, 4},
        CounterCase{"success_resets",
                    {{kInvalid, true, true}, {kInvalid, true, true}, {kInvalid, true, true}, {0, true, false},
                     {kInvalid, true, true}},
                    false, 1},
        CounterCase{"try_again_keeps_count",
                    {{kInvalid, true, true}, {kInvalid, true, true}, {kInvalid, true, true}, {kAgain, true, true},
                     {kInvalid, true, true}},
                    true, 4},
        CounterCase{"non_key_errors_not_counted",
                    {{kInvalid, true, false}, {kInvalid, true, false}, {kInvalid, true, false},
                     {kInvalid, true, false}, {kInvalid, true, true}},
                    false, 1},
        CounterCase{"software_errors_not_counted",
                    {{kInvalid, false, true}, {kInvalid, false, true}, {kInvalid, false, true},
                     {kInvalid, false, true}},
                    false, 0}),
    [](const testing::TestParamInfo<CounterCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orvo::desktop::utils::video
