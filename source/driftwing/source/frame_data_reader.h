#pragma once

#include "stream_records.h"

#include "orvo/video/v1/metadata/metadata.pb.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace orvo::dcp::v1 {
class FrameData;
}  // namespace orvo::dcp::v1

namespace spdlog {
class logger;
}  // namespace spdlog

namespace Orvo::Driftwing {

// Frames of one kind that made no record in one message: counted, with the first one's name, so
// that a message of many makes one log line.
struct SkippedFrames {
  std::size_t count = 0;
  std::string first;

  void add(std::string_view what);
  // " (N frames)" when more than one.
  std::string more() const;
};

struct FrameFaults {
  SkippedFrames unknownType;
  SkippedFrames unparsable;
  SkippedFrames thumbnailFormat;
  SkippedFrames timeOutOfRange;
  // Activities that end before the asked range begins or start after it ends.
  std::size_t activitiesOutside = 0;
};

// What one frame-data message says: figures, motions and thumbnails in the order of their frames,
// and its activities as one batch, to be delivered after them.
struct FrameDataRecords {
  using Record = std::variant<orvo::video::v1::metadata::Figures, orvo::video::v1::metadata::PirMotion,
                              orvo::video::v1::metadata::RadarMotion, Thumbnail>;

  std::vector<Record> records;
  ActivityBatch activities;
  std::size_t thumbnailFrames = 0;
  FrameFaults faults;
};

// Whether any second of the activity lies in [first, last], the range its stream asked for, as
// fitTimeline cuts timelines: nobody shows an activity outside it, yet the store would keep it.
bool activityWithin(const Activity& activity, int64_t first, int64_t last);

// Reads every frame of the message; activities outside [first, last] are counted, not kept.
FrameDataRecords readFrameData(const orvo::dcp::v1::FrameData& frameData, uint32_t requestId, int64_t first,
                               int64_t last);

// One line for each kind of fault the message had, however many frames it held.
void logFrameFaults(const FrameDataRecords& read, int64_t first, int64_t last, spdlog::logger& logger);

}  // namespace Orvo::Driftwing
