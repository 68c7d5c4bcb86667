#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class QVideoFrame;

namespace desktop::videowall::benchmark {

// The number of each picture of a camera's file, drawn into the picture: a row of twenty square
// blocks of a twentieth of the width along its bottom, white and black markers, then the number's
// bits from the lowest, white for one. With the time the camera starts its file and its frame rate,
// the number tells when the camera sent the picture, whatever path brought it.
class FrameStamp {
public:
  // The ffmpeg -filter_complex graph that draws each picture's number into [0] (the camera's
  // picture, width wide, at the cameras' frame rate) and gives [out].
  static QString ffmpegFilter(int width);
  // The picture row that crosses the blocks' middles.
  static int row(int width, int height);
  // The number the row crossing the blocks' middles shows, in luma values (0 to 255, one a pixel,
  // the picture's whole width); none when the row shows no stamp.
  static std::optional<long long> read(QByteArrayView lumaRow);
  // That row of a frame, in luma values; empty when the frame cannot be read.
  static QByteArray lumaRow(const QVideoFrame& frame);
};

}  // namespace desktop::videowall::benchmark
