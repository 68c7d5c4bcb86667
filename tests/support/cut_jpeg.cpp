/*
 * Makes JPEG bytes for decoder tests: whole, cut short or with a false size. Most start from an
 * image that Qt encodes into memory, whose bytes are then cut or changed. The progressive one is
 * written by hand, segment by segment, with marker() framing the headers and EntropyBits packing
 * the scan data.
 */
#include "support/cut_jpeg.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <bit>

namespace mosaiq::test {

namespace {

QByteArray jpegBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes;
}

// Entropy-coded data: bits from the most significant, a zero stuffed after each 0xFF, the last byte
// filled with ones.
class EntropyBits {
public:
  void put(unsigned value, int count) {
    for (int bit = count - 1; bit >= 0; --bit) {
      m_byte = static_cast<unsigned char>((m_byte << 1) | ((value >> bit) & 1));
      if (++m_filled == 8) {
        m_bytes.append(static_cast<char>(m_byte));
        if (m_byte == 0xFF) {
          m_bytes.append('\0');
        }
        m_byte = 0;
        m_filled = 0;
      }
    }
  }
  QByteArray finish() {
    // Each added one moves m_filled on until the eighth bit wraps it to 0; data that already ends
    // on a whole byte gets no padding.
    while (m_filled != 0) {
      put(1, 1);
    }
    return m_bytes;
  }

private:
  QByteArray m_bytes;
  unsigned char m_byte = 0;
  int m_filled = 0;
};

QByteArray marker(unsigned char code, const QByteArray& segment) {
  // The length counts its own two bytes but not the marker: a segment of 10 bytes is announced as
  // 12.
  const auto length = static_cast<int>(segment.size() + 2);
  return QByteArray("\xFF", 1) + static_cast<char>(code) + static_cast<char>(length >> 8) +
         static_cast<char>(length & 0xFF) + segment;
}

QByteArray twoBytes(int value) { return QByteArray(1, static_cast<char>(value >> 8)) + static_cast<char>(value & 0xFF); }

// A scan of one AC coefficient of one component with every block's coefficient zero: runs of empty blocks
// (EOBn, coded as n in four bits, then n bits of the run beyond 2^n) over all of them.
QByteArray emptyAcScan(int component, int coefficient, int high, int low, int blocks) {
  EntropyBits bits;
  for (int left = blocks; left > 0;) {
    // For 1200 blocks the run is 1200 and its bit width 11, so n is 10 and the rest, 176, follows
    // in ten bits. 32767 is the longest run EOB14 can hold, 16384 + 16383, so larger pictures take
    // several.
    const int run = std::min(left, 32767);
    const int n = std::bit_width(static_cast<unsigned>(run)) - 1;
    bits.put(static_cast<unsigned>(n), 4);
    bits.put(static_cast<unsigned>(run - (1 << n)), n);
    left -= run;
  }
  const QByteArray header = QByteArray(1, 1) + static_cast<char>(component) + static_cast<char>(0x01) +
                            static_cast<char>(coefficient) + static_cast<char>(coefficient) +
                            static_cast<char>((high << 4) | low);
  return marker(0xDA, header) + bits.finish();
}

}  // namespace

QByteArray cutJpeg() {
  QImage image(320, 240, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    }
  }
  const QByteArray bytes = jpegBytes(image);
  // An 0xFF inside scan data is followed by a zero, so the last 0xFF 0xDA is a real scan marker.
  // The 64 bytes kept include the marker and the scan header.
  return bytes.left(bytes.lastIndexOf("\xFF\xDA") + 64);
}

QByteArray jpegOf(QColor colour) {
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(colour);
  return jpegBytes(image);
}

QByteArray cutJpegWithEndMarker() {
  // A picture of detail, so that its scan data is long enough to be cut inside.
  QImage image(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * y) % 256));
    }
  }
  const QByteArray bytes = jpegBytes(image);
  return bytes.left(bytes.size() * 6 / 10) + QByteArray("\xFF\xD9", 2);
}

QByteArray jpegClaiming(QSize size) {
  QByteArray bytes = jpegOf(Qt::red);
  // A baseline frame header: marker, length (2), precision (1), height (2), width (2), big-endian.
  const qsizetype frame = bytes.indexOf("\xFF\xC0");
  if (frame < 0) {
    return {};
  }
  // A height of 5000 is 0x1388 and is written as 0x13, 0x88. Each side must fit these 16 bits.
  bytes[frame + 5] = static_cast<char>(size.height() >> 8);
  bytes[frame + 6] = static_cast<char>(size.height() & 0xFF);
  bytes[frame + 7] = static_cast<char>(size.width() >> 8);
  bytes[frame + 8] = static_cast<char>(size.width() & 0xFF);
  return bytes;
}

QByteArray progressiveJpegOfScans(QSize size, int scans) {
  constexpr int kComponents = 3;
  constexpr int kMaxRefinements = 13;
  // Rounded up, so a side of 65 pixels counts 9 blocks. With the 1 x 1 sampling set in the frame,
  // all three components have this many.
  const int blocks = ((size.width() + 7) / 8) * ((size.height() + 7) / 8);
  QByteArray bytes("\xFF\xD8", 2);
  bytes += marker(0xDB, QByteArray(1, 0) + QByteArray(64, 1));
  QByteArray frame = QByteArray(1, 8) + twoBytes(size.height()) + twoBytes(size.width()) + static_cast<char>(kComponents);
  for (int component = 1; component <= kComponents; ++component) {
    frame += QByteArray(1, static_cast<char>(component)) + static_cast<char>(0x11) + static_cast<char>(0);
  }
  bytes += marker(0xC2, frame);
  // DC table 0: the one difference 0, coded "0". AC table 1: EOB0 to EOB14, four bits each.
  QByteArray tables = QByteArray(1, 0x00) + QByteArray(1, 1) + QByteArray(15, 0) + QByteArray(1, 0x00);
  tables += QByteArray(1, 0x11) + QByteArray(3, 0) + QByteArray(1, 15) + QByteArray(12, 0);
  for (int n = 0; n <= 14; ++n) {
    tables += static_cast<char>(n << 4);
  }
  bytes += marker(0xC4, tables);
  QByteArray dcHeader(1, kComponents);
  for (int component = 1; component <= kComponents; ++component) {
    dcHeader += QByteArray(1, static_cast<char>(component)) + static_cast<char>(0x00);
  }
  dcHeader += QByteArray(3, 0);
  EntropyBits dc;
  for (int block = 0; block < blocks * kComponents; ++block) {
    dc.put(0, 1);
  }
  bytes += marker(0xDA, dcHeader) + dc.finish();
  int refinements = scans - 1 - kComponents * 63;
  for (int component = 1; component <= kComponents; ++component) {
    for (int coefficient = 1; coefficient < 64; ++coefficient) {
      // Scans beyond 190 go to the first coefficients, up to 13 each. For 200 that leaves 10, all
      // taken by the first: it has 11 scans, the other 188 have one each, and the DC scan makes
      // 200.
      const int bitsLeft = std::clamp(refinements, 0, kMaxRefinements);
      refinements -= bitsLeft;
      // Starts at bit bitsLeft, and each refinement goes one bit lower: for 2, the high and low
      // pairs are (0, 2), (2, 1), (1, 0).
      bytes += emptyAcScan(component, coefficient, 0, bitsLeft, blocks);
      for (int bit = bitsLeft; bit > 0; --bit) {
        bytes += emptyAcScan(component, coefficient, bit, bit - 1, blocks);
      }
    }
  }
  return bytes + QByteArray("\xFF\xD9", 2);
}

}  // namespace mosaiq::test
