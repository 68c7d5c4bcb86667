#include "metadata_decompressor.h"

#include "gzip.h"

namespace Updates {

std::string GzipMetadataDecompressor::decompress(const std::span<const std::uint8_t>& data) const
{
  return Archive::Gzip::decompressString(data, kMaxMetadataTextSize);
}

} // namespace Updates
