#pragma once

#include <QString>

namespace desktop::videowall {

// The keys of this program's frame segments name their maker: its process id and the start time the
// kernel gives that process, which a later process of the same id does not share. From them, and from
// the lock every segment's maker holds on its file while it lives (FrameSegment), a later start tells
// the segments of runs that ended without removing theirs (a crash, a kill) from those of live
// instances, and removes only the former.
class FrameSegmentNames {
public:
  // A new key of this process for FrameSegment::create.
  static QString newKey();

  // Removes this user's segments, and their locks, whose maker no longer runs; returns how many.
  static int removeLeftovers();
};

}  // namespace desktop::videowall
