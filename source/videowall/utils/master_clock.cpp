/*
 * Derives stream time from a monotonic reading and two stored start values, so a running clock
 * needs no ticking. Starting stores both values before the running flag; later moves change the
 * stream value alone. Audio and video times are accepted only when they lie near the master time.
 */
#include "videowall/utils/master_clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

extern "C" {
#include <libavutil/time.h>
}

namespace orvo::desktop::utils {

namespace {

// The bound holds both ways: with the master at 100, times from -1700 to 1900 pass.
bool placeable(const MasterClock& clock, double time, double now) {
  const double master = masterTime(clock, now);
  return !std::isnan(master) && std::abs(master - time) <= kMaxClockDistanceSeconds;
}

}  // namespace

double monotonicSeconds() {
  return static_cast<double>(av_gettime_relative()) / 1'000'000.0;
}

double masterTime(const MasterClock& clock, double now) {
  if (!clock.running.load()) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return now - clock.startWallTime.load() + clock.startTime.load();
}

double masterTime(const MasterClock& clock) {
  return masterTime(clock, monotonicSeconds());
}

void startClock(MasterClock& clock, double streamTime, double now) {
  clock.startWallTime.store(now);
  clock.startTime.store(streamTime);
  clock.running.store(true);
}

void startClock(MasterClock& clock, double streamTime) {
  startClock(clock, streamTime, monotonicSeconds());
}

void rebaseClock(MasterClock& clock, double streamTime, double now) {
  if (clock.running.load()) {
    clock.startTime.store(streamTime - now + clock.startWallTime.load());
  }
}

void moveClock(MasterClock& clock, double streamTime, double now) {
  if (!clock.running.load()) {
    return;
  }
  const double master = masterTime(clock, now);
  // The master is read before the rebase, which would wipe out the difference. From master 10 with
  // nothing to catch up, a move to 12 gives 2 and catchUpTo 14; at master 13 one second is left,
  // and a move back to 12 gives 1 - 1 = 0, which clears it.
  const double behind = std::max(clock.catchUpTo.load() - master, 0.0) + streamTime - master;
  rebaseClock(clock, streamTime, now);
  clock.catchUpTo.store(behind > 0.0 ? streamTime + behind : -std::numeric_limits<double>::infinity());
}

bool setAudioTime(MasterClock& clock, double time, double now) {
  if (!placeable(clock, time, now)) {
    return false;
  }
  // The value goes in before its flag, so a reader that sees the flag finds a time already set.
  clock.audioTime.store(time);
  clock.audioTimeValid.store(true);
  return true;
}

bool setAudioTime(MasterClock& clock, double time) {
  return setAudioTime(clock, time, monotonicSeconds());
}

bool setVideoTime(MasterClock& clock, double time, double now) {
  if (!placeable(clock, time, now)) {
    return false;
  }
  clock.videoTime.store(time);
  clock.videoTimeValid.store(true);
  return true;
}

bool setVideoTime(MasterClock& clock, double time) {
  return setVideoTime(clock, time, monotonicSeconds());
}

}  // namespace orvo::desktop::utils
