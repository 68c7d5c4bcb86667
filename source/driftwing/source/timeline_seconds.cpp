/*
 * Turns one flag byte per second into runs in a single pass, with at most one open run for each of
 * three bits.
 */
#include "timeline_seconds.h"

#include <array>
#include <optional>

namespace Orvo::Driftwing {

TimelineSeconds TimelineSeconds::decode(const Timeline& timeline) {
  TimelineSeconds result;
  struct Mark {
    uint8_t bit;
    Runs* runs;
    std::optional<int64_t> start;
  };
  std::array<Mark, 3> marks{{{0x01, &result.recorded, {}}, {0x80, &result.keyFrames, {}}, {0x02, &result.audio, {}}}};
  const auto close = [](Mark& mark, int64_t end) {
    if (mark.start) {
      mark.runs->emplace_back(*mark.start, end);
      mark.start.reset();
    }
  };
  int64_t second = timeline.from;
  for (const uint8_t bits : timeline.seconds) {
    for (Mark& mark : marks) {
      if ((bits & mark.bit) == 0) {
        close(mark, second);
      } else if (!mark.start) {
        mark.start = second;
      }
    }
    ++second;
  }
  // A run still open at the last byte ends here: from 100, bytes 1, 1, 129 give recorded [100,
  // 103) and key frames [102, 103).
  for (Mark& mark : marks) {
    close(mark, second);
  }
  return result;
}

}  // namespace Orvo::Driftwing
