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

// Whether a JPEG's end marker follows its last scan. Neither marker occurs inside entropy-coded data,
// where every 0xFF byte is followed by 0x00; a JPEG cut short lacks it, and its decoder fills the rest
// of the picture with grey rather than fail.
bool jpegIsWhole(const QByteArray& bytes)
{
  const qsizetype scan = bytes.lastIndexOf("\xFF\xDA");
  return scan >= 0 && bytes.indexOf("\xFF\xD9", scan) > scan;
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
  // Known before reading only: once read, the reader names no format.
  const bool jpeg = reader.format().compare("jpeg", Qt::CaseInsensitive) == 0;
  if (stated.isValid() && pixelsOf(stated) > maxPixels)
    return {};
  // A format whose header states no size is still held to the bound while it decodes: four bytes a
  // pixel, in whole megabytes.
  reader.setAllocationLimit(static_cast<int>(std::max<qint64>(1, (maxPixels * 4 + (1 << 20) - 1) >> 20)));
  const QImage image = reader.read();
  if (image.isNull() || pixelsOf(image.size()) > maxPixels)
    return {};
  if (jpeg && !jpegIsWhole(bytes))
    return {};
  return image;
}

} // namespace bounded_picture
