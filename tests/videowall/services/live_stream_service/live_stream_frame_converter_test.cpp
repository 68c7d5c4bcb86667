/*
 * Checks how decoded video frames become RGBA images and how detection messages become drawable
 * figures and motion records. The converter tests build small frames in memory, pass them to a
 * converter and read the QImage, which the caller keeps and hands in again so its buffer can be
 * reused. The parameterised test has the ffmpeg program make a picture and its own RGBA version of
 * it, so it needs ffmpeg on the path and a writable temporary directory. The figure tests fill
 * protobuf messages by hand and compare exact results, telling a missing result apart from an
 * empty list.
 */
#include "videowall/services/live_stream_service/live_stream_frame_converter.h"

#include <orvo/video/v1/metadata/metadata.pb.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixfmt.h>
}

#include <gtest/gtest.h>

#include "videowall/support/qt_message_capture.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using orvo::video::v1::metadata::Figures;
using orvo::video::v1::types::Color;

// A frame of one flat colour: luma `y`, both chroma planes `uv`.
std::shared_ptr<AVFrame> flatFrame(AVPixelFormat format, int width, int height, uint8_t y, uint8_t uv) {
  // The deleter frees both the frame and its buffers, so a test can pass the frame on without
  // cleaning up.
  std::shared_ptr<AVFrame> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  frame->format = format;
  frame->width = width;
  frame->height = height;
  // Format and size must be set before this call, which works out the planes from them. Alignment
  // 0 lets libavutil choose, so a row can be longer than the picture is wide and rows are stepped
  // by linesize.
  EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
  for (int row = 0; row < height; ++row) {
    std::memset(frame->data[0] + row * frame->linesize[0], y, static_cast<size_t>(width));
  }
  // 4:2:2 halves chroma in width only and keeps a chroma row per luma row. The 4:2:0 formats halve
  // the height too, rounded up: 8 luma rows give 4 chroma rows, 5 would give 3.
  const int chromaRows = format == AV_PIX_FMT_YUV422P ? height : (height + 1) / 2;
  // The null check ends the loop early for NV12, which has one interleaved chroma plane. Both
  // chroma values are the same here, so interleaving makes no difference to the fill.
  for (int plane = 1; plane < 3 && frame->data[plane]; ++plane) {
    for (int row = 0; row < chromaRows; ++row) {
      // Filling the whole stride, padding included, covers NV12's full-width chroma rows and the
      // half-width rows of planar formats with the same line.
      std::memset(frame->data[plane] + row * frame->linesize[plane], uv, static_cast<size_t>(frame->linesize[plane]));
    }
  }
  return frame;
}

// A frame in a format that libswscale does not read: packed 4:1:1.
std::shared_ptr<AVFrame> unreadableFrame(int width, int height) {
  std::shared_ptr<AVFrame> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  frame->format = AV_PIX_FMT_UYYVYY411;
  frame->width = width;
  frame->height = height;
  // The pixels stay unset, which is enough here: the tests expect this frame to be refused for its
  // format.
  EXPECT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
  return frame;
}

TEST(LiveStreamFrameConverterTest, ConvertsFlatFramesToRgbaOfTheSameSize) {
  for (const AVPixelFormat format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_NV12, AV_PIX_FMT_YUV422P}) {
    LiveStreamFrameConverter converter;
    QImage image;
    // Full-range white with neutral chroma is white in either range.
    ASSERT_TRUE(converter.convert(flatFrame(format, 16, 8, 255, 128), image)) << format;
    ASSERT_EQ(image.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(image.size(), QSize(16, 8));
    // One inner pixel speaks for the whole picture because the frame is flat.
    const QRgb pixel = image.pixel(5, 3);
    EXPECT_GE(qRed(pixel), 250) << format;
    EXPECT_GE(qGreen(pixel), 250);
    EXPECT_GE(qBlue(pixel), 250);
    EXPECT_EQ(qAlpha(pixel), 255);
  }
}

// A frame that says its luma is full range (a camera's H.265 or a hardware decoder's NV12 copy, which have no format
// of their own for it) keeps its levels: luma 16 is a dark grey and 235 a light one, not black and white as in
// the limited range.
TEST(LiveStreamFrameConverterTest, AFullRangeFrameKeepsItsLevels) {
  // Neither format says by itself that it is full range, unlike YUVJ420P, so the converter has to
  // take the range from the frame.
  for (const AVPixelFormat format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_NV12}) {
    for (const uint8_t luma : {uint8_t{16}, uint8_t{235}}) {
      LiveStreamFrameConverter converter;
      QImage image;
      std::shared_ptr<AVFrame> frame = flatFrame(format, 16, 8, luma, 128);
      // The range is set on the frame after it is filled; the bytes are the same, just their
      // meaning changes.
      frame->color_range = AVCOL_RANGE_JPEG;
      ASSERT_TRUE(converter.convert(frame, image)) << format;
      const QRgb pixel = image.pixel(5, 3);
      // Read as limited range, luma 16 would come out as 0 and 235 as 255, which is 16 and 20
      // levels off. A tolerance of 2 leaves room for rounding and still tells the two ranges
      // apart.
      EXPECT_NEAR(qRed(pixel), luma, 2) << format << " luma " << int(luma);
      EXPECT_NEAR(qGreen(pixel), luma, 2) << format << " luma " << int(luma);
      EXPECT_NEAR(qBlue(pixel), luma, 2) << format << " luma " << int(luma);
    }
  }
}

// A format nothing converts is refused, and said once as a warning, not for each of its frames.
TEST(LiveStreamFrameConverterTest, AFormatNothingConvertsIsRefusedWithOneWarning) {
  // The capture has to exist before the first conversion, or the one warning would be missed.
  test::QtMessageCapture capture;
  LiveStreamFrameConverter converter;
  QImage image;
  // Two separate frames go to the same converter, so the second refusal must be silent because of
  // the format and not because the frame object is known.
  EXPECT_FALSE(converter.convert(unreadableFrame(16, 8), image));
  EXPECT_FALSE(converter.convert(unreadableFrame(16, 8), image));
  EXPECT_TRUE(image.isNull());
  // Counting by type and format name keeps unrelated messages out of the result.
  const auto warnings = std::count_if(capture.messages().begin(), capture.messages().end(),
                                      [](const test::QtMessageCapture::Message& message) {
                                        return message.type == QtWarningMsg && message.text.contains("uyyvyy411");
                                      });
  EXPECT_EQ(warnings, 1);
}

TEST(LiveStreamFrameConverterTest, ImageFollowsTheFrameSizeAndIsReused) {
  test::QtMessageCapture capture;
  LiveStreamFrameConverter converter;
  QImage image;
  ASSERT_TRUE(converter.convert(flatFrame(AV_PIX_FMT_YUV420P, 16, 8, 16, 128), image));
  // constBits does not detach the image, so the address is that of the buffer the converter wrote
  // to.
  const uchar* bits = image.constBits();
  ASSERT_TRUE(converter.convert(flatFrame(AV_PIX_FMT_YUV420P, 16, 8, 235, 128), image));
  // The second frame has the same size but another luma, so an equal address shows the new picture
  // was written into the existing buffer.
  EXPECT_EQ(image.constBits(), bits);
  // Size and pixel format change together here, so the converter must drop what it set up for 16x8
  // YUV420P.
  ASSERT_TRUE(converter.convert(flatFrame(AV_PIX_FMT_NV12, 32, 18, 235, 128), image));
  EXPECT_EQ(image.size(), QSize(32, 18));
  // A frame that cannot be converted leaves the last image.
  EXPECT_FALSE(converter.convert(unreadableFrame(8, 8), image));
  EXPECT_EQ(image.size(), QSize(32, 18));
  // A null frame is an ordinary refusal too: the call returns false.
  EXPECT_FALSE(converter.convert(nullptr, image));
}

// Runs the ffmpeg program with the given input and output options; the output file's bytes.
std::vector<uint8_t> ffmpegOutput(const std::string& input, const std::string& output, const std::string& name) {
  // The process id keeps test programs running side by side apart, and the name keeps the calls
  // within one program apart.
  const auto file =
      std::filesystem::temp_directory_path() / ("live_stream_converter_" + std::to_string(::getpid()) + "_" + name);
  // The rawvideo output has no header, so the file holds just the pixel bytes of one picture and
  // its size can be checked exactly.
  const std::string command =
      "ffmpeg -hide_banner -loglevel error -y " + input + " -frames:v 1 " + output + " -f rawvideo " + file.string();
  // The failure is recorded without stopping the test, and the empty result then trips the
  // caller's size checks before any byte is read.
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << command;
    return {};
  }
  std::ifstream stream(file, std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  return bytes;
}

// The formats the test cameras' pictures decode to: H.264 and H.265 in 8 and 10 bits, 4:2:0, 4:2:2 and 4:4:4,
// Motion JPEG in full range, and NV12 from a hardware decoder's copy.
const char* const kDecodedFormats[] = {"yuv420p",  "yuvj420p",    "yuvj422p",    "yuv422p",
                                       "yuv444p", "yuv420p10le", "yuv422p10le", "nv12"};

// The parameter is ffmpeg's name of a pixel format, which serves both the command line and the
// lookup of the AVPixelFormat.
class LiveStreamFrameConverterFormatTest : public testing::TestWithParam<const char*> {};

// Each decoded format reaches the link, its colours as ffmpeg's own conversion of the very same bytes gives them: a
// PSNR of 35 dB or more over the RGB channels.
TEST_P(LiveStreamFrameConverterFormatTest, MatchesFfmpegsConversion) {
  constexpr int kWidth = 320;
  constexpr int kHeight = 240;
  const std::string name = GetParam();
  const AVPixelFormat format = av_get_pix_fmt(name.c_str());
  ASSERT_NE(format, AV_PIX_FMT_NONE);
  const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
  // The source is a generated test pattern, so the test needs no picture file.
  const std::vector<uint8_t> raw =
      ffmpegOutput("-f lavfi -i testsrc=size=" + size, "-pix_fmt " + name, name + ".raw");
  // ffmpeg's own conversion of those very bytes, with the scaler's filter the link asks for.
  const auto rawFile = std::filesystem::temp_directory_path() /
                       ("live_stream_converter_" + std::to_string(::getpid()) + "_" + name + ".in");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before ffmpeg opens it.
  std::ofstream(rawFile, std::ios::binary)
      .write(reinterpret_cast<const char*>(raw.data()), std::streamsize(raw.size()));
  const std::string input = "-f rawvideo -pix_fmt " + name + " -s " + size + " -i " + rawFile.string();
  const std::vector<uint8_t> rgba = ffmpegOutput(input, "-sws_flags bilinear -pix_fmt rgba", name + ".rgba");
  // Removed before the assertions, since a failing one leaves the function and would leave the
  // file behind.
  std::filesystem::remove(rawFile);
  // Alignment 1 means rows without padding, as ffmpeg wrote them: yuv420p takes 320 * 240 * 3 / 2
  // = 115200 bytes, and yuv420p10le twice that.
  ASSERT_EQ(raw.size(), static_cast<size_t>(av_image_get_buffer_size(format, kWidth, kHeight, 1)));
  ASSERT_EQ(rgba.size(), static_cast<size_t>(kWidth * kHeight * 4));
  std::shared_ptr<AVFrame> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  frame->format = format;
  frame->width = kWidth;
  frame->height = kHeight;
  ASSERT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
  const uint8_t* planes[4] = {};
  int lines[4] = {};
  // Only points into the raw bytes without copying, so raw must outlive the copy below. The cast
  // is there for the function's signature.
  av_image_fill_arrays(const_cast<uint8_t**>(planes), lines, raw.data(), format, kWidth, kHeight, 1);
  // The frame's rows may be padded while the raw ones are not, so the copy goes row by row with
  // both sets of line sizes.
  av_image_copy(frame->data, frame->linesize, planes, lines, format, kWidth, kHeight);

  LiveStreamFrameConverter converter;
  QImage image;
  ASSERT_TRUE(converter.convert(frame, image));
  ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
  double squares = 0;
  for (int y = 0; y < kHeight; ++y) {
    // Scan lines are fetched through QImage, which knows its own stride, while ffmpeg's RGBA rows
    // are packed at 320 * 4 = 1280 bytes.
    const uint8_t* ours = image.constScanLine(y);
    const uint8_t* theirs = rgba.data() + static_cast<size_t>(y) * kWidth * 4;
    for (int x = 0; x < kWidth; ++x) {
      // Alpha stays out of the error sum, where its constant 255 would flatter the result, and is
      // checked on its own.
      for (int channel = 0; channel < 3; ++channel) {
        const double difference = double(ours[x * 4 + channel]) - double(theirs[x * 4 + channel]);
        squares += difference * difference;
      }
      EXPECT_EQ(ours[x * 4 + 3], 255);
    }
  }
  const double mse = squares / (kWidth * kHeight * 3.0);
  // Identical pictures have an error of 0, which would divide by zero, so they get a fixed 100 dB.
  // The limit of 35 dB allows a mean squared error of about 20.6, or roughly 4.5 levels per
  // channel.
  const double psnr = mse == 0 ? 100.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
  EXPECT_GE(psnr, 35.0);
}

// The format name becomes the suffix of the test name, which works because these names hold just
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Formats, LiveStreamFrameConverterFormatTest, testing::ValuesIn(kDecodedFormats),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(LiveStreamFigures, RectangleColoursByDetector) {
  struct Case {
    Color color;
    const char* object;
    const char* motion;
  };
  // The same colour maps differently by detector: green is #03a9f4 for objects and #00ff00 for
  // motion. For objects, red, orange and white fall back to black.
  const std::vector<Case> cases = {
      {Color::C_RED, "#000000", "#ff0000"},    {Color::C_GREEN, "#03a9f4", "#00ff00"},
      {Color::C_YELLOW, "#a280ff", "#ffff00"}, {Color::C_BLACK, "#000000", "#000000"},
      {Color::C_ORANGE, "#000000", "#ffa500"}, {Color::C_BLUE, "#adf75e", "#0000ff"},
      {Color::C_WHITE, "#000000", "#ffffff"},  {Color::C_NONE, "#000000", "#000000"},
  };
  for (const Case& test : cases) {
    // Pairs the message's type with the detector asked for, as figures are handed out when the two
    // match.
    for (const auto& [type, detector, expected] :
         {std::tuple{Figures::OBJECT_DETECTOR, detections::ObjectDetector, test.object},
          std::tuple{Figures::MOTION_DETECTOR, detections::MotionDetector, test.motion}}) {
      Figures figures;
      figures.set_type(type);
      auto* item = figures.add_items();
      item->set_color(test.color);
      auto* rect = item->mutable_rect_with_text();
      rect->set_text("person");
      rect->mutable_rect()->mutable_top_left()->set_x(0.1f);
      rect->mutable_rect()->mutable_top_left()->set_y(0.2f);
      rect->mutable_rect()->mutable_size()->set_x(0.3f);
      rect->mutable_rect()->mutable_size()->set_y(0.4f);
      const auto result = figuresFor(figures, detector);
      ASSERT_TRUE(result);
      ASSERT_EQ(result->size(), 1u);
      // Exact comparison of floats works because the values pass through unscaled from the same
      // literals.
      EXPECT_EQ(result->front(), (detections::Figure{expected, "person", 0.1f, 0.2f, 0.3f, 0.4f}));
    }
  }
}

TEST(LiveStreamFigures, MasksOtherShapesAndOtherDetectors) {
  Figures figures;
  figures.set_type(Figures::MOTION_DETECTOR);
  auto* mask = figures.add_items()->mutable_mask();
  mask->set_width(2);
  mask->set_height(2);
  // The length is given because the data holds zero bytes, at which a plain C string would end.
  // Cells run row by row: byte 0 is the top left cell and byte 3 the bottom right, each half the
  // picture wide and high.
  mask->set_data(std::string("\x01\x00\x00\x01", 4));
  figures.add_items()->mutable_label()->set_text("ignored");
  // An empty rectangle still yields a figure, black and of zero size, whereas the label before it
  // yields none.
  figures.add_items()->mutable_rect();
  // A mask shorter than its size: the missing bytes are zero; one without a size yields nothing.
  auto* shortMask = figures.add_items()->mutable_mask();
  // Two bytes stand for 10^12 cells, so the work has to be bounded by the data and not by the
  // stated size. Byte 1 is set, which gives the cell at x = 1/1000000; its value 7 counts just
  // like 1.
  shortMask->set_width(1000000);
  shortMask->set_height(1000000);
  shortMask->set_data(std::string("\x00\x07", 2));
  figures.add_items()->mutable_mask()->set_data("\x01");

  const auto result = figuresFor(figures, detections::MotionDetector);
  ASSERT_TRUE(result);
  const std::vector<detections::Figure> expected = {
      {"", "", 0.0f, 0.0f, 0.5f, 0.5f},
      {"", "", 0.5f, 0.5f, 0.5f, 0.5f},
      {"#000000", "", 0, 0, 0, 0},
      {"", "", 1.0f / 1000000.0f, 0.0f, 1.0f / 1000000.0f, 1.0f / 1000000.0f},
  };
  EXPECT_EQ(*result, expected);
  // Motion figures asked for as another detector give no value at all, so the caller can tell them
  // from a message with nothing to draw.
  EXPECT_FALSE(figuresFor(figures, detections::ObjectDetector));
  EXPECT_FALSE(figuresFor(figures, detections::None));
  Figures other;
  other.set_type(Figures::LINE_CROSSING);
  // A type that belongs to neither detector gives an empty list when no detector is asked for, not
  // a missing value.
  EXPECT_EQ(figuresFor(other, detections::None), std::vector<detections::Figure>{});
}

TEST(LiveStreamFigures, Motion) {
  orvo::video::v1::metadata::PirMotion pir;
  pir.set_detected(true);
  // A detection without raw sensor data is valid and leaves the byte array empty.
  EXPECT_TRUE(pirMotionOf(pir).rawData.isEmpty());
  pir.mutable_raw_pir_data()->set_data("\x01\x02");
  EXPECT_EQ(pirMotionOf(pir).rawData, QByteArray("\x01\x02"));
  orvo::video::v1::metadata::RadarMotion radar;
  EXPECT_TRUE(radarMotionOf(radar).zones.empty());
  auto* zone = radar.mutable_detected_zones()->add_zones();
  zone->set_x(3);
  // A negative coordinate must survive the conversion, so zones are signed.
  zone->set_y(-4);
  EXPECT_EQ(radarMotionOf(radar).zones, std::vector<QPoint>{QPoint(3, -4)});
}

}  // namespace
}  // namespace desktop::videowall
