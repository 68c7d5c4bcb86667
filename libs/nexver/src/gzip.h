#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Archive::Gzip {

// The gzip stream (best compression) of the text. Throws std::runtime_error.
std::vector<std::uint8_t> compressString(const std::string& text);

// The inflated content of a gzip or zlib stream; throws std::runtime_error on a damaged stream or
// once the content grows past maxSize. A stream cut short yields what it held.
std::string decompressString(const std::span<const std::uint8_t>& data, std::size_t maxSize);

} // namespace Archive::Gzip
