// An archive timeline as an edge sends it (a serialised orvo.dcp.v1.ArchiveTimeline): the record
// the stream hands on. Oracle: the per-second bytes, the range and the time-zone entries arrive as
// sent.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <optional>

#include "orvo/dcp/v1/archive.pb.h"
#include "quiet_protobuf.h"
#include "stream_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvo::dcp::v1::ArchiveTimeline timeline;
  if (!timeline.ParseFromArray(data, static_cast<int>(size))) {
    return 0;
  }
  // A range outside the timestamp range is refused; anything else arrives as sent.
  const std::optional<Orvo::Driftwing::Timeline> timelineMade = Orvo::Driftwing::makeTimeline(timeline, 9);
  if (!timelineMade) {
    return 0;
  }
  const Orvo::Driftwing::Timeline& made = *timelineMade;
  if (made.requestId != 9 || made.updateType != static_cast<int32_t>(timeline.update_type()) ||
      made.from != timeline.ts_range().min_value().seconds() || made.to != timeline.ts_range().max_value().seconds() ||
      made.seconds.size() != timeline.seconds().size() ||
      !std::equal(made.seconds.begin(), made.seconds.end(), timeline.seconds().begin(),
                  [](std::uint8_t made, char sent) { return made == static_cast<std::uint8_t>(sent); }) ||
      static_cast<int>(made.timezones.size()) != timeline.tz_map_size()) {
    __builtin_trap();
  }
  for (int index = 0; index < timeline.tz_map_size(); ++index) {
    const auto& entry = timeline.tz_map(index);
    const auto& zone = made.timezones[static_cast<std::size_t>(index)];
    if (zone.timestamp != entry.ts().seconds() || zone.offset != entry.tz_offset().seconds()) {
      __builtin_trap();
    }
  }
  return 0;
}
