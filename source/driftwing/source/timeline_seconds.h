#pragma once

#include "stream_records.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Orvo::Driftwing {

// What the bytes of an archive timeline say, one byte a second from `from` on, each as runs of
// consecutive seconds [first, last + 1): bit 0 (1) a recorded second, bit 7 (128) a key frame and
// bit 1 (2) audio. The marks are read on every second, recorded or not; other bits mean nothing.
struct TimelineSeconds {
  using Runs = std::vector<std::pair<int64_t, int64_t>>;

  Runs recorded;
  Runs keyFrames;
  Runs audio;

  static TimelineSeconds decode(const Timeline& timeline);
};

}  // namespace Orvo::Driftwing
