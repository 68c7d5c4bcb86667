/*
 * Keeps offsets in a map sorted by start time, so that merging, trimming and lookup all work by
 * key order, whatever order the entries arrive in.
 */
#include "time_zone_map.h"

#include <iterator>

namespace VideoWall::Components::TimeZone {

void TimeZoneMap::addEntries(const std::vector<Orvo::Driftwing::Timezone>& entries) {
  for (const Orvo::Driftwing::Timezone& entry : entries) {
    // A timestamp already present gets the new offset.
    map[static_cast<uint64_t>(entry.timestamp)] = static_cast<int32_t>(entry.offset);
  }
  strip();
}

void TimeZoneMap::strip() {
  if (map.size() < 2) {
    return;
  }
  auto previous = map.begin();
  for (auto it = std::next(previous); it != map.end();) {
    // `previous` stays on the last kept entry while repeats go: offsets 3600, 3600, 7200 at 10,
    // 20, 30 leave 10 and 30.
    if (it->second == previous->second) {
      it = map.erase(it);
    } else {
      previous = it++;
    }
  }
}

void TimeZoneMap::trim(unsigned long long from, unsigned long long to) {
  // Everything at or after `to` goes; then everything before the entry in effect at `from`.
  map.erase(map.lower_bound(to), map.end());
  auto inEffect = map.upper_bound(from);
  if (inEffect != map.begin()) {
    map.erase(map.begin(), std::prev(inEffect));
  }
}

TimeZoneMap::Map::const_iterator TimeZoneMap::lessThan(unsigned long long t) const {
  auto after = map.upper_bound(t);
  if (after == map.begin()) {
    return map.begin();
  }
  return std::prev(after);
}

QTimeZone TimeZoneMap::getTimezone(unsigned long long t, QTimeZone fallback) const {
  auto entry = lessThan(t);
  // The end() test comes first, as an empty map has no entry to read.
  if (entry == map.end() || entry->first > t) {
    return fallback;
  }
  return QTimeZone(entry->second);
}

}  // namespace VideoWall::Components::TimeZone
