#include "bounded_picture/bounded_picture.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace bounded_picture {

namespace {

qint64 pixelsOf(QSize size)
{
  return qint64(size.width()) * size.height();
}

// libjpeg reads every scan of a progressive JPEG over the whole picture before its first line: at 8K some
// milliseconds a scan, each of Qt's pass and the check. Encoders write a handful (libjpeg's own progression
// ten, its scan scripts at most a hundred); a thousand is ten times the most any writes.
constexpr int kMaxScans = 1000;

// Whether a JPEG starts more scans than `limit`, counted from its markers without decoding: marker
// segments are skipped by their length, and in entropy-coded data a 0xFF byte is followed by a stuffed
// zero, a restart marker or the next marker. Markers without a segment stand alone.
bool startsMoreScansThan(const QByteArray& bytes, int limit)
{
  const auto byteAt = [&](qsizetype at) { return static_cast<unsigned char>(bytes[at]); };
  int scans = 0;
  qsizetype at = 2; // after the start of image
  while (at + 3 < bytes.size()) {
    const unsigned char marker = byteAt(at + 1);
    if (byteAt(at) != 0xFF || marker == 0x00 || marker == 0x01 || marker == 0xFF || (marker >= 0xD0 && marker <= 0xD7)) {
      ++at;
      continue;
    }
    if (marker == 0xD9)
      break;
    if (marker == 0xDA && ++scans > limit)
      return true;
    at += 2 + ((qsizetype(byteAt(at + 2)) << 8) | byteAt(at + 3));
  }
  return false;
}

struct JpegErrors
{
  jpeg_error_mgr manager;
  std::jmp_buf exit;
  bool damaged = false;
};

// Whether a libjpeg warning says that picture data is missing or corrupt. Some warn of a whole picture
// oddly made: bytes between a scan and the next marker other than a restart marker (the padding some
// cameras write before the end marker), a later JFIF revision, an unknown Adobe colour transform.
bool warnsOfDamage(const jpeg_error_mgr& manager)
{
  switch (manager.msg_code) {
  case JWRN_EXTRANEOUS_DATA: {
    const int marker = manager.msg_parm.i[1];
    return marker >= 0xD0 && marker <= 0xD7;
  }
  case JWRN_JFIF_MAJOR:
  case JWRN_ADOBE_XFORM:
    return false;
  default:
    return true;
  }
}

// Whether the scans of a progressive JPEG brought every coefficient of every component to its full
// precision: one cut where a scan begins, its end marker appended, decodes without a warning to the
// coarser picture of the scans before.
bool scansComplete(const jpeg_decompress_struct& info)
{
  if (!info.progressive_mode)
    return true;
  for (int component = 0; component < info.num_components; ++component) {
    for (int coefficient = 0; coefficient < DCTSIZE2; ++coefficient) {
      if (info.coef_bits[component][coefficient] != 0)
        return false;
    }
  }
  return true;
}

// Whether libjpeg reads every scan of a JPEG without a warning of damage, and the scans complete the
// picture. It warns, and fills what is missing with grey rather than fail, where the data ends before the
// picture does (a transfer cut short, even with an end marker appended), where a frame header claims more
// than the scans hold, and where the data is corrupt. Read at an eighth of the size: every coefficient is
// still decoded, at a fraction of the cost. One of more scans than any encoder writes is not read at all.
// Only libjpeg's own memory lives between setjmp and a jump to it.
bool jpegReadsWhole(const QByteArray& bytes)
{
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = [](j_common_ptr common) {
    std::longjmp(reinterpret_cast<JpegErrors*>(common->err)->exit, 1);
  };
  errors.manager.emit_message = [](j_common_ptr common, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(common->err);
    if (level < 0 && warnsOfDamage(errors->manager))
      errors->damaged = true;
  };
  if (setjmp(errors.exit) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || startsMoreScansThan(bytes, kMaxScans)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.scale_num = 1;
  info.scale_denom = 8;
  info.dct_method = JDCT_IFAST;
  info.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&info);
  JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                             info.output_width * static_cast<JDIMENSION>(info.output_components), 1);
  while (info.output_scanline < info.output_height)
    jpeg_read_scanlines(&info, row, 1);
  // Before the picture's memory goes with finishing; a progressive JPEG's scans were all read at its start.
  const bool complete = scansComplete(info);
  jpeg_finish_decompress(&info);
  const bool whole = !errors.damaged && complete;
  jpeg_destroy_decompress(&info);
  return whole;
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
  // Qt's reader only logs libjpeg's warnings and returns the grey-filled picture.
  if (jpeg && !jpegReadsWhole(bytes))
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
