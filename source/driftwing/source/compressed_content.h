#pragma once

#include "dcp_framing.h"

#include "orvo/dcp/v1/dcp.pb.h"

#include <spdlog/logger.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace Orvo::Driftwing {

// Inflated content of one data-channel message; larger content is refused whole. An uncompressed
// message carries no more, and inflating costs in proportion to what it writes: so this also bounds
// how long one message holds the streaming thread.
constexpr std::size_t kMaxInflatedBytes = DcpFraming::kMaxFrameLength;

// The content of a compressed message: inflated as gzip or zlib, whatever its method says, its
// frames counted before parsing, then parsed. Nothing, after an error or critical line, when the
// data is damaged, inflates past kMaxInflatedBytes or brings too many frames.
std::optional<orvo::dcp::v1::ServerMsg_Uncompressed> readCompressed(std::string_view data, spdlog::logger& logger);

}  // namespace Orvo::Driftwing
