#pragma once

#include <chrono>

namespace orvo::desktop::utils::video {

// What the video sink does with the frame at the front of its queue.
struct VideoPacing {
  bool show = false;                   // hand the frame over now (else it stays queued)
  std::chrono::milliseconds wait{0};   // sleep before looking again
};

// Decides for the front frame (time `frameTime`) after the frame shown before (time `lastTime`), given the
// master time (NaN while the clock is not running), the clock's video time (0 while unset) and the refresh
// period. Frames behind the clock are shown at once with a shortened wait rather than dropped; a frame ahead
// waits at most one period before the sink looks again.
VideoPacing paceVideo(double frameTime, double lastTime, double master, double video,
                      std::chrono::milliseconds period);

}  // namespace orvo::desktop::utils::video
