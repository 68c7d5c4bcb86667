#include "support/cut_jpeg.h"

#include <QBuffer>
#include <QImage>

namespace mosaiq::test {

QByteArray cutJpeg() {
  QImage image(320, 240, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes.left(bytes.lastIndexOf("\xFF\xDA") + 64);
}

}  // namespace mosaiq::test
