#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Updates {

// Downloaded metadata is a few hundred bytes; anything inflating past this is refused.
inline constexpr std::size_t kMaxMetadataTextSize = 1024 * 1024;

class MetadataDecompressor
{
public:
  virtual ~MetadataDecompressor() = default;
  virtual std::string decompress(const std::span<const std::uint8_t>& data) const = 0;
};

// Gzip (or zlib) inflation bounded by kMaxMetadataTextSize.
class GzipMetadataDecompressor : public MetadataDecompressor
{
public:
  std::string decompress(const std::span<const std::uint8_t>& data) const override;
};

} // namespace Updates
