#pragma once

#include <atomic>
#include <limits>

namespace orvo::desktop::utils {

// The clock that paces one stream's video and audio sinks. Shared by the stream's reader, which starts it
// and sets the first times, and its sinks, which follow and advance it. The fields are atomic because those
// threads read and write them without a lock; `running` is set last, so whoever sees it sees the start times.
struct MasterClock {
  std::atomic<double> audioTime{0.0};
  std::atomic<bool> audioTimeValid{false};
  std::atomic<double> videoTime{0.0};
  std::atomic<bool> videoTimeValid{false};
  std::atomic<double> startWallTime{0.0};
  std::atomic<double> startTime{0.0};
  std::atomic<bool> running{false};
  // How fast the camera's clock runs against ours, as its packets' arrivals tell: the audio sink plays the sound at
  // it, so that the clock, carried along with the sound, keeps the camera's pace without steps.
  std::atomic<double> pace{1.0};
  // Up to this stream time, pictures behind the clock are caught up with (shown at twice their rate), none passed
  // over: a move of the clock on by d (by the camera timeline, not the sound carrying it along) leaves the pictures
  // held behind it, which did not fall behind; showing them takes d, over which the next d of pictures come behind.
  // While they are caught up with, they are as far behind the clock as this is ahead of it (moveClock).
  std::atomic<double> catchUpTo{-std::numeric_limits<double>::infinity()};
};

// The most a camera's pace is taken to be off ours.
inline constexpr double kMaxPaceChange = 0.125;

// A time further than this from the master time is not taken as the audio or video time.
inline constexpr double kMaxClockDistanceSeconds = 1800.0;

// Seconds of FFmpeg's monotonic clock.
double monotonicSeconds();

// now - start wall time + start time; NaN while the clock is not running.
double masterTime(const MasterClock& clock, double now);
double masterTime(const MasterClock& clock);

// Starts the clock at stream time `streamTime`.
void startClock(MasterClock& clock, double streamTime, double now);
void startClock(MasterClock& clock, double streamTime);

// Moves a running clock so that its master time at `now` is `streamTime` (nothing while it is not running). It
// moves the start time alone, so that a sink reading the clock meanwhile sees it before or after, never half.
void rebaseClock(MasterClock& clock, double streamTime, double now);

// Rebases a running clock on to `streamTime` for the camera timeline (nothing while it is not running) and moves
// its catchUpTo with it: the pictures left behind the clock are as much further behind it as it moves on, or
// nearer to it as it moves back, and caught up with until they meet it. A move back as far as they were behind
// leaves nothing to catch up with: pictures that fall behind after it are passed over as any others.
void moveClock(MasterClock& clock, double streamTime, double now);

// Take `time` as the audio (video) time when the clock runs and `time` lies within kMaxClockDistanceSeconds of
// the master time; false (and nothing changed) otherwise.
bool setAudioTime(MasterClock& clock, double time, double now);
bool setAudioTime(MasterClock& clock, double time);
bool setVideoTime(MasterClock& clock, double time, double now);
bool setVideoTime(MasterClock& clock, double time);

}  // namespace orvo::desktop::utils
