#pragma once

#include <boost/icl/right_open_interval.hpp>

#include <optional>
#include <utility>
#include <vector>

namespace Timeline {

// Whole seconds since the Unix epoch, right-open.
using Interval = boost::icl::right_open_interval<long long>;

inline constexpr long long kTimelineEnd = 9223372036854775807LL;

inline bool isEmpty(const Interval& interval) { return boost::icl::is_empty(interval); }

// Whether second t lies in the interval (an empty interval holds none).
inline bool contains(const Interval& interval, long long t) {
  return !isEmpty(interval) && interval.lower() <= t && t < interval.upper();
}

// Ordered by rank: where kinds overlap, the higher value wins. A kind mask has bit 1 << kind.
enum Kind : int {
  kOffline = 0,
  kPermanentRecord = 1,
  kMotion = 2,
  kVehicle = 3,
  kPet = 4,
  kHuman = 5,
  kVideoScenario = 6,
  kRing = 7,
};

inline constexpr int kAllKinds = 255;

// The enumerator's own name ("kHuman"); empty for a value outside the enumeration.
inline const char* kindName(int kind) {
  static constexpr const char* kNames[] = {"kOffline", "kPermanentRecord", "kMotion",        "kVehicle",
                                           "kPet",     "kHuman",           "kVideoScenario", "kRing"};
  return kind >= 0 && kind <= kRing ? kNames[kind] : "";
}

// One drawn stretch of the timeline.
using TimelineItem = std::pair<Interval, Kind>;
using TimelineItems = std::vector<TimelineItem>;

// The highest kind whose bit is set; the mask must not be 0.
inline Kind highestKind(int mask) {
  int kind = 7;
  while (kind > 0 && (mask & (1 << kind)) == 0) {
    --kind;
  }
  return static_cast<Kind>(kind);
}

// The kinds of activity over one stretch: added by OR, subtracted by AND-NOT; the empty set is the
// identity, so a stretch that loses its last kind disappears.
struct Item {
  int mask = 0;

  Item& operator+=(const Item& other) {
    mask = (mask | other.mask) & kAllKinds;
    return *this;
  }
  Item& operator-=(const Item& other) {
    mask &= ~other.mask;
    return *this;
  }
  bool operator==(const Item& other) const = default;
};

// The shown kind of a stretch while items are built: the highest kind added wins; no kind is the
// identity.
struct KindItem {
  std::optional<Kind> kind;

  KindItem& operator+=(const KindItem& other) {
    if (other.kind && (!kind || *other.kind > *kind)) {
      kind = other.kind;
    }
    return *this;
  }
  // Never used to take kinds away; present because the map type asks for an inverse.
  KindItem& operator-=(const KindItem& other) {
    if (other.kind && kind == other.kind) {
      kind.reset();
    }
    return *this;
  }
  bool operator==(const KindItem& other) const = default;
};

}  // namespace Timeline
