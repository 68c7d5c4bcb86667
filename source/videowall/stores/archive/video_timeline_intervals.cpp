#include "video_timeline_intervals.h"

#include "timeline_seconds.h"

namespace desktop::videowall {

namespace {

// The runs ascend and do not touch, so each goes in at the end without a search.
Timeline::Container::IntervalSet setOf(const Orvo::Driftwing::TimelineSeconds::Runs& runs) {
  Timeline::Container::IntervalSet set;
  auto end = set.end();
  for (const auto& [first, last] : runs) {
    end = set.add(end, Timeline::Interval(first, last));
  }
  return set;
}

}  // namespace

VideoTimelineIntervals VideoTimelineIntervals::of(const Orvo::Driftwing::Timeline& timeline) {
  const Orvo::Driftwing::TimelineSeconds decoded = Orvo::Driftwing::TimelineSeconds::decode(timeline);
  return {setOf(decoded.recorded), setOf(decoded.keyFrames), setOf(decoded.audio)};
}

}  // namespace desktop::videowall
