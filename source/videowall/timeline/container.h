#pragma once

#include "videowall/timeline/timeline_types.h"

#include <boost/icl/interval_map.hpp>
#include <boost/icl/interval_set.hpp>

#include <optional>

namespace Timeline {

// The archive timeline of one channel: recordings, offline periods and activities, queried as
// non-overlapping, time-ordered items in which higher kinds win. The items of the last asked range
// are kept and patched where later adds changed them. A value type for one thread, without locking.
class Container {
public:
  using ActivityMap = boost::icl::interval_map<long long, Item, boost::icl::partial_absorber, std::less,
                                               boost::icl::inplace_plus, boost::icl::inter_section, Interval>;
  using IntervalSet = boost::icl::interval_set<long long, std::less, Interval>;
  using KindMap = boost::icl::interval_map<long long, KindItem, boost::icl::partial_absorber, std::less,
                                           boost::icl::inplace_plus, boost::icl::inter_section, Interval>;

  bool isEmpty() const;

  void setSmartPrePostThreshold(int pre, int post);
  void setCutOfflineThreshold(int threshold);
  void setStaticBuffers(int pre, int post);
  void invalidateCache();

  void add(Interval interval, int mask);
  void add(Interval interval, Kind kind) { add(interval, 1 << kind); }
  // Every interval of the set as a recording, in one ordered pass: a timeline of many short
  // recordings costs no search per recording.
  void addRecords(const IntervalSet& records);
  // The recordings become those of the set, which gets the ones they replace: no copy either way.
  void swapRecords(IntervalSet& records);

  void subtract(Interval interval, int mask);
  void subtract(int mask) { subtract(Interval(0, kTimelineEnd), mask); }
  void subtract(Kind kind) { subtract(1 << kind); }
  void subtract(Interval interval, Kind kind) { subtract(interval, 1 << kind); }

  void clear();
  void clear(Interval interval);

  // The items overlapping the query, whole (not clipped to it). Kept for a range around the query,
  // grown by later queries that reach it: asking inside it again costs only the patch of what
  // changed, and asking a little beyond it only the items beyond.
  TimelineItems getItems(Interval query, int mask, bool smart);
  TimelineItems getItemsSmart(Interval query, int mask) { return getItems(query, mask, true); }

  // Among the items overlapping bounds: forward, the item containing time, else the first after it;
  // backward, the item containing time, else the last that ends at or before it. Built from the
  // recordings and offline periods around the time alone: the drawn items stay as they are.
  std::optional<TimelineItem> find(long long time, bool forward, int mask, Interval bounds, bool smart) const;
  std::optional<TimelineItem> find(long long time, bool forward, int mask, bool smart) const {
    return find(time, forward, mask, Interval(0, kTimelineEnd), smart);
  }

  // The items of every recording and offline period overlapping the range, without the cache.
  TimelineItems buildItems(Interval range, int mask, bool smart) const;

  // The stale part of the kept result; empty when none.
  Interval dirtyInterval() const { return _dirtyInterval; }
  bool hasCache() const { return !_cachedItems.empty(); }

private:
  void widenDirtyToWholeIntervals();
  // The kept range grown over a query that overlaps or touches it.
  void growKeptRangeOver(Interval query, int mask, bool smart);
  // The range grown until no recording or offline period crosses one of its ends.
  Interval wholeIntervalsAround(Interval range) const;
  void smartStartStep(KindMap& working, Interval recording, int mask) const;
  void smartEndStep(KindMap& working, Interval recording, int mask) const;
  bool vetoed(Interval window, Kind above, std::optional<Kind> except) const;

  TimelineItems _cachedItems;
  // Whether the items of the range are kept, even when none of them is shown: a filter that shows
  // nothing there would otherwise build the range again at every query.
  bool _keeping = false;
  // What the kept items were built for, grown to whole recordings and offline periods: the kept
  // items are all of theirs. Read only while keeping.
  Interval _cachedRange{0, 0};
  int _cachedMask = 0;
  bool _cachedSmart = false;
  Interval _dirtyInterval{0, 0};
  ActivityMap _activities;
  IntervalSet _permanentRecords;
  IntervalSet _offlinePeriods;
  int _smartPreThreshold = 25;
  int _smartPostThreshold = 25;
  int _cutOfflineThreshold = 0;
  int _staticPreBuffer = 0;
  int _staticPostBuffer = 0;
};

}  // namespace Timeline
