/*
 * Keeps UTC offsets in a map sorted by the instant they start at, and answers which one applies at
 * a given time. Both merge overloads write their pairs first and then prune, so neighbouring pairs
 * always differ in offset when a lookup runs.
 */
#include "videowall/model/time_zone_map.h"

#include <limits>

namespace desktop::videowall::model {

void TimeZoneMap::merge(int64_t instant, int64_t offsetSeconds) {
  pairs_[instant] = offsetSeconds;
  dropRepeatedOffsets();
}

void TimeZoneMap::merge(
    const google::protobuf::RepeatedPtrField<systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::video::TimeZone>&
        entries) {
  for (const auto& entry : entries) {
    // When two entries share an instant, the later one in the list wins.
    pairs_[entry.timestamp().seconds()] = entry.offset().seconds();
  }
  dropRepeatedOffsets();
}

// With 10 -> 3600, 20 -> 3600 and 30 -> 0, the pair at 20 goes, and a lookup at 25 still finds
// 3600 through the pair at 10. The first pair is always kept, as previous starts empty.
void TimeZoneMap::dropRepeatedOffsets() {
  std::optional<int64_t> previous;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (previous == it->second) {
      it = pairs_.erase(it);
    } else {
      previous = it->second;
      ++it;
    }
  }
}

std::optional<int64_t> TimeZoneMap::offsetAt(int64_t t) const {
  // upper_bound finds the first instant after t, so the pair before it also covers t equal to its
  // own instant.
  auto after = pairs_.upper_bound(t);
  if (after == pairs_.begin()) {
    return std::nullopt;
  }
  return std::prev(after)->second;
}

QTimeZone TimeZoneMap::zoneAt(int64_t t, const QTimeZone& defaultZone) const {
  const auto offset = offsetAt(t);
  // Offsets beyond what a time zone can hold are not real zones; fall back as for no entry.
  if (!offset || *offset < std::numeric_limits<int>::min() || *offset > std::numeric_limits<int>::max()) {
    return defaultZone;
  }
  const QTimeZone zone = QTimeZone::fromSecondsAheadOfUtc(static_cast<int>(*offset));
  return zone.isValid() ? zone : defaultZone;
}

}  // namespace desktop::videowall::model
