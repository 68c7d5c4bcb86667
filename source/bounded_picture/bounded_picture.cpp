#include "bounded_picture/bounded_picture.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace bounded_picture {

namespace {

qint64 pixelsOf(QSize size)
{
  return qint64(size.width()) * size.height();
}

} // namespace

QImage decode(const QByteArray& bytes, qint64 maxPixels, const char* format)
{
  QBuffer buffer;
  buffer.setData(bytes);
  if (bytes.isEmpty() || !buffer.open(QIODevice::ReadOnly))
    return {};
  QImageReader reader(&buffer, format);
  const QSize stated = reader.size();
  if (stated.isValid() && pixelsOf(stated) > maxPixels)
    return {};
  // A format whose header states no size is still held to the bound while it decodes: four bytes a
  // pixel, in whole megabytes.
  reader.setAllocationLimit(static_cast<int>(std::max<qint64>(1, (maxPixels * 4 + (1 << 20) - 1) >> 20)));
  const QImage image = reader.read();
  if (image.isNull() || pixelsOf(image.size()) > maxPixels)
    return {};
  return image;
}

} // namespace bounded_picture
