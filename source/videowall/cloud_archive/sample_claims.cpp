#include "videowall/cloud_archive/sample_claims.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace Orvo::CloudArchive {

namespace {

// The boxes that hold boxes from their start, wherever they lie: FFmpeg's demuxer reads a box by its type
// alone. It also reads the boxes after a sample entry's fields, whose length depends on the codec, those of
// a `meta` from its handler on, and a `free` or `hoov` box that holds a movie header as the movie: claims
// there are not walked to but found among the bytes, and refused.
constexpr std::array<std::string_view, 17> kContainers = {"moov", "trak", "mdia", "minf", "stbl", "dinf",
                                                           "edts", "mvex", "moof", "traf", "udta", "tref",
                                                           "mfra", "sinf", "schi", "wave", "ilst"};

// The boxes that claim samples: track runs and sample tables.
constexpr std::array<std::string_view, 3> kClaims = {"trun", "stsz", "stz2"};

// Boxes this deep are no fragment's; the bound keeps the walk's stack.
constexpr int kMaxDepth = 16;

struct Tally {
  std::uint64_t claimed = 0;
  std::uint64_t mediaBytes = 0;
  // The boxes of claims the walk read, and the media data it found, in the order of the bytes.
  std::uint64_t claimBoxes = 0;
  std::vector<QByteArrayView> media;
  // Claims the walk cannot count: compressed, too deep, or cut before their count (which FFmpeg then
  // reads from the bytes that follow).
  bool uncounted = false;
};

std::uint32_t readUint32(QByteArrayView bytes, qsizetype at) {
  return qFromBigEndian<std::uint32_t>(bytes.constData() + at);
}

// The sample count a sample table or track run claims; none when the box ends before it.
std::optional<std::uint32_t> claim(std::string_view type, QByteArrayView payload) {
  // Version and flags, then for `trun` the count; for the sample tables the size field, then the count.
  const qsizetype at = type == "trun" ? 4 : 8;
  if (payload.size() < at + 4) {
    return std::nullopt;
  }
  return readUint32(payload, at);
}

bool isOneOf(std::string_view type, const auto& types) {
  return std::find(types.begin(), types.end(), type) != types.end();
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
      result.media.push_back(payload);
    } else if (type == "cmov") {
      result.uncounted = true;
    } else if (isOneOf(type, kContainers)) {
      tally(payload, depth + 1, result);
    } else if (isOneOf(type, kClaims)) {
      ++result.claimBoxes;
      if (const auto count = claim(type, payload)) {
        result.claimed += *count;
      } else {
        result.uncounted = true;
      }
    }
    position += static_cast<qsizetype>(size);
  }
}

// How many claim types stand in the bytes outside their media data: each a claim FFmpeg may read.
std::uint64_t claimTypes(QByteArrayView bytes, const std::vector<QByteArrayView>& media) {
  std::uint64_t found = 0;
  const char* from = bytes.constData();
  const auto count = [&](const char* end) {
    const QByteArrayView stretch(from, end - from);
    for (const std::string_view type : kClaims) {
      for (qsizetype at = stretch.indexOf(type); at >= 0; at = stretch.indexOf(type, at + 1)) {
        ++found;
      }
    }
  };
  for (const QByteArrayView& data : media) {
    count(data.constData());
    from = data.constData() + data.size();
  }
  count(bytes.constData() + bytes.size());
  return found;
}

}  // namespace

bool samplesFitMediaData(QByteArrayView bytes) {
  Tally result;
  tally(bytes, 0, result);
  // A claim the walk did not read lies where FFmpeg reads boxes the walk does not follow.
  const bool unwalkedClaims = claimTypes(bytes, result.media) > result.claimBoxes;
  return !result.uncounted && !unwalkedClaims && result.claimed <= result.mediaBytes;
}

}  // namespace Orvo::CloudArchive
