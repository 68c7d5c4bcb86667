#include "gif_frame_limits.h"

#include <QImageReader>

#include <cstdint>

namespace {

int word(const QByteArray& data, qsizetype at)
{
  return static_cast<std::uint8_t>(data[at]) | (static_cast<std::uint8_t>(data[at + 1]) << 8);
}

qsizetype colourTableLength(std::uint8_t flags)
{
  return (flags & 0x80) != 0 ? 3 * (qsizetype{2} << (flags & 0x07)) : 0;
}

// The position after a chain of data sub-blocks starting at `at`, or -1 when the chain is cut short.
qsizetype afterSubBlocks(const QByteArray& data, qsizetype at)
{
  while (at < data.size()) {
    const auto length = static_cast<std::uint8_t>(data[at]);
    ++at;
    if (length == 0)
      return at;
    at += length;
  }
  return -1;
}

} // namespace

QString gifFrameOverLimit(const QByteArray& data)
{
  const qint64 limitBytes = qint64{QImageReader::allocationLimit()} * 1024 * 1024;
  constexpr qsizetype kHeaderLength = 13;
  if (limitBytes <= 0 || data.size() < kHeaderLength)
    return {};
  qsizetype at = kHeaderLength + colourTableLength(static_cast<std::uint8_t>(data[10]));
  while (at >= 0 && at < data.size()) {
    const auto block = static_cast<std::uint8_t>(data[at]);
    if (block == 0x21) {  // extension: label, then sub-blocks
      at = afterSubBlocks(data, at + 2);
    } else if (block == 0x2c) {  // image descriptor
      if (at + 10 > data.size())
        return {};
      const qint64 pixels = qint64{word(data, at + 5)} * word(data, at + 7);
      if (pixels > limitBytes)
        return QStringLiteral("A frame of %1x%2 pixels is over the image allocation limit of %3 MB")
            .arg(word(data, at + 5))
            .arg(word(data, at + 7))
            .arg(QImageReader::allocationLimit());
      at += 10 + colourTableLength(static_cast<std::uint8_t>(data[at + 9]));
      at = afterSubBlocks(data, at + 1);  // after the LZW code size
    } else if (block == 0x3b) {
      return {};  // the trailer
    } else {
      // giflib passes over some bytes between blocks; stepping over any such byte keeps every
      // descriptor it could read in view.
      ++at;
    }
  }
  return {};
}
