#include "videowall/utils/camera_timeline.h"

#include <cmath>

namespace orvo::desktop::utils {

CameraTimeline::CameraTimeline(MasterClock& clock, double lead) : clock(clock), lead(lead) {}

double CameraTimeline::place(int stream, double time, double now) {
  const auto [found, first] = tracks.try_emplace(stream, Track{time, 0.0});
  Track& track = found->second;
  if (!first && std::abs(time - track.lastCameraTime) > kMaxCameraClockStepSeconds) {
    // The packet follows the one before at once: the step's length is not known, and a sink keeps no gap.
    track.offset += track.lastCameraTime - time;
  }
  track.lastCameraTime = time;
  const double placed = time + track.offset;
  const double master = masterTime(clock, now);
  if (!std::isnan(master) && placed - master > lead + kMaxLatenessSeconds) {
    rebaseClock(clock, placed - lead, now);
  }
  return placed;
}

}  // namespace orvo::desktop::utils
