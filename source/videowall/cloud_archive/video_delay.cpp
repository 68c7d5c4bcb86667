/*
 * Lengthens or shortens a picture's delay by its lead or lag against the sound, leaving drifts
 * within a delay-dependent threshold alone.
 */
#include "videowall/cloud_archive/video_delay.h"

#include <algorithm>
#include <cmath>

namespace Orvo::CloudArchive {

namespace {

constexpr double kSyncThresholdMin = 0.04;
constexpr double kSyncThresholdMax = 0.1;
// Beyond this the clocks are from different recordings: no correction.
constexpr double kNoSyncThreshold = 10.0;

}  // namespace

double syncVideoDelay(double delay, double shownPts, double audioClock) {
  if (std::isnan(audioClock)) {
    return delay;
  }
  const double diff = shownPts - audioClock;
  if (diff >= kNoSyncThreshold) {
    return delay;
  }
  const double threshold = std::clamp(delay, kSyncThresholdMin, kSyncThresholdMax);
  if (diff <= -threshold) {
    // A 0.04 s delay running 0.06 s late would turn negative, so it becomes 0.
    return std::max(0.0, delay + diff);
  }
  if (diff >= threshold && delay > kSyncThresholdMax) {
    return delay + diff;
  }
  // Delays up to 0.1 s double instead of absorbing the whole lead: 0.04 s becomes 0.08 s, even
  // when 1 s ahead.
  if (diff >= threshold) {
    return 2 * delay;
  }
  return delay;
}

}  // namespace Orvo::CloudArchive
