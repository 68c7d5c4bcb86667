/*
 * Counts the frames in a serialised message by walking its protobuf tags, so that an oversized one
 * can be refused without building any message objects. countFrames does the walk and admitFrames
 * compares its result with the limit.
 */
#include "frame_count.h"

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

namespace Orvo::Driftwing {

namespace {

using google::protobuf::internal::WireFormatLite;

constexpr int kFramesField = 1;  // FrameData.frames

}  // namespace

// With `frameDataField` 2, the bytes 12 04 0A 00 0A 00 give 2: field 2 of length 4, holding two
// empty entries of field 1.
std::optional<std::size_t> countFrames(std::string_view message, int frameDataField) {
  google::protobuf::io::CodedInputStream input(reinterpret_cast<const std::uint8_t*>(message.data()),
                                               static_cast<int>(message.size()));
  std::size_t frames = 0;
  while (const std::uint32_t tag = input.ReadTag()) {
    if (WireFormatLite::GetTagFieldNumber(tag) != frameDataField ||
        WireFormatLite::GetTagWireType(tag) != WireFormatLite::WIRETYPE_LENGTH_DELIMITED) {
      if (!WireFormatLite::SkipField(&input, tag)) {
        return std::nullopt;
      }
      continue;
    }
    std::uint32_t length = 0;
    if (!input.ReadVarint32(&length)) {
      return std::nullopt;
    }
    // The limit makes ReadTag() return 0 at the end of this frame data; PopLimit() must restore
    // the outer one, or the walk would end here.
    const auto limit = input.PushLimit(static_cast<int>(length));
    while (const std::uint32_t inner = input.ReadTag()) {
      if (WireFormatLite::GetTagFieldNumber(inner) == kFramesField) {
        ++frames;
      }
      if (!WireFormatLite::SkipField(&input, inner)) {
        return std::nullopt;
      }
    }
    // Malformed input can also yield a zero tag; this check tells it from a regular end.
    if (!input.ConsumedEntireMessage()) {
      return std::nullopt;
    }
    input.PopLimit(limit);
  }
  if (!input.ConsumedEntireMessage()) {
    return std::nullopt;
  }
  return frames;
}

bool admitFrames(std::string_view message, int frameDataField, spdlog::logger& logger) {
  const std::optional<std::size_t> frames = countFrames(message, frameDataField);
  // Exactly 100000 frames still pass. A message that could not be counted is admitted too, so true
  // does not mean well-formed.
  if (frames && *frames > kMaxFramesPerMessage) {
    logger.error("dcp frame data of {} frames refused, more than {}", *frames, kMaxFramesPerMessage);
    return false;
  }
  return true;
}

}  // namespace Orvo::Driftwing
