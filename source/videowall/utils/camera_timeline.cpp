#include "videowall/utils/camera_timeline.h"

#include <algorithm>
#include <cmath>

namespace orvo::desktop::utils {

CameraTimeline::CameraTimeline(MasterClock& clock, double lead) : clock(clock), lead(lead) {}

double CameraTimeline::place(int stream, double time, double now) {
  const auto [found, first] = tracks.try_emplace(stream, Track{time, now, 0.0});
  Track& track = found->second;
  const double advance = time - track.lastCameraTime;
  const double waited = std::max(now - track.lastArrival, 0.0);
  // A camera silent for a while (packets lost, a restart) moves its clock on by as long: that is no step. A stall
  // on the way brings packets late, not a step back.
  if (!first && (advance < -kMaxCameraClockStepSeconds || advance - waited > kMaxCameraClockStepSeconds)) {
    // The step is taken to have come at once: the packet follows the one before by the time between their
    // arrivals, as every stream of the camera that makes the step does.
    track.offset += waited - advance;
  }
  track.lastCameraTime = time;
  track.lastArrival = now;
  const double placed = time + track.offset;
  const double master = masterTime(clock, now);
  if (std::isnan(master)) {
    return placed;
  }
  if (placed - master > lead + kMaxLatenessSeconds) {
    rebaseClock(clock, placed - lead, now);
    // The span's packets came against the clock before.
    span.reset();
    return placed;
  }
  followDrift(placed - master, now);
  return placed;
}

void CameraTimeline::followDrift(double early, double now) {
  // The span closes at the first packet past its length: what came in a burst at its end has the packets after it
  // in the next span.
  if (span && now - span->start >= kDriftSpanSeconds) {
    const double drift = span->earliest - lead;
    span.reset();
    if (drift < -kMaxDriftSeconds) {
      rebaseClock(clock, masterTime(clock, now) + drift, now);
      early -= drift;
    }
  }
  if (!span) {
    span = Span{now, early};
  } else {
    span->earliest = std::max(span->earliest, early);
  }
}

}  // namespace orvo::desktop::utils
