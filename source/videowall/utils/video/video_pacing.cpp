#include "videowall/utils/video/video_pacing.h"

#include <algorithm>
#include <cmath>

namespace orvo::desktop::utils::video {

namespace {

// A longer step between frames is a gap in the stream, not a reason to wait.
constexpr double kMaxFrameDelay = 2.0;
constexpr double kMinThreshold = 0.04;
constexpr double kMaxThreshold = 0.1;

std::chrono::milliseconds truncatedMs(double seconds) {
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
}

}  // namespace

VideoPacing paceVideo(double frameTime, double lastTime, double master, double video,
                      std::chrono::milliseconds period) {
  VideoPacing result{true, period};
  if (std::isnan(master)) {
    return result;
  }
  double delay = frameTime - lastTime;
  if (delay > kMaxFrameDelay) {
    delay = 0.0;
  }
  const double threshold = delay < kMinThreshold ? kMinThreshold : std::min(kMaxThreshold, delay);
  // The picture shown last ahead of the clock is a lead to wait out. Behind it is no lag: the clock runs past it
  // by up to the step to the next one before that one is due (more than the threshold below ten pictures a
  // second); the next one's own time tells whether the picture is behind.
  const double diff = video - master;
  if (diff >= threshold) {
    delay = delay > kMaxThreshold ? delay + diff : std::max(2.0 * delay, diff);
  }
  const double target = video + delay;
  if (target > master) {
    return {false, std::min(period, truncatedMs(target - master))};
  }
  if (master - target >= threshold) {
    result.wait = period / 2;
  } else if (target < master) {
    result.wait = std::clamp(truncatedMs(delay), period / 2, period);
  }
  return result;
}

bool farBehind(double frameTime, double master, double catchUpTo) {
  // Comparisons with NaN are false: nothing is behind a clock that is not running.
  return master - frameTime > kMaxPictureLagSeconds && frameTime > catchUpTo;
}

bool passOver(double frameTime, double nextTime, double master, double catchUpTo) {
  return farBehind(frameTime, master, catchUpTo) && nextTime <= master;
}

}  // namespace orvo::desktop::utils::video
