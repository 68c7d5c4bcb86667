#pragma once

#include <streaming_interface.h>

#include <QTimeZone>

#include <cstdint>
#include <map>
#include <vector>

namespace VideoWall::Components::TimeZone {

// The UTC offsets of a recording's place over time: each entry's offset holds from its start until
// the next entry.
class TimeZoneMap {
public:
  using Map = std::map<uint64_t, int32_t>;

  void addEntries(const std::vector<Orvo::Driftwing::Timezone>& entries);
  // Drops every entry that repeats the offset of the one before it.
  void strip();
  // Keeps the entry in effect at `from` and those starting before `to`.
  void trim(unsigned long long from, unsigned long long to);
  // The entry in effect at `t`; the first entry when all start later; end() when empty.
  Map::const_iterator lessThan(unsigned long long t) const;
  QTimeZone getTimezone(unsigned long long t, QTimeZone fallback) const;

  const Map& entries() const { return map; }
  bool operator==(const TimeZoneMap& other) const = default;

private:
  Map map;
};

}  // namespace VideoWall::Components::TimeZone
