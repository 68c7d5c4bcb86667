// GIF files that users give the desktop application: giflib's decoder and the frames built from it.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>

#include "clipforge/qgifimage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QGifImage gif;
  if (gif.load(&buffer)) {
    for (int index = 0; index < gif.frameCount(); ++index) {
      const QImage frame = gif.frame(index);
      if (!frame.isNull()) {
        (void)frame.pixel(0, 0);
      }
      (void)gif.frameDelay(index);
      (void)gif.frameOffset(index);
    }
  }
  return 0;
}
