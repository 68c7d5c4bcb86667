#pragma once

#include "stream_records.h"
#include "videowall/timeline/container.h"

namespace desktop::videowall {

// What one video timeline marks, as sets of whole seconds. Built on the thread that receives the
// record, so that the main thread only swaps them in (a replacing timeline) or joins them in one
// ordered pass (a merging one), however many runs three days of seconds make.
struct VideoTimelineIntervals {
  Timeline::Container::IntervalSet recorded;
  Timeline::Container::IntervalSet keyFrames;
  Timeline::Container::IntervalSet audio;

  static VideoTimelineIntervals of(const Orvo::Driftwing::Timeline& timeline);
};

}  // namespace desktop::videowall
