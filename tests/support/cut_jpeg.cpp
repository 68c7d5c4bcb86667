#include "support/cut_jpeg.h"

#include <QBuffer>
#include <QImage>

namespace mosaiq::test {

namespace {

QByteArray jpegBytes(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes;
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
  bytes[frame + 5] = static_cast<char>(size.height() >> 8);
  bytes[frame + 6] = static_cast<char>(size.height() & 0xFF);
  bytes[frame + 7] = static_cast<char>(size.width() >> 8);
  bytes[frame + 8] = static_cast<char>(size.width() & 0xFF);
  return bytes;
}

}  // namespace mosaiq::test
