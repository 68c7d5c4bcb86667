/*
 * Checks, in seconds, how long a picture stays up given its nominal delay and its lead over the
 * audio clock, shownPts minus audioClock. A NaN clock stands for no audio.
 */
#include "videowall/cloud_archive/video_delay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Orvo::CloudArchive {
namespace {

struct DelayCase {
  const char* name;
  double delay;
  double shownPts;
  double audioClock;
  double expected;
};

TEST(VideoDelayTest, PicturesFollowTheAudioClock) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const DelayCase cases[] = {
      {"no audio clock: nominal", 0.04, 100.0, nan, 0.04},
      {"0.5 s behind: at once", 0.04, 100.0, 100.5, 0.0},
      {"0.05 s ahead, delay 0.04: doubled", 0.04, 100.05, 100.0, 0.08},
      {"0.2 s ahead, delay 0.2: delay plus the lead", 0.2, 100.2, 100.0, 0.4},
      {"within the threshold", 0.04, 100.03, 100.0, 0.04},
      {"10 s or more ahead: another recording", 0.04, 110.0, 100.0, 0.04},
      {"far behind is still corrected", 0.04, 100.0, 200.0, 0.0},
      {"0.03 s behind, delay 0.2: threshold 0.1", 0.2, 100.0, 100.03, 0.2},
      {"0.15 s behind, delay 0.2", 0.2, 100.0, 100.15, 0.05},
  };
  for (const DelayCase& c : cases) {
    // Behind by 0.15 s, a delay of 0.2 shrinks to 0.2 - 0.15 = 0.05. Differences such as 100.15 -
    // 100.0 are not exact in binary, hence the tolerance.
    EXPECT_NEAR(syncVideoDelay(c.delay, c.shownPts, c.audioClock), c.expected, 1e-9) << c.name;
  }
}

}  // namespace
}  // namespace Orvo::CloudArchive
