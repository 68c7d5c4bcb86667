/*
 * Writes a picture's number into its bottom strip with an ffmpeg filter and reads it back from one
 * row of luma. Drawing and reading share the block constants and blockSize(), so the layout must
 * be changed for both together. For a received frame, lumaRow() fetches the row and read() turns
 * it into the number.
 */
#include "frame_stamp.h"

#include "live_run_support.h"

#include <QImage>
#include <QVideoFrame>


namespace desktop::videowall::benchmark {

namespace {

// Two markers leave 18 bits: numbers run to 262143, then 262144 shows as 0.
constexpr int kBlocks = 20;
constexpr int kMarkers = 2;
// Video (limited range) white and black, and the threshold between them.
constexpr int kWhite = 235;
constexpr int kBlack = 16;
constexpr int kHalfway = 128;

int blockSize(int width) {
  // Rounds down: 96 pixels at width 1920, 16 at 320. A remainder is left unstamped at the right
  // edge.
  return width / kBlocks;
}

}  // namespace

QString FrameStamp::ffmpegFilter(int width) {
  const int block = blockSize(width);
  // geq's N is the picture's number; block X/B (from the markers on) shows bit X/B - 2 of it.
  const QString code = QStringLiteral("if(lt(X,%1),%2,if(lt(X,%3),%4,if(bitand(floor(N/pow(2,floor(X/%1)-%5)),1),%2,%4)))")
                           .arg(block)
                           .arg(kWhite)
                           .arg(2 * block)
                           .arg(kBlack)
                           .arg(kMarkers);
  // The colour source has no end of its own; shortest=1 ends the output with the camera's picture.
  return QStringLiteral("color=c=black:size=%1x%2:rate=%3,format=yuv420p,geq=lum='%4':cb=128:cr=128[code];"
                        "[0][code]overlay=0:H-h:shortest=1[out]")
      .arg(block * kBlocks)
      .arg(block)
      .arg(kFrameRate)
      .arg(code);
}

int FrameStamp::row(int width, int height) {
  // For 1920 by 1080 this is 1080 - 48 = 1032, the middle of a strip covering rows 984 to 1079.
  return height - blockSize(width) / 2;
}

std::optional<long long> FrameStamp::read(QByteArrayView lumaRow) {
  const int block = blockSize(static_cast<int>(lumaRow.size()));
  // Catches an empty row as well, and keeps the sample range below from being empty, which would
  // divide by zero.
  if (block < 4) {
    return std::nullopt;
  }
  // The middle half of each block, away from the blur of its edges.
  const auto white = [&](int index) {
    int sum = 0;
    // With 96-pixel blocks, block 3 is sampled from x = 312 up to, not including, 360.
    const int from = index * block + block / 4;
    const int to = from + block / 2;
    for (int x = from; x < to; ++x) {
      sum += static_cast<unsigned char>(lumaRow[x]);
    }
    return sum / (to - from) > kHalfway;
  };
  if (!white(0) || white(1)) {
    return std::nullopt;
  }
  long long number = 0;
  for (int bit = 0; bit < kBlocks - kMarkers; ++bit) {
    if (white(kMarkers + bit)) {
      // White blocks 2 and 4 set bits 0 and 2, giving 5.
      number |= 1LL << bit;
    }
  }
  return number;
}

QByteArray FrameStamp::lumaRow(const QVideoFrame& frame) {
  const int y = row(frame.width(), frame.height());
  if (frame.width() <= 0 || y < 0) {
    return {};
  }
  switch (frame.pixelFormat()) {
  case QVideoFrameFormat::Format_YUV420P:
  case QVideoFrameFormat::Format_YUV422P:
  case QVideoFrameFormat::Format_YV12:
  case QVideoFrameFormat::Format_NV12:
  case QVideoFrameFormat::Format_NV21:
  case QVideoFrameFormat::Format_Y8: {
    // The first plane is the luma, a byte a pixel.
    QVideoFrame mapped = frame;
    if (!mapped.map(QVideoFrame::ReadOnly)) {
      return {};
    }
    // Lines may be padded, so the row is found by bytesPerLine but only width bytes are taken. The
    // bytes are copied because the mapping ends on the next line.
    QByteArray luma(reinterpret_cast<const char*>(mapped.bits(0)) + static_cast<qsizetype>(y) * mapped.bytesPerLine(0),
                    mapped.width());
    mapped.unmap();
    return luma;
  }
  default: {
    // Converts the whole picture for one row, so this path costs more than the planar one.
    const QImage image = frame.toImage().convertToFormat(QImage::Format_Grayscale8);
    if (image.isNull()) {
      return {};
    }
    return QByteArray(reinterpret_cast<const char*>(image.constScanLine(y)), image.width());
  }
  }
}

}  // namespace desktop::videowall::benchmark
