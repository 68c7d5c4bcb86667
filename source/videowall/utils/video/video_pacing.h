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
// period. A frame is shown once the clock reaches its time; one behind the clock by its threshold or more is
// shown with half a period's wait, to catch up (those far behind are passed over first: passOver); a frame ahead
// waits at most one period before the sink looks again.
VideoPacing paceVideo(double frameTime, double lastTime, double master, double video,
                      std::chrono::milliseconds period);

// How far a picture may be seen behind the sound.
inline constexpr double kMaxPictureLagSeconds = 0.1;

// Whether the frame at `frameTime` is far behind the clock: more than kMaxPictureLagSeconds behind the master time,
// and not up to `catchUpTo`, left behind by a move of the clock on (MasterClock::catchUpTo) and caught up with at
// twice its rate. A backlog (a decoder's burst, the pictures read while the stream was probed or after a stall) would
// otherwise keep the picture behind the sound for as long as it takes to show it at twice its rate: such a frame is
// passed over while the one after it is due too (passOver), and once one is shown for want of a later one, the sink
// looks again at once, as the later ones may be due already, waiting for room in its queue. Never while the clock
// is not running.
bool farBehind(double frameTime, double master, double catchUpTo);

// Whether the front frame (time `frameTime`) is passed over unshown: it is far behind the clock (farBehind) and the
// frame after it (`nextTime`) is due too.
bool passOver(double frameTime, double nextTime, double master, double catchUpTo);

}  // namespace orvo::desktop::utils::video
