#include "videowall/timeline/container.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <ranges>
#include <iterator>

namespace Timeline {

namespace {

bool isEmptyInterval(const Interval& interval) { return interval.lower() >= interval.upper(); }

Interval hull(const Interval& first, const Interval& second) {
  if (isEmptyInterval(first)) {
    return second;
  }
  if (isEmptyInterval(second)) {
    return first;
  }
  return Interval(std::min(first.lower(), second.lower()), std::max(first.upper(), second.upper()));
}

// The first stored interval whose upper end lies after `lower`.
Container::IntervalSet::const_iterator firstEndingAfter(const Container::IntervalSet& set, long long lower) {
  if (lower == kTimelineEnd) {
    return set.end();
  }
  return set.lower_bound(Interval(lower, lower + 1));
}

// Calls visit for every stored interval with upper > range lower and lower < range upper, in order.
template <typename Visit>
void forEachOverlapping(const Container::IntervalSet& set, const Interval& range, Visit visit) {
  for (auto it = firstEndingAfter(set, range.lower()); it != set.end() && it->lower() < range.upper(); ++it) {
    visit(*it);
  }
}

bool overlaps(const Interval& first, const Interval& second) {
  return first.lower() < second.upper() && second.lower() < first.upper();
}

long long length(const Interval& interval) { return interval.upper() - interval.lower(); }

// Items from `items` whose upper is after the query lower, up to the first starting at or after the
// query upper.
std::pair<TimelineItems::const_iterator, TimelineItems::const_iterator> slice(const TimelineItems& items,
                                                                              const Interval& query) {
  const auto first = std::partition_point(items.begin(), items.end(), [&](const TimelineItem& item) {
    return item.first.upper() <= query.lower();
  });
  const auto last = std::partition_point(first, items.end(), [&](const TimelineItem& item) {
    return item.first.lower() < query.upper();
  });
  return {first, last};
}

}  // namespace

bool Container::isEmpty() const {
  return _activities.empty() && _permanentRecords.empty() && _offlinePeriods.empty();
}

void Container::setSmartPrePostThreshold(int pre, int post) {
  _smartPreThreshold = std::max(pre, 0);
  _smartPostThreshold = std::max(post, 0);
  invalidateCache();
}

void Container::setCutOfflineThreshold(int threshold) {
  _cutOfflineThreshold = threshold;
  invalidateCache();
}

void Container::setStaticBuffers(int pre, int post) {
  _staticPreBuffer = pre;
  _staticPostBuffer = post;
  invalidateCache();
}

void Container::invalidateCache() {
  _cachedItems.clear();
  _keeping = false;
  _cachedRange = Interval(0, 0);
  _cachedMask = 0;
  _dirtyInterval = Interval(0, 0);
}

void Container::add(Interval interval, int mask) {
  if (mask & (1 << kPermanentRecord)) {
    _permanentRecords += interval;
    mask &= ~(1 << kPermanentRecord);
  }
  if (mask & (1 << kOffline)) {
    _offlinePeriods += interval;
    mask &= ~(1 << kOffline);
  }
  if ((mask & kAllKinds) != 0 && !isEmptyInterval(interval)) {
    _activities += std::make_pair(interval, Item{mask & kAllKinds});
  }
  _dirtyInterval = hull(_dirtyInterval, interval);
  forEachOverlapping(_permanentRecords, interval, [&](const Interval& record) {
    _dirtyInterval = hull(_dirtyInterval, record);
  });
  forEachOverlapping(_offlinePeriods, interval, [&](const Interval& period) {
    _dirtyInterval = hull(_dirtyInterval, period);
  });
  widenDirtyToWholeIntervals();
}

void Container::addRecords(const IntervalSet& records) {
  if (records.empty()) {
    return;
  }
  _permanentRecords += records;
  // Whatever overlaps the records lies inside their hull or crosses one of its ends.
  _dirtyInterval = hull(_dirtyInterval, Interval(records.begin()->lower(), std::prev(records.end())->upper()));
  widenDirtyToWholeIntervals();
}

void Container::swapRecords(IntervalSet& records) {
  _permanentRecords.swap(records);
  invalidateCache();
}

// The patch rebuilds whole recordings and offline periods: where a recording and an offline period
// overlap each other, one of them may still cross an end of the stale part, so it grows until none does.
// Only an interval holding an end can cross it; visiting those inside instead would make a timeline of
// many short recordings quadratic to load, as the stale part grows with each one added.
void Container::widenDirtyToWholeIntervals() {
  if (isEmptyInterval(_dirtyInterval)) {
    return;
  }
  _dirtyInterval = wholeIntervalsAround(_dirtyInterval);
}

Interval Container::wholeIntervalsAround(Interval range) const {
  Interval widened = range;
  do {
    range = widened;
    for (const IntervalSet* set : {&_permanentRecords, &_offlinePeriods}) {
      for (const long long end : {range.lower(), range.upper() - 1}) {
        const auto holder = firstEndingAfter(*set, end);
        if (holder != set->end() && holder->lower() <= end) {
          widened = hull(widened, *holder);
        }
      }
    }
  } while (widened != range);
  return range;
}

void Container::subtract(Interval interval, int mask) {
  if (mask & (1 << kPermanentRecord)) {
    _permanentRecords -= interval;
  }
  if (mask & (1 << kOffline)) {
    _offlinePeriods -= interval;
  }
  const int activityBits = mask & kAllKinds & ~((1 << kPermanentRecord) | (1 << kOffline));
  if (activityBits != 0 && !isEmptyInterval(interval)) {
    _activities -= std::make_pair(interval, Item{activityBits});
  }
  invalidateCache();
}

void Container::clear() {
  _activities.clear();
  _permanentRecords.clear();
  _offlinePeriods.clear();
  invalidateCache();
}

void Container::clear(Interval interval) {
  if (!isEmptyInterval(interval)) {
    _activities.erase(interval);
    _permanentRecords -= interval;
    _offlinePeriods -= interval;
  }
  invalidateCache();
}

TimelineItems Container::getItems(Interval query, int mask, bool smart) {
  if (isEmptyInterval(query)) {
    return {};
  }
  const bool kept = _keeping && mask == _cachedMask && smart == _cachedSmart;
  if (kept && !isEmptyInterval(_dirtyInterval) && overlaps(_dirtyInterval, _cachedRange)) {
    // Only their overlap is built again, grown over a recording the change joined across an end of
    // the kept range: a change spread over days would otherwise rebuild them all for an hour on
    // screen.
    const Interval stale = wholeIntervalsAround(Interval(std::max(_dirtyInterval.lower(), _cachedRange.lower()),
                                                         std::min(_dirtyInterval.upper(), _cachedRange.upper())));
    TimelineItems rebuilt = buildItems(stale, mask, smart);
    const auto [first, last] = slice(_cachedItems, stale);
    const auto at = _cachedItems.erase(first, last);
    _cachedItems.insert(at, rebuilt.begin(), rebuilt.end());
    _cachedRange = hull(_cachedRange, stale);
  }
  // A change beside the kept range changed nothing in it.
  _dirtyInterval = Interval(0, 0);
  if (kept && query.lower() <= _cachedRange.upper() && _cachedRange.lower() <= query.upper()) {
    growKeptRangeOver(query, mask, smart);
  } else {
    if (!kept && !_cachedItems.empty()) {
      spdlog::warn("Container::getItems full rebuild: mask {} -> {} smart {} -> {}", _cachedMask, mask, _cachedSmart,
                   smart);
    }
    // Only the asked range is built: a view asks for what it shows, and a long timeline of short
    // recordings holds far more items than that.
    _cachedRange = wholeIntervalsAround(query);
    _cachedItems = buildItems(_cachedRange, mask, smart);
    _keeping = true;
    _cachedMask = mask;
    _cachedSmart = smart;
  }
  const auto [first, last] = slice(_cachedItems, query);
  return TimelineItems(first, last);
}

// A view dragged or zoomed out asks for what it showed and a little more: only the parts beside the
// kept range are built, as rebuilding a day of short recordings at every step of a drag held the main
// thread each time. No recording or offline period crosses an end of the kept range, so the parts'
// items lie wholly beside it.
void Container::growKeptRangeOver(Interval query, int mask, bool smart) {
  const Interval grown = wholeIntervalsAround(hull(query, _cachedRange));
  if (grown.lower() < _cachedRange.lower()) {
    TimelineItems before = buildItems(Interval(grown.lower(), _cachedRange.lower()), mask, smart);
    _cachedItems.insert(_cachedItems.begin(), before.begin(), before.end());
  }
  if (_cachedRange.upper() < grown.upper()) {
    TimelineItems after = buildItems(Interval(_cachedRange.upper(), grown.upper()), mask, smart);
    _cachedItems.insert(_cachedItems.end(), after.begin(), after.end());
  }
  _cachedRange = grown;
}

std::optional<TimelineItem> Container::find(long long time, bool forward, int mask, Interval bounds,
                                            bool smart) const {
  // Items are built for one stretch of whole recordings and offline periods at a time, from the time
  // on: nothing outside such a stretch changes an item inside it.
  if (forward) {
    // The first item ending after the time that overlaps the bounds.
    for (long long after = std::max(time, bounds.lower());;) {
      std::optional<Interval> next;
      for (const IntervalSet* set : {&_permanentRecords, &_offlinePeriods}) {
        const auto it = firstEndingAfter(*set, after);
        if (it != set->end() && (!next || it->lower() < next->lower())) {
          next = *it;
        }
      }
      if (!next || next->lower() >= bounds.upper()) {
        return std::nullopt;
      }
      const Interval stretch = wholeIntervalsAround(*next);
      const TimelineItems items = buildItems(stretch, mask, smart);
      const auto found =
          std::ranges::find_if(items, [&](const TimelineItem& item) { return item.first.upper() > after; });
      if (found != items.end()) {
        return found->first.lower() < bounds.upper() ? std::optional<TimelineItem>(*found) : std::nullopt;
      }
      after = stretch.upper();
    }
  }
  // The last item starting at or before the time (it holds the time, or ends at or before it) that
  // overlaps the bounds.
  for (long long at = std::min(time, bounds.upper() - 1);;) {
    std::optional<Interval> previous;
    for (const IntervalSet* set : {&_permanentRecords, &_offlinePeriods}) {
      auto it = firstEndingAfter(*set, at);
      if (it == set->end() || it->lower() > at) {
        if (it == set->begin()) {
          continue;
        }
        --it;
      }
      if (!previous || it->lower() > previous->lower()) {
        previous = *it;
      }
    }
    if (!previous) {
      return std::nullopt;
    }
    const Interval stretch = wholeIntervalsAround(*previous);
    if (stretch.upper() <= bounds.lower()) {
      return std::nullopt;
    }
    const TimelineItems items = buildItems(stretch, mask, smart);
    const auto found = std::ranges::find_if(items | std::views::reverse,
                                            [&](const TimelineItem& item) { return item.first.lower() <= at; });
    if (found != std::ranges::rend(items)) {
      return found->first.upper() > bounds.lower() ? std::optional<TimelineItem>(*found) : std::nullopt;
    }
    at = stretch.lower() - 1;
  }
}

TimelineItems Container::buildItems(Interval range, int mask, bool smart) const {
  int effective = mask & kAllKinds;
  if (smart) {
    effective |= (1 << kPermanentRecord) | (1 << kMotion);
  }
  KindMap working;
  forEachOverlapping(_permanentRecords, range, [&](const Interval& recording) {
    const long long g = recording.lower();
    const long long h = recording.upper();
    // Recordings come in order, each after everything added so far: no search for its place.
    working.add(working.end(), std::make_pair(recording, KindItem{kPermanentRecord}));
    bool marked = false;
    const auto [first, last] = _activities.equal_range(recording);
    for (auto it = first; it != last; ++it) {
      const int shown = it->second.mask & effective;
      if (shown == 0) {
        continue;
      }
      const Interval widened(std::max(g, it->first.lower() - _staticPreBuffer),
                             std::min(h, it->first.upper() + _staticPostBuffer));
      if (!isEmptyInterval(widened)) {
        working += std::make_pair(widened, KindItem{highestKind(shown)});
        marked = true;
      }
    }
    // A recording without activities is one item that touches no other: nothing to smooth.
    if (smart && marked) {
      smartStartStep(working, recording, mask);
      smartEndStep(working, recording, mask);
    }
  });
  if (effective & (1 << kOffline)) {
    forEachOverlapping(_offlinePeriods, range, [&](const Interval& period) {
      if (_cutOfflineThreshold <= 0 || length(period) >= _cutOfflineThreshold) {
        working += std::make_pair(period, KindItem{kOffline});
      }
    });
  }
  TimelineItems items;
  items.reserve(working.iterative_size());
  for (const auto& [interval, value] : working) {
    const Kind kind = *value.kind;
    if ((kind == kPermanentRecord && (mask & (1 << kPermanentRecord)) == 0) ||
        (kind == kMotion && (mask & (1 << kMotion)) == 0)) {
      continue;
    }
    items.emplace_back(interval, kind);
  }
  return items;
}

// True when an activity segment over the window ranks above `above` (and is not `except`), judged by
// the highest kind of its whole mask.
bool Container::vetoed(Interval window, Kind above, std::optional<Kind> except) const {
  if (isEmptyInterval(window)) {
    return false;
  }
  const auto [first, last] = _activities.equal_range(window);
  for (auto it = first; it != last; ++it) {
    if (it->second.mask == 0) {
      continue;
    }
    const Kind top = highestKind(it->second.mask);
    if (top > above && (!except || top != *except)) {
      return true;
    }
  }
  return false;
}

// A short leftover of plain recording or motion at a recording's start takes the kind next to it.
void Container::smartStartStep(KindMap& working, Interval recording, int mask) const {
  const long long g = recording.lower();
  const long long h = recording.upper();
  const auto head = working.find(g);
  if (head == working.end()) {
    return;
  }
  const auto next = std::next(head);
  if (next == working.end() || next->first.lower() != head->first.upper()) {
    return;
  }
  const Kind headKind = *head->second.kind;
  const Kind nextKind = *next->second.kind;
  if ((headKind != kPermanentRecord && headKind != kMotion) || length(head->first) >= _smartPreThreshold ||
      nextKind == kPermanentRecord) {
    return;
  }
  if (mask != kAllKinds) {
    const Interval first(std::max(g, head->first.lower() - _staticPostBuffer),
                         std::min(h, head->first.upper() + _staticPreBuffer));
    if (vetoed(first, headKind, nextKind)) {
      return;
    }
    const long long border = head->first.upper();
    const Interval second(std::max(g, border - _staticPostBuffer), std::min(h, border + 1 + _staticPreBuffer));
    if (vetoed(second, nextKind, std::nullopt)) {
      return;
    }
  }
  const Interval headInterval = head->first;
  working += std::make_pair(headInterval, KindItem{nextKind});
}

// The same at a recording's end, with the kind before the leftover.
void Container::smartEndStep(KindMap& working, Interval recording, int mask) const {
  const long long g = recording.lower();
  const long long h = recording.upper();
  if (working.empty()) {
    return;
  }
  const auto tail = std::prev(working.end());
  if (tail == working.begin()) {
    return;
  }
  const auto prev = std::prev(tail);
  if (tail->first.lower() != prev->first.upper()) {
    return;
  }
  const Kind tailKind = *tail->second.kind;
  const Kind prevKind = *prev->second.kind;
  if ((tailKind != kPermanentRecord && tailKind != kMotion) || length(tail->first) >= _smartPostThreshold ||
      prevKind == kPermanentRecord) {
    return;
  }
  if (mask != kAllKinds) {
    const Interval first(std::max(g, tail->first.lower() - _staticPostBuffer),
                         std::min(h, tail->first.upper() + _staticPreBuffer));
    if (vetoed(first, tailKind, prevKind)) {
      return;
    }
    const long long border = prev->first.upper() - 1;
    const Interval second(std::max(g, border - _staticPostBuffer), std::min(h, border + 1 + _staticPreBuffer));
    if (vetoed(second, prevKind, std::nullopt)) {
      return;
    }
  }
  const Interval tailInterval = tail->first;
  working += std::make_pair(tailInterval, KindItem{prevKind});
}

}  // namespace Timeline
