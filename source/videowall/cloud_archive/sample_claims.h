#pragma once

#include <QByteArrayView>

namespace Orvo::CloudArchive {

// Whether the samples an MP4's boxes claim fit its media data: every sample takes at least a byte of
// an `mdat`. FFmpeg's MP4 demuxer sizes its index and time tables by the sample counts of the
// sample tables (`stsz`, `stz2`) and track runs (`trun`), whatever bytes follow, so a few bytes that
// claim millions of samples cost gigabytes; such bytes are no fragment. Compressed movie headers
// (`cmov`) hide their claims and are none either, nor are bytes with a claim outside their media data that
// the walk through the boxes does not reach, or one cut before its count.
bool samplesFitMediaData(QByteArrayView bytes);

}  // namespace Orvo::CloudArchive
