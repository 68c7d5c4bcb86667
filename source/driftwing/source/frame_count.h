#pragma once

#include <spdlog/logger.h>

#include <cstddef>
#include <optional>
#include <string_view>

namespace Orvo::Driftwing {

// Frames one data-channel message may bring.
constexpr std::size_t kMaxFramesPerMessage = 100000;

// The frames that a serialised message holds in its frame data (a FrameData under field number
// `frameDataField`, every occurrence counted, as parsing would merge them), counted on the wire
// before anything is parsed: an edge can pack millions of empty frames into a few bytes. Nothing
// when the bytes are not well-formed.
std::optional<std::size_t> countFrames(std::string_view message, int frameDataField);

// False, with one error line, when the message holds more than kMaxFramesPerMessage frames.
bool admitFrames(std::string_view message, int frameDataField, spdlog::logger& logger);

}  // namespace Orvo::Driftwing
