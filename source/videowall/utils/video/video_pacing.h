#pragma once

#include <chrono>

namespace orvo::desktop::utils::video {

// What the video sink does with the frame at the front of its queue.
struct VideoPacing {
  bool show = false;                   // hand the frame over now (else it stays queued)
  std::chrono::milliseconds wait{0};   // sleep before looking again
  bool passOver = false;               // drop the frame unshown and look at the next one at once
};

// Decides for the front frame (time `frameTime`, the frame queued after it at `nextTime`, NaN when none) after the
// frame taken before (time `lastTime`), given the master time (NaN while the clock is not running), the clock's
// video time (0 while unset) and the refresh period. Frames behind the clock are shown at once with a shortened
// wait; one more than 0.1 s behind is passed over when the frame after it is due too, so that a backlog is not
// shown one by one behind the clock. A frame ahead waits at most one period before the sink looks again.
VideoPacing paceVideo(double frameTime, double nextTime, double lastTime, double master, double video,
                      std::chrono::milliseconds period);

}  // namespace orvo::desktop::utils::video
