/*
 * Inflates a compressed message, checks its frames and parses it into ServerMsg_Uncompressed,
 * giving nullopt if any step fails.
 */
#include "compressed_content.h"

#include "frame_count.h"
#include "inflation.h"

#include <string>

namespace Orvo::Driftwing {

std::optional<orvo::dcp::v1::ServerMsg_Uncompressed> readCompressed(std::string_view data, spdlog::logger& logger) {
  std::string content;
  const Inflated inflated = inflate(data, kMaxInflatedBytes, content);
  if (inflated == Inflated::kTooLarge) {
    logger.error("inflated content exceeds {} bytes", kMaxInflatedBytes);
  }
  if (inflated != Inflated::kOk) {
    logger.critical("decompress fail");
    return std::nullopt;
  }
  // admitFrames looks at the serialized bytes, so content it turns down is never built into
  // messages by ParseFromString.
  if (!admitFrames(content, orvo::dcp::v1::ServerMsg_Uncompressed::kFrameDataFieldNumber, logger)) {
    return std::nullopt;
  }
  orvo::dcp::v1::ServerMsg_Uncompressed uncompressed;
  if (!uncompressed.ParseFromString(content)) {
    logger.critical("decompress fail");
    return std::nullopt;
  }
  return uncompressed;
}

}  // namespace Orvo::Driftwing
