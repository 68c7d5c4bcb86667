#include "videowall/cloud_archive/sample_claims.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Orvo::CloudArchive {

namespace {

// The boxes that hold boxes, wherever they lie: FFmpeg's demuxer reads a box by its type alone.
constexpr std::array<std::string_view, 14> kContainers = {"moov", "trak", "mdia", "minf", "stbl", "dinf", "edts",
                                                           "mvex", "moof", "traf", "udta", "tref", "mfra", "sinf"};

// Boxes this deep are no fragment's; the bound keeps the walk's stack.
constexpr int kMaxDepth = 16;

struct Tally {
  std::uint64_t claimed = 0;
  std::uint64_t mediaBytes = 0;
  // Claims the walk cannot count: compressed or too deep.
  bool uncounted = false;
};

std::uint32_t readUint32(QByteArrayView bytes, qsizetype at) {
  return qFromBigEndian<std::uint32_t>(bytes.constData() + at);
}

// The sample count a box claims, when it is a sample table or a track run.
std::optional<std::uint32_t> claim(std::string_view type, QByteArrayView payload) {
  // Version and flags, then for `trun` the count; for the sample tables the size field, then the count.
  const qsizetype at = type == "trun" ? 4 : type == "stsz" || type == "stz2" ? 8 : -1;
  if (at < 0 || payload.size() < at + 4) {
    return std::nullopt;
  }
  return readUint32(payload, at);
}

void tally(QByteArrayView bytes, int depth, Tally& result) {
  if (depth > kMaxDepth) {
    result.uncounted = true;
    return;
  }
  qsizetype position = 0;
  while (position + 8 <= bytes.size()) {
    std::uint64_t size = readUint32(bytes, position);
    const std::string_view type(bytes.constData() + position + 4, 4);
    qsizetype header = 8;
    if (size == 1) {
      if (position + 16 > bytes.size()) {
        return;
      }
      size = qFromBigEndian<std::uint64_t>(bytes.constData() + position + 8);
      header = 16;
    }
    const auto left = static_cast<std::uint64_t>(bytes.size() - position);
    // A box of size 0 runs to the end; one that claims more than is left holds what is left.
    if (size == 0 || size > left) {
      size = left;
    }
    if (size < static_cast<std::uint64_t>(header)) {
      return;
    }
    const QByteArrayView payload = bytes.sliced(position + header, static_cast<qsizetype>(size) - header);
    if (type == "mdat") {
      result.mediaBytes += static_cast<std::uint64_t>(payload.size());
    } else if (type == "cmov") {
      result.uncounted = true;
    } else if (std::find(kContainers.begin(), kContainers.end(), type) != kContainers.end()) {
      tally(payload, depth + 1, result);
    } else if (const auto count = claim(type, payload)) {
      result.claimed += *count;
    }
    position += static_cast<qsizetype>(size);
  }
}

}  // namespace

bool samplesFitMediaData(QByteArrayView bytes) {
  Tally result;
  tally(bytes, 0, result);
  return !result.uncounted && result.claimed <= result.mediaBytes;
}

}  // namespace Orvo::CloudArchive
