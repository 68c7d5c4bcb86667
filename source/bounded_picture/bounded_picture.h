#pragma once

#include <QByteArray>
#include <QImage>

namespace bounded_picture {

// An 8K UHD frame: larger previews and frames come from no camera or server of ours, and a body that
// claims more is most likely a decompression bomb.
inline constexpr qint64 kMaxPicturePixels = qint64(7680) * 4320;

// The picture `bytes` hold, in `format` when one is named, else in whatever format they are; a null
// image when they hold none, a JPEG whose data libjpeg warns is damaged (cut short, corrupt, or less than
// its header claims), whose progressive scans stop short or number more than a thousand, or one of more
// than `maxPixels` pixels. The size the header states and the number of scans are checked before anything
// is decoded. A JPEG up to the bounds may still take seconds: decode previews off the main thread.
QImage decode(const QByteArray& bytes, qint64 maxPixels = kMaxPicturePixels, const char* format = nullptr);

} // namespace bounded_picture
