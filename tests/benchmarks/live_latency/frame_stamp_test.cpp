/*
 * Checks the stamp end to end with the real ffmpeg, which must be on the path: a camera file is
 * made with or without the filter, decoded to grey pictures, and its stamp row read back. One test
 * then puts a decoded picture into video frames to check how the row is taken from them. Every
 * test runs at both sizes listed at the end, giving blocks of 16 and 96 pixels.
 */
#include "frame_stamp.h"
#include "live_run_support.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

namespace desktop::videowall::benchmark {
namespace {

struct Size {
  int width;
  int height;
};

// The pictures of a camera's file as ffmpeg decodes them, in luma values (one byte a pixel).
std::vector<QByteArray> decodedLuma(const QString& file, const Size& size) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"), {"-nostdin", "-loglevel", "error", "-i", file, "-f", "rawvideo", "-pix_fmt",
                                          "gray", "-"});
  // Output is buffered by QProcess during the wait, so a full pipe does not stall ffmpeg. EXPECT
  // is used because gtest's ASSERT macros cannot stand in a function that returns a value.
  EXPECT_TRUE(ffmpeg.waitForFinished(60000));
  const QByteArray all = ffmpeg.readAllStandardOutput();
  const qsizetype pictureBytes = static_cast<qsizetype>(size.width) * size.height;
  std::vector<QByteArray> pictures;
  // Raw video has no headers between pictures: at 320 by 180 each one is 57600 bytes. An
  // incomplete picture at the end is dropped.
  for (qsizetype offset = 0; offset + pictureBytes <= all.size(); offset += pictureBytes) {
    pictures.push_back(all.mid(offset, pictureBytes));
  }
  return pictures;
}

// Returns a view into luma, which must outlive it. At 320 by 180 the row is 172, starting at byte
// 172 * 320 = 55040.
QByteArrayView stampRow(const QByteArray& luma, const Size& size) {
  return QByteArrayView(luma).sliced(static_cast<qsizetype>(FrameStamp::row(size.width, size.height)) * size.width,
                                     size.width);
}

class FrameStampTest : public testing::TestWithParam<Size> {
protected:
  // The pictures of a camera's file of the given length, stamped or not.
  std::vector<QByteArray> cameraPictures(int seconds, bool stamped) {
    const Size size = GetParam();
    const QString file = _media.filePath(QStringLiteral("camera.mp4"));
    // An empty filter leaves the test picture as it is, without a stamp.
    EXPECT_TRUE(makeCameraFile(file, size.width, size.height, seconds,
                               stamped ? FrameStamp::ffmpegFilter(size.width) : QString()));
    return decodedLuma(file, size);
  }

private:
  // Lives as long as one test's fixture, so each test writes camera.mp4 into a directory of its
  // own.
  QTemporaryDir _media;
};

// ffmpeg numbers the pictures it draws from 0, in the order it decodes them.
TEST_P(FrameStampTest, ReadsTheNumberFfmpegDrewIntoEachPicture) {
  const Size size = GetParam();
  const std::vector<QByteArray> pictures = cameraPictures(2, true);
  // Two seconds at 30 pictures a second make 60, so numbers 0 to 59 are checked, which use the six
  // lowest bits.
  ASSERT_EQ(pictures.size(), 2u * kFrameRate);
  for (std::size_t number = 0; number < pictures.size(); ++number) {
    EXPECT_EQ(FrameStamp::read(stampRow(pictures[number], size)), static_cast<long long>(number));
  }
}

TEST_P(FrameStampTest, APictureWithoutAStampReadsAsNone) {
  const Size size = GetParam();
  const std::vector<QByteArray> pictures = cameraPictures(1, false);
  ASSERT_EQ(pictures.size(), 1u * kFrameRate);
  for (const QByteArray& picture : pictures) {
    // Relies on the plain test picture never having a bright first block beside a dark second one
    // on this row.
    EXPECT_EQ(FrameStamp::read(stampRow(picture, size)), std::nullopt);
  }
}

// The row read from a frame as a sink receives it: planar luma as decoders give it, or any other
// format through its image.
TEST_P(FrameStampTest, TakesTheStampRowFromAVideoFrame) {
  const Size size = GetParam();
  const std::vector<QByteArray> pictures = cameraPictures(1, true);
  // Picture 17 is binary 10001: bits 0 and 4 are white with black ones between, so the test covers
  // both values.
  ASSERT_GT(pictures.size(), 17u);
  const QByteArray& luma = pictures[17];

  QVideoFrame planar(QVideoFrameFormat(QSize(size.width, size.height), QVideoFrameFormat::Format_YUV420P));
  ASSERT_TRUE(planar.map(QVideoFrame::WriteOnly));
  for (int y = 0; y < size.height; ++y) {
    // Copied line by line, because the frame's lines may be longer than the picture is wide.
    std::memcpy(planar.bits(0) + static_cast<qsizetype>(y) * planar.bytesPerLine(0),
                luma.constData() + static_cast<qsizetype>(y) * size.width, static_cast<std::size_t>(size.width));
  }
  // 128 is neutral chroma, which makes the frame grey.
  std::memset(planar.bits(1), 128, static_cast<std::size_t>(planar.mappedBytes(1)));
  std::memset(planar.bits(2), 128, static_cast<std::size_t>(planar.mappedBytes(2)));
  // The write mapping has to end before lumaRow() maps the frame for reading.
  planar.unmap();
  EXPECT_EQ(FrameStamp::read(FrameStamp::lumaRow(planar)), 17);

  // Wraps the bytes of luma without copying. The line length is given because QImage otherwise
  // expects lines aligned to four bytes. The RGB32 frame made from it is not among the planar
  // formats, so it takes lumaRow()'s route through an image.
  const QImage gray(reinterpret_cast<const uchar*>(luma.constData()), size.width, size.height, size.width,
                    QImage::Format_Grayscale8);
  EXPECT_EQ(FrameStamp::read(FrameStamp::lumaRow(QVideoFrame(gray.convertToFormat(QImage::Format_RGB32)))), 17);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrameStampTest, testing::Values(Size{320, 180}, Size{1920, 1080}),
                         [](const testing::TestParamInfo<Size>& info) {
                           // gtest allows only letters, digits and underscores here, giving names
                           // such as W320x180.
                           return QStringLiteral("W%1x%2").arg(info.param.width).arg(info.param.height).toStdString();
                         });

}  // namespace
}  // namespace desktop::videowall::benchmark
