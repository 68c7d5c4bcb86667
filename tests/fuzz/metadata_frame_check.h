#pragma once

// One metadata frame of a FrameData read as a stream reads it, by its type: Figures, PirMotion and
// RadarMotion parsed, "A" made an activity, "Thumbnail" a thumbnail. Oracle: what comes out is what
// the record builders promise.

#include <cstdint>
#include <optional>

#include <google/protobuf/util/time_util.h>

#include "orvo/dcp/v1/dcp.pb.h"
#include "orvo/video/v1/metadata/metadata.pb.h"
#include "stream_records.h"

namespace mosaiq::fuzz {

inline void checkMetadataFrame(const orvo::dcp::v1::Frame& frame) {
  namespace metadata = orvo::video::v1::metadata;
  using google::protobuf::util::TimeUtil;
  using namespace Orvo::Driftwing;
  const std::string& type = frame.type();
  if (type == "Figures") {
    metadata::Figures figures;
    (void)figures.ParseFromString(frame.data());
  } else if (type == "PirMotion") {
    metadata::PirMotion motion;
    (void)motion.ParseFromString(frame.data());
  } else if (type == "RadarMotion") {
    metadata::RadarMotion motion;
    (void)motion.ParseFromString(frame.data());
  } else if (type == "A") {
    FrameFault fault = FrameFault::kNone;
    const std::optional<Activity> activity = makeActivity(frame, &fault);
    if (activity) {
      const std::optional<int64_t> end = epochMilliseconds(frame.ts());
      if (fault != FrameFault::kNone || activity->type == 0 || !end || activity->timestamp != *end ||
          activity->timestamp < TimeUtil::kTimestampMinSeconds * 1000 ||
          activity->timestamp > TimeUtil::kTimestampMaxSeconds * 1000 + 999) {
        __builtin_trap();
      }
    }
  } else if (type == "Thumbnail") {
    FrameFault fault = FrameFault::kNone;
    int format = -1;
    const std::optional<Thumbnail> thumbnail = makeThumbnail(frame, 7, &fault, &format);
    if (thumbnail && (fault != FrameFault::kNone || format != metadata::Thumbnail::JPEG || thumbnail->data.empty() ||
                      thumbnail->requestId != 7 || thumbnail->timestamp != epochMilliseconds(frame.ts()))) {
      __builtin_trap();
    }
  }
}

}  // namespace mosaiq::fuzz
