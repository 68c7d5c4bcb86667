/*
 * Sorts the frames of one message into records, activities and faults. readFrameData picks a
 * reader by the frame's type name; each reader handles one frame, and a bad one is counted without
 * stopping the rest. Faults are gathered per kind, mostly in SkippedFrames, and logFrameFaults
 * then writes at most one line for each kind, however many frames were affected.
 */
#include "frame_data_reader.h"

#include "activity_span.h"

#include "orvo/dcp/v1/dcp.pb.h"

#include <spdlog/logger.h>

#include <algorithm>

namespace Orvo::Driftwing {

namespace metadata = orvo::video::v1::metadata;

namespace {

// Thumbnail format names as the schema spells its enumerators.
std::string_view thumbnailFormatName(int format) {
  if (!metadata::Thumbnail_Format_IsValid(format)) {
    return "";
  }
  // The index is the enumerator's number, so 1 gives "Thumbnail_Format_JPEG". A number that the
  // schema knows but this table lacks gives an empty name.
  static const std::string names[] = {"Thumbnail_Format_NONE", "Thumbnail_Format_JPEG", "Thumbnail_Format_MP4"};
  return format >= 0 && format < 3 ? std::string_view(names[format]) : std::string_view();
}

// Parses into a local message first, so a frame that fails leaves a fault under the message's full
// name and no half-read record.
template <class Message>
void readMessage(const orvo::dcp::v1::Frame& frame, FrameDataRecords& read) {
  Message message;
  if (!message.ParseFromString(frame.data())) {
    read.faults.unparsable.add(Message::descriptor()->full_name());
    return;
  }
  read.records.emplace_back(std::move(message));
}

void readActivity(const orvo::dcp::v1::Frame& frame, int64_t first, int64_t last, FrameDataRecords& read) {
  FrameFault fault = FrameFault::kNone;
  if (std::optional<Activity> activity = makeActivity(frame, &fault)) {
    if (activityWithin(*activity, first, last)) {
      read.activities.activities.push_back(*activity);
    } else {
      ++read.faults.activitiesOutside;
    }
  } else if (fault == FrameFault::kUnparsable) {
    read.faults.unparsable.add(metadata::A::descriptor()->full_name());
  } else if (fault == FrameFault::kTimeOutOfRange) {
    read.faults.timeOutOfRange.add(frame.type());
  }
}

void readThumbnail(const orvo::dcp::v1::Frame& frame, uint32_t requestId, FrameDataRecords& read) {
  // Counted before any check, so the total includes frames that are then refused.
  ++read.thumbnailFrames;
  FrameFault fault = FrameFault::kNone;
  int format = 0;
  std::optional<Thumbnail> thumbnail = makeThumbnail(frame, requestId, &fault, &format);
  // The order decides which single fault a frame is counted under: an unparsable frame has no
  // format to judge, and a format other than JPEG hides a time fault.
  if (fault == FrameFault::kUnparsable) {
    read.faults.unparsable.add(metadata::Thumbnail::descriptor()->full_name());
  } else if (format != metadata::Thumbnail::JPEG) {
    read.faults.thumbnailFormat.add(thumbnailFormatName(format));
  } else if (fault == FrameFault::kTimeOutOfRange) {
    read.faults.timeOutOfRange.add(frame.type());
  } else if (thumbnail) {
    read.records.emplace_back(std::move(*thumbnail));
  }
}

std::string framesNote(std::size_t count) {
  return count > 1 ? " (" + std::to_string(count) + " frames)" : std::string();
}

}  // namespace

void SkippedFrames::add(std::string_view what) {
  // Only the first name is kept; three frames of an unknown type X are logged as "unknown frame
  // type X (3 frames)".
  if (count++ == 0) {
    first = what;
  }
}

std::string SkippedFrames::more() const {
  return framesNote(count);
}

// The end of a span is exclusive, while `last` is inclusive. For a request of 100 to 200, a span
// from 90 to 100 is outside, one from 100 to 100 counts as 100 to 101 and is within, and one from
// 200 to 205 is within as well.
bool activityWithin(const Activity& activity, int64_t first, int64_t last) {
  const ActivitySpan span = ActivitySpan::of(activity);
  // A span without seconds still stands at its start.
  return span.start <= last && std::max(span.end, span.start + 1) > first;
}

FrameDataRecords readFrameData(const orvo::dcp::v1::FrameData& frameData, uint32_t requestId, int64_t first,
                               int64_t last) {
  FrameDataRecords read;
  read.activities.requestId = requestId;
  for (const orvo::dcp::v1::Frame& frame : frameData.frames()) {
    const std::string& type = frame.type();
    if (type == "Figures") {
      readMessage<metadata::Figures>(frame, read);
    } else if (type == "PirMotion") {
      readMessage<metadata::PirMotion>(frame, read);
    } else if (type == "RadarMotion") {
      readMessage<metadata::RadarMotion>(frame, read);
    } else if (type == "A") {
      readActivity(frame, first, last, read);
    } else if (type == "Thumbnail") {
      readThumbnail(frame, requestId, read);
    } else {
      read.faults.unknownType.add(type);
    }
  }
  return read;
}

// `first` and `last` serve only the text of the final warning; they should be the bounds given to
// readFrameData, or the line reports a range that was not applied.
void logFrameFaults(const FrameDataRecords& read, int64_t first, int64_t last, spdlog::logger& logger) {
  const FrameFaults& faults = read.faults;
  if (read.thumbnailFrames > 0) {
    logger.trace("Thumbnail frame{}", framesNote(read.thumbnailFrames));
  }
  if (faults.unknownType.count > 0) {
    logger.critical("unknown frame type {}{}", faults.unknownType.first, faults.unknownType.more());
  }
  if (faults.unparsable.count > 0) {
    logger.error("error parsing {}{}", faults.unparsable.first, faults.unparsable.more());
  }
  if (faults.thumbnailFormat.count > 0) {
    logger.error("unsupported thumbnail format {}{}", faults.thumbnailFormat.first, faults.thumbnailFormat.more());
  }
  if (faults.timeOutOfRange.count > 0) {
    logger.error("frame time out of range in {}{}", faults.timeOutOfRange.first, faults.timeOutOfRange.more());
  }
  if (faults.activitiesOutside > 0) {
    logger.warn("{} activities outside the requested {} to {} dropped", faults.activitiesOutside, first, last);
  }
}

}  // namespace Orvo::Driftwing
