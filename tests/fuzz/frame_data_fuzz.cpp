// One data-channel message (a serialised orvo.dcp.v1.ServerMsg) as a stream takes it: the frames
// counted on the wire before parsing, then its frame data, its timeline, or its compressed content
// inflated under a cap, counted and parsed again. Oracle: nothing over the frame cap or the
// inflation cap gets through, and whatever parses was counted first with no fewer frames than the
// parse gives (else the cap could be passed by the same bytes repeated).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <spdlog/logger.h>

#include "frame_count.h"
#include "inflation.h"
#include "metadata_frame_check.h"
#include "orvo/dcp/v1/archive.pb.h"
#include "quiet_protobuf.h"
#include "stream_records.h"

namespace {

namespace dcp = orvo::dcp::v1;

// Small beside the stream's own cap so that inputs reach it; the bound is the same code.
constexpr std::size_t kInflateCap = 1U << 20;

void checkFrameData(const dcp::FrameData& frameData, std::string_view wire, int field) {
  const std::optional<std::size_t> counted = Orvo::Driftwing::countFrames(wire, field);
  if (!counted || static_cast<std::size_t>(frameData.frames_size()) > *counted) {
    __builtin_trap();  // the count before parsing missed frames that the parse found
  }
  if (static_cast<std::size_t>(frameData.frames_size()) > Orvo::Driftwing::kMaxFramesPerMessage) {
    __builtin_trap();  // admitted over the cap
  }
  for (const dcp::Frame& frame : frameData.frames()) {
    mosaiq::fuzz::checkMetadataFrame(frame);
  }
}

void checkTimeline(const dcp::ArchiveTimeline& timeline) {
  // A range outside the timestamp range is refused; anything else arrives whole.
  const std::optional<Orvo::Driftwing::Timeline> made = Orvo::Driftwing::makeTimeline(timeline, 3);
  if (made && (made->seconds.size() != timeline.seconds().size() ||
               static_cast<int>(made->timezones.size()) != timeline.tz_map_size())) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static spdlog::logger logger("fuzz_frame_data");  // no sinks: the parser's lines go nowhere
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!Orvo::Driftwing::admitFrames(bytes, dcp::ServerMsg::kFrameDataFieldNumber, logger)) {
    return 0;
  }
  dcp::ServerMsg message;
  if (!message.ParseFromArray(data, static_cast<int>(size))) {
    return 0;
  }
  checkFrameData(message.frame_data(), bytes, dcp::ServerMsg::kFrameDataFieldNumber);
  if (!message.has_compressed()) {
    return 0;
  }
  std::string content;
  const Orvo::Driftwing::Inflated inflated = Orvo::Driftwing::inflate(message.compressed().data(), kInflateCap, content);
  if (content.size() > kInflateCap) {
    __builtin_trap();
  }
  if (inflated != Orvo::Driftwing::Inflated::kOk ||
      !Orvo::Driftwing::admitFrames(content, dcp::ServerMsg_Uncompressed::kFrameDataFieldNumber, logger)) {
    return 0;
  }
  dcp::ServerMsg_Uncompressed uncompressed;
  if (!uncompressed.ParseFromString(content)) {
    return 0;
  }
  if (uncompressed.has_archive_timeline()) {
    checkTimeline(uncompressed.archive_timeline());
  }
  checkFrameData(uncompressed.frame_data(), content, dcp::ServerMsg_Uncompressed::kFrameDataFieldNumber);
  return 0;
}
