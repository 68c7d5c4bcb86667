#pragma once

#include <unordered_map>

#include "videowall/utils/master_clock.h"

namespace orvo::desktop::utils {

// A step of a camera's clock beyond this, back or forward further than the time between the packets' arrivals,
// is a step of the clock, not of the stream: the video sink's gap rule takes a longer step between pictures for a
// gap already.
inline constexpr double kMaxCameraClockStepSeconds = 2.0;
// A packet due further than this after it arrives (beyond the clock's lead) moves the clock on to it.
inline constexpr double kMaxLatenessSeconds = 0.75;

// Places a live camera's packet times on its stream's master clock, in the order the reader reads them. A step
// of the camera's clock is taken out of the times of the stream that makes it: they go on from the time before
// by the time between the arrivals, and the sinks keep their pace over it. A camera whose clock runs fast sends
// each packet earlier before its time than the one before, and its pictures and sound, paced by a clock that
// runs at our pace, would fall ever further behind: a packet due more than kMaxLatenessSeconds (plus the lead)
// after it arrives re-bases the clock on it, for both sinks alike. The clock only moves on: what the sinks hold
// already is then shown at once.
class CameraTimeline {
 public:
  // `lead` is how far before its time a packet arrives on a camera that keeps our pace: the time the clock was
  // started after the camera began to send.
  CameraTimeline(MasterClock& clock, double lead);

  // The time to give the packet of stream `stream` whose camera time is `time`, read at monotonic time `now`.
  double place(int stream, double time, double now);

 private:
  struct Track {
    double lastCameraTime = 0.0;
    double lastArrival = 0.0;
    double offset = 0.0;
  };

  MasterClock& clock;
  const double lead;
  std::unordered_map<int, Track> tracks;
};

}  // namespace orvo::desktop::utils
