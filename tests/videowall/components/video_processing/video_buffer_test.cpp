/*
 * Checks the way from FFmpeg frames to Qt video frames, and from images to video frames. For the
 * picture tests the ffmpeg program writes a red and blue picture into a temporary folder, the file
 * is decoded or loaded into an AVFrame, a VideoBuffer wraps that frame and a QVideoFrame owns the
 * buffer. The tests then compare plane addresses, to show that nothing was copied, or sample
 * colours from the resulting image. Weak pointers watch when frames are released. Format and
 * colour metadata tables are checked on bare frames without pixels, and the hardware test is
 * skipped where no device opens.
 */
#include "videowall/components/video_processing/av_frame_deleter.h"
#include "videowall/components/video_processing/texture_manager.h"
#include "videowall/components/video_processing/video_buffer.h"
#include "videowall/components/video_processing/video_processing_utils.h"
#include "videowall/support/qt_message_capture.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QVideoFrame>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

using namespace VideoWall::Components::VideoProcessing;

namespace {

using FramePtr = std::shared_ptr<AVFrame>;

// Left half red, right half blue, 100 by 32, in BT.601 video range.
constexpr auto kTwoColours = "color=c=red:s=50x32[a];color=c=blue:s=50x32[b];[a][b]hstack[out0]";
// Must agree with kTwoColours, whose two halves of 50 make the 100. Both sizes are even, so a
// 4:2:0 chroma plane is exactly 50 by 16 samples.
constexpr int kWidth = 100;
constexpr int kHeight = 32;

// The frame starts with FFmpeg's defaults and no pixel memory. The deleter travels with the shared
// pointer, so whichever owner lets go last frees the frame.
FramePtr makeFrame() {
  return FramePtr(av_frame_alloc(), AVFrameDeleter{});
}

// Runs the ffmpeg program; fails the test when it does not succeed.
void runFfmpeg(const QStringList& arguments) {
  QProcess ffmpeg;
  // The -y option lets a later run replace a file of the same name, which the pixel format test
  // relies on.
  ffmpeg.start("ffmpeg", QStringList{"-v", "error", "-y"} + arguments);
  // A failed assertion returns from this function alone and the caller goes on, so the tests also
  // assert that they got a frame.
  ASSERT_TRUE(ffmpeg.waitForFinished(60000));
  ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

// The first video frame of a file, decoded by FFmpeg.
FramePtr decodeFirstFrame(const QString& path) {
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, path.toUtf8().constData(), nullptr, nullptr) < 0) {
    return {};
  }
  // Ownership starts after the open succeeded, because avformat_open_input frees the context
  // itself when it fails.
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> inputOwner(
      input, [](AVFormatContext* context) { avformat_close_input(&context); });
  if (avformat_find_stream_info(input, nullptr) < 0) {
    return {};
  }
  const AVCodec* codec = nullptr;
  const int stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream < 0) {
    return {};
  }
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> decoder(
      avcodec_alloc_context3(codec), [](AVCodecContext* context) { avcodec_free_context(&context); });
  // The stream's parameters have to be in the context before it is opened: raw video has no header
  // of its own, so its size and pixel format come from there.
  if (avcodec_parameters_to_context(decoder.get(), input->streams[stream]->codecpar) < 0 ||
      avcodec_open2(decoder.get(), codec, nullptr) < 0) {
    return {};
  }
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
  FramePtr frame = makeFrame();
  while (av_read_frame(input, packet.get()) >= 0) {
    // Kept in a variable because av_packet_unref, called before the last use, resets the packet's
    // fields.
    const bool ours = packet->stream_index == stream;
    const int sent = ours ? avcodec_send_packet(decoder.get(), packet.get()) : 0;
    av_packet_unref(packet.get());
    if (sent < 0) {
      return {};
    }
    // A decoder that needs more input gives no frame yet, and the loop goes on with the next
    // packet.
    if (ours && avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
      return frame;
    }
  }
  // A null packet tells the decoder that the input has ended, so it gives out a frame it was still
  // holding back.
  avcodec_send_packet(decoder.get(), nullptr);
  if (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
    return frame;
  }
  return {};
}

// Allocations made while it lives are not reported as leaks (in AddressSanitizer builds).
struct LeakCheckPause {
#if defined(__SANITIZE_ADDRESS__)
  // The two calls count up and down for the calling thread, so an object has to be destroyed on
  // the thread that made it.
  LeakCheckPause() { __lsan_disable(); }
  ~LeakCheckPause() { __lsan_enable(); }
#else
  // Declaring the deleted copy constructor takes away the implicit default one, so it has to be
  // asked for here.
  LeakCheckPause() = default;
#endif
  // A copy would end the pause a second time without having begun it.
  LeakCheckPause(const LeakCheckPause&) = delete;
  LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

// The video frame owns the buffer and the buffer shares the AVFrame. A caller that moves its
// pointer in keeps no reference, which the lifetime test needs.
QVideoFrame toVideoFrame(FramePtr frame) {
  return QVideoFrame(std::make_unique<VideoBuffer>(std::move(frame), nullptr));
}

// Conversion to video range and back rounds, so the channels are compared within a tolerance. Red
// is about Y 81, Cb 90, Cr 240 in BT.601, which turns back into about 254, 0, 0. Read with the
// BT.709 matrix, the same values give a green of about 24, beyond the 12 allowed, so a wrong
// matrix shows up.
void expectColour(const QImage& image, int x, int y, QColor expected) {
  const QColor actual = image.pixelColor(x, y);
  constexpr int kTolerance = 12;
  EXPECT_NEAR(actual.red(), expected.red(), kTolerance) << "at " << x << "," << y;
  EXPECT_NEAR(actual.green(), expected.green(), kTolerance) << "at " << x << "," << y;
  EXPECT_NEAR(actual.blue(), expected.blue(), kTolerance) << "at " << x << "," << y;
}

class VideoBufferTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "video_buffer_test";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
      application = new QGuiApplication(argc, argv);
    }
  }

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test works without its
    // folder.
    ASSERT_TRUE(folder.isValid());
  }

  // A decoded planar 4:2:0 frame (lossless FFV1, BT.601 video range tagged in the stream).
  FramePtr decodedYuv420p() {
    const QString path = folder.filePath("yuv420p.mkv");
    // The scale filter converts the pixels, while -colorspace and -color_range describe them in
    // the stream. The tags are what colorSpace() and colorRange() are compared with later, and
    // FFV1 keeps the pixels unchanged.
    runFfmpeg({"-f", "lavfi", "-i", kTwoColours, "-frames:v", "1", "-vf",
               "scale=out_color_matrix=bt601:out_range=tv,format=yuv420p", "-colorspace", "bt470bg", "-color_range",
               "tv", "-c:v", "ffv1", path});
    return decodeFirstFrame(path);
  }

  // A decoded NV12 frame (raw video, no colour tags).
  FramePtr decodedNv12() {
    const QString path = folder.filePath("nv12.nut");
    runFfmpeg({"-f", "lavfi", "-i", kTwoColours, "-frames:v", "1", "-vf",
               "scale=out_color_matrix=bt601:out_range=tv,format=nv12", "-c:v", "rawvideo", "-f", "nut", path});
    return decodeFirstFrame(path);
  }

  // Created once and kept until the process ends. It stays reachable from here, so a leak check
  // does not count it.
  static inline QGuiApplication* application = nullptr;
  // Each test has its own fixture and so its own folder, which is removed with the fixture.
  QTemporaryDir folder;
};

// Every memory layout that Qt has a pixel format for (and can draw) is handed over as it is; the names pair FFmpeg's
// component order in memory with Qt's.
TEST(VideoProcessingFormats, MemoryLayoutsQtHasAPixelFormatFor) {
  // The YUVJ formats have the same layout as their plain twins and differ in colour range alone,
  // so both map to one Qt format; the range is reported apart, by colorRange(). Format_Invalid
  // stands for a layout that cannot be handed over as it is, which does not mean it cannot be
  // shown: the pixel format test converts several of these.
  const struct {
    AVPixelFormat av;
    QVideoFrameFormat::PixelFormat qt;
  } table[] = {
      {AV_PIX_FMT_YUV420P, QVideoFrameFormat::Format_YUV420P},
      {AV_PIX_FMT_YUVJ420P, QVideoFrameFormat::Format_YUV420P},
      {AV_PIX_FMT_YUV422P, QVideoFrameFormat::Format_YUV422P},
      {AV_PIX_FMT_YUVJ422P, QVideoFrameFormat::Format_YUV422P},
      {AV_PIX_FMT_NV12, QVideoFrameFormat::Format_NV12},
      {AV_PIX_FMT_NV21, QVideoFrameFormat::Format_NV21},
      {AV_PIX_FMT_P010LE, QVideoFrameFormat::Format_P010},
      {AV_PIX_FMT_P016LE, QVideoFrameFormat::Format_P016},
      {AV_PIX_FMT_UYVY422, QVideoFrameFormat::Format_UYVY},
      {AV_PIX_FMT_YUYV422, QVideoFrameFormat::Format_YUYV},
      {AV_PIX_FMT_GRAY8, QVideoFrameFormat::Format_Y8},
      {AV_PIX_FMT_GRAY16LE, QVideoFrameFormat::Format_Y16},
      {AV_PIX_FMT_RGBA, QVideoFrameFormat::Format_RGBA8888},
      {AV_PIX_FMT_RGB0, QVideoFrameFormat::Format_RGBX8888},
      {AV_PIX_FMT_BGRA, QVideoFrameFormat::Format_BGRA8888},
      {AV_PIX_FMT_BGR0, QVideoFrameFormat::Format_BGRX8888},
      {AV_PIX_FMT_ARGB, QVideoFrameFormat::Format_ARGB8888},
      {AV_PIX_FMT_0RGB, QVideoFrameFormat::Format_XRGB8888},
      {AV_PIX_FMT_ABGR, QVideoFrameFormat::Format_ABGR8888},
      {AV_PIX_FMT_0BGR, QVideoFrameFormat::Format_XBGR8888},
      {AV_PIX_FMT_RGB24, QVideoFrameFormat::Format_Invalid},
      {AV_PIX_FMT_YUV444P, QVideoFrameFormat::Format_Invalid},
      {AV_PIX_FMT_YUV422P10LE, QVideoFrameFormat::Format_Invalid},
      // Qt has it, but cannot turn it into an image:
      {AV_PIX_FMT_YUV420P10LE, QVideoFrameFormat::Format_Invalid},
      {AV_PIX_FMT_VAAPI, QVideoFrameFormat::Format_Invalid},
      {AV_PIX_FMT_NONE, QVideoFrameFormat::Format_Invalid},
  };
  for (const auto& row : table) {
    // AV_PIX_FMT_NONE has no name; googletest prints the null pointer as (null) if that row fails.
    EXPECT_EQ(avToQVideoFormat(row.av), row.qt) << av_get_pix_fmt_name(row.av);
  }
}

TEST(VideoProcessingFormats, FrameFormatIsTheMemoryFormat) {
  // The value of AV_PIX_FMT_NONE, so the answer for a missing frame is still a pixel format.
  EXPECT_EQ(avFormat(nullptr), -1);
  FramePtr frame = makeFrame();
  frame->format = AV_PIX_FMT_YUVJ420P;
  EXPECT_EQ(avFormat(frame), AV_PIX_FMT_YUVJ420P);
  // The frame has neither size nor pixels: the format is answered from its format field.
  VideoBuffer buffer(frame, nullptr);
  EXPECT_EQ(buffer.qtFormat(), QVideoFrameFormat::Format_YUV420P);
}

TEST(VideoBufferColour, FrameMetadataTables) {
  // In these three tables each row sets a single field of a fresh frame and leaves the others at
  // their defaults, so a row passes through that field alone. Several FFmpeg values may share one
  // Qt value, as both BT.2020 matrices do, and a value without a counterpart has to come out as
  // undefined or unknown, not as a near match.
  const struct {
    AVColorSpace space;
    QVideoFrameFormat::ColorSpace qt;
  } spaces[] = {
      {AVCOL_SPC_BT709, QVideoFrameFormat::ColorSpace_BT709},
      {AVCOL_SPC_BT470BG, QVideoFrameFormat::ColorSpace_BT601},
      {AVCOL_SPC_SMPTE170M, QVideoFrameFormat::ColorSpace_BT601},
      {AVCOL_SPC_BT2020_NCL, QVideoFrameFormat::ColorSpace_BT2020},
      {AVCOL_SPC_BT2020_CL, QVideoFrameFormat::ColorSpace_BT2020},
      {AVCOL_SPC_RGB, QVideoFrameFormat::ColorSpace_Undefined},
      {AVCOL_SPC_UNSPECIFIED, QVideoFrameFormat::ColorSpace_Undefined},
  };
  for (const auto& row : spaces) {
    FramePtr frame = makeFrame();
    frame->colorspace = row.space;
    EXPECT_EQ(VideoBuffer(frame, nullptr).colorSpace(), row.qt) << row.space;
  }

  const struct {
    AVColorTransferCharacteristic trc;
    QVideoFrameFormat::ColorTransfer qt;
  } transfers[] = {
      {AVCOL_TRC_BT709, QVideoFrameFormat::ColorTransfer_BT709},
      {AVCOL_TRC_GAMMA22, QVideoFrameFormat::ColorTransfer_Gamma22},
      {AVCOL_TRC_GAMMA28, QVideoFrameFormat::ColorTransfer_Gamma28},
      {AVCOL_TRC_SMPTE170M, QVideoFrameFormat::ColorTransfer_BT601},
      {AVCOL_TRC_LINEAR, QVideoFrameFormat::ColorTransfer_Linear},
      {AVCOL_TRC_SMPTE2084, QVideoFrameFormat::ColorTransfer_ST2084},
      {AVCOL_TRC_ARIB_STD_B67, QVideoFrameFormat::ColorTransfer_STD_B67},
      {AVCOL_TRC_IEC61966_2_1, QVideoFrameFormat::ColorTransfer_Unknown},
  };
  for (const auto& row : transfers) {
    FramePtr frame = makeFrame();
    frame->color_trc = row.trc;
    EXPECT_EQ(VideoBuffer(frame, nullptr).colorTransfer(), row.qt) << row.trc;
  }

  const struct {
    AVColorRange range;
    QVideoFrameFormat::ColorRange qt;
  } ranges[] = {
      {AVCOL_RANGE_MPEG, QVideoFrameFormat::ColorRange_Video},
      {AVCOL_RANGE_JPEG, QVideoFrameFormat::ColorRange_Full},
      {AVCOL_RANGE_UNSPECIFIED, QVideoFrameFormat::ColorRange_Unknown},
  };
  for (const auto& row : ranges) {
    FramePtr frame = makeFrame();
    frame->color_range = row.range;
    EXPECT_EQ(VideoBuffer(frame, nullptr).colorRange(), row.qt) << row.range;
  }
}

TEST(VideoBufferEmpty, WithoutAFrameNothingIsMapped) {
  VideoBuffer buffer(nullptr, nullptr);
  // Qt takes a plane count of 0 as a failed mapping, so the mode has to stay NotMapped as well.
  // The other queries answer with an empty or unknown value instead of reading the null frame.
  const auto mapped = buffer.map(QVideoFrame::ReadOnly);
  EXPECT_EQ(mapped.planeCount, 0);
  EXPECT_EQ(buffer.mapMode(), QVideoFrame::NotMapped);
  EXPECT_EQ(buffer.size(), QSize(0, 0));
  EXPECT_EQ(buffer.colorSpace(), QVideoFrameFormat::ColorSpace_Undefined);
  EXPECT_EQ(buffer.colorTransfer(), QVideoFrameFormat::ColorTransfer_Unknown);
  EXPECT_EQ(buffer.colorRange(), QVideoFrameFormat::ColorRange_Unknown);
  EXPECT_EQ(buffer.qtFormat(), QVideoFrameFormat::Format_Invalid);
  int sizes[4] = {};
  EXPECT_FALSE(buffer.planeSizes(sizes));
}

TEST_F(VideoBufferTest, DecodedYuv420pMapsItsOwnPlanes) {
  const FramePtr frame = decodedYuv420p();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->format, AV_PIX_FMT_YUV420P);
  VideoBuffer buffer(frame, nullptr);
  EXPECT_EQ(buffer.size(), QSize(kWidth, kHeight));
  EXPECT_EQ(buffer.qtFormat(), QVideoFrameFormat::Format_YUV420P);
  EXPECT_EQ(buffer.colorSpace(), QVideoFrameFormat::ColorSpace_BT601);
  EXPECT_EQ(buffer.colorRange(), QVideoFrameFormat::ColorRange_Video);

  const auto mapped = buffer.map(QVideoFrame::ReadOnly);
  EXPECT_EQ(buffer.mapMode(), QVideoFrame::ReadOnly);
  ASSERT_EQ(mapped.planeCount, 3);
  for (int plane = 0; plane < 3; ++plane) {
    // Equal addresses, not equal bytes: the mapping hands out the decoder's own memory without a
    // copy.
    EXPECT_EQ(mapped.data[plane], frame->data[plane]) << plane;
    EXPECT_EQ(mapped.bytesPerLine[plane], frame->linesize[plane]) << plane;
  }
  EXPECT_GE(mapped.bytesPerLine[0], kWidth);
  EXPECT_GE(mapped.bytesPerLine[1], kWidth / 2);
  // A plane's size counts whole lines with their padding. With luma lines of 128 bytes it would be
  // 128 * 32 = 4096, and with chroma lines of 64 bytes 64 * 32 / 2 = 1024, as chroma has half the
  // lines.
  EXPECT_EQ(mapped.dataSize[0], frame->linesize[0] * kHeight);
  EXPECT_EQ(mapped.dataSize[1], frame->linesize[1] * kHeight / 2);
  EXPECT_EQ(mapped.dataSize[2], frame->linesize[2] * kHeight / 2);
  EXPECT_EQ(mapped.dataSize[3], 0);
  int sizes[4] = {};
  ASSERT_TRUE(buffer.planeSizes(sizes));
  EXPECT_EQ(sizes[0], mapped.dataSize[0]);
  EXPECT_EQ(sizes[1], mapped.dataSize[1]);

  buffer.unmap();
  EXPECT_EQ(buffer.mapMode(), QVideoFrame::NotMapped);
  // Unmapping ends the access but keeps the frame, so the buffer can be mapped again.
  EXPECT_EQ(buffer.getFrame(), frame);
}

TEST_F(VideoBufferTest, DecodedNv12MapsTwoPlanesAndAnEmptyThird) {
  const FramePtr frame = decodedNv12();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->format, AV_PIX_FMT_NV12);
  VideoBuffer buffer(frame, nullptr);
  EXPECT_EQ(buffer.qtFormat(), QVideoFrameFormat::Format_NV12);

  const auto mapped = buffer.map(QVideoFrame::ReadOnly);
  // Three planes are reported though NV12 fills two. The third is null with zero sizes, so code
  // that walks the planes has to expect an empty one.
  ASSERT_EQ(mapped.planeCount, 3);
  EXPECT_EQ(mapped.data[0], frame->data[0]);
  EXPECT_EQ(mapped.data[1], frame->data[1]);
  EXPECT_EQ(mapped.bytesPerLine[0], frame->linesize[0]);
  EXPECT_EQ(mapped.bytesPerLine[1], frame->linesize[1]);
  // Cb and Cr share this plane: 50 pairs of 2 bytes take as many bytes as a luma line of 100
  // pixels.
  EXPECT_GE(mapped.bytesPerLine[1], kWidth);
  EXPECT_EQ(mapped.dataSize[0], frame->linesize[0] * kHeight);
  EXPECT_EQ(mapped.dataSize[1], frame->linesize[1] * kHeight / 2);
  EXPECT_EQ(mapped.data[2], nullptr);
  EXPECT_EQ(mapped.bytesPerLine[2], 0);
  EXPECT_EQ(mapped.dataSize[2], 0);
}

TEST_F(VideoBufferTest, VideoFrameHoldsTheDecodedFrameAlive) {
  FramePtr frame = decodedYuv420p();
  ASSERT_TRUE(frame);
  const std::weak_ptr<AVFrame> watch = frame;
  const uint8_t* pixels = frame->data[0];

  // After the move the video frame is the sole owner, so the weak pointer expires exactly when the
  // last video frame lets the buffer go.
  QVideoFrame videoFrame = toVideoFrame(std::move(frame));
  EXPECT_FALSE(watch.expired());
  {
    const QVideoFrame copy = videoFrame;  // NOLINT(performance-unnecessary-copy-initialization)
    videoFrame = QVideoFrame();
    EXPECT_FALSE(watch.expired());
    // Mapping changes a QVideoFrame, so it needs a copy that is not const; the copies share one
    // buffer.
    QVideoFrame mapped = copy;
    ASSERT_TRUE(mapped.map(QVideoFrame::ReadOnly));
    EXPECT_EQ(mapped.bits(0), pixels);
    mapped.unmap();
  }
  // Both copies ended with the block, and nothing else held the frame.
  EXPECT_TRUE(watch.expired());
}

TEST_F(VideoBufferTest, VideoFrameOverTheBufferShowsTheColours) {
  const struct {
    const char* name;
    FramePtr frame;
    QVideoFrameFormat::PixelFormat format;
  } table[] = {
      {"yuv420p", decodedYuv420p(), QVideoFrameFormat::Format_YUV420P},
      {"nv12", decodedNv12(), QVideoFrameFormat::Format_NV12},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(row.frame);
    QVideoFrame videoFrame = toVideoFrame(row.frame);
    ASSERT_TRUE(videoFrame.isValid());
    EXPECT_EQ(videoFrame.pixelFormat(), row.format);
    EXPECT_EQ(videoFrame.size(), QSize(kWidth, kHeight));

    ASSERT_TRUE(videoFrame.map(QVideoFrame::ReadOnly));
    // The table still holds the frame, so its addresses can be compared with those the video frame
    // maps.
    EXPECT_EQ(videoFrame.bits(0), row.frame->data[0]);
    EXPECT_EQ(videoFrame.bits(1), row.frame->data[1]);
    EXPECT_EQ(videoFrame.bytesPerLine(0), row.frame->linesize[0]);
    EXPECT_EQ(videoFrame.bytesPerLine(1), row.frame->linesize[1]);
    videoFrame.unmap();

    const QImage image = videoFrame.toImage();
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    // The points keep clear of the seam at x = 50, where neighbouring pixels share chroma and the
    // colours may mix. Each half is sampled near the top and near the bottom, because a wrong line
    // length shifts the lower lines most.
    expectColour(image, 10, 5, Qt::red);
    expectColour(image, 40, 25, Qt::red);
    expectColour(image, 60, 5, Qt::blue);
    expectColour(image, 90, 25, Qt::blue);
  }
}

// A memory frame of the given layout holding the raw picture of the file, kWidth by kHeight.
FramePtr rawFrame(const QString& path, AVPixelFormat format) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  const QByteArray bytes = file.readAll();
  // An alignment of 1 means lines without padding, as the ffmpeg program writes raw video. For
  // yuv422p that is 3200 + 2 * 1600 = 6400 bytes and for p010le 9600; a file of another size gives
  // no frame.
  if (bytes.size() != av_image_get_buffer_size(format, kWidth, kHeight, 1)) {
    return {};
  }
  FramePtr frame = makeFrame();
  frame->format = format;
  frame->width = kWidth;
  frame->height = kHeight;
  // Needs the format, width and height set above. FFmpeg chooses the alignment itself, so the
  // frame's lines may be longer than the file's.
  if (av_frame_get_buffer(frame.get(), 0) < 0) {
    return {};
  }
  uint8_t* planes[4] = {};
  int lines[4] = {};
  // Copies nothing: it points the planes into the bytes read above, which have to live until the
  // next call has copied them.
  av_image_fill_arrays(planes, lines, reinterpret_cast<const uint8_t*>(bytes.constData()), format, kWidth, kHeight, 1);
  // Copies line by line, from the packed lines of the file to the frame's own line lengths.
  av_image_copy(frame->data, frame->linesize, const_cast<const uint8_t**>(planes), lines, format, kWidth, kHeight);
  return frame;
}

struct ShownFormatCase {
  const char* ffmpegName;  // the pixel format of the decoded frame, as the ffmpeg program names it
  QVideoFrameFormat::PixelFormat shownAs;
  // Chooses both the range ffmpeg writes and the range the frame is tagged with; the two have to
  // agree.
  bool fullRange;
};

// Frames in every pixel format Qt has show their own planes; the others are converted to one it has. Either
// way the picture shows the colours that the ffmpeg program put into it.
TEST_F(VideoBufferTest, EveryPixelFormatShowsItsColours) {
  // Among the converted rows the target follows the source: 8-bit YUV becomes YUV420P, deeper YUV
  // becomes P010 so that it keeps more than 8 bits, and RGB becomes RGBA8888. The range stays that
  // of the source.
  const ShownFormatCase table[] = {
      {"yuv422p", QVideoFrameFormat::Format_YUV422P, false},
      {"yuvj422p", QVideoFrameFormat::Format_YUV422P, true},
      {"p010le", QVideoFrameFormat::Format_P010, false},
      {"nv21", QVideoFrameFormat::Format_NV21, false},
      {"uyvy422", QVideoFrameFormat::Format_UYVY, false},
      {"yuyv422", QVideoFrameFormat::Format_YUYV, false},
      {"rgba", QVideoFrameFormat::Format_RGBA8888, true},
      {"bgra", QVideoFrameFormat::Format_BGRA8888, true},
      {"argb", QVideoFrameFormat::Format_ARGB8888, true},
      {"abgr", QVideoFrameFormat::Format_ABGR8888, true},
      {"rgb0", QVideoFrameFormat::Format_RGBX8888, true},
      {"bgr0", QVideoFrameFormat::Format_BGRX8888, true},
      {"0rgb", QVideoFrameFormat::Format_XRGB8888, true},
      {"0bgr", QVideoFrameFormat::Format_XBGR8888, true},
      // Converted:
      {"yuv444p", QVideoFrameFormat::Format_YUV420P, false},
      {"yuvj444p", QVideoFrameFormat::Format_YUV420P, true},
      {"yuv420p10le", QVideoFrameFormat::Format_P010, false},
      {"yuv422p10le", QVideoFrameFormat::Format_P010, false},
      {"yuv444p12le", QVideoFrameFormat::Format_P010, false},
      {"nv16", QVideoFrameFormat::Format_YUV420P, false},
      {"rgb24", QVideoFrameFormat::Format_RGBA8888, true},
      {"gbrp", QVideoFrameFormat::Format_RGBA8888, true},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.ffmpegName);
    // The raw picture in memory as ffmpeg wrote it; the full-range "yuvj" layouts are those of their plain twins.
    const AVPixelFormat format = av_get_pix_fmt(row.ffmpegName);
    ASSERT_NE(format, AV_PIX_FMT_NONE);
    QString written = QString::fromLatin1(row.ffmpegName);
    // For yuvj422p the file is written as yuv422p with range pc, while the frame keeps the
    // yuvj422p format. It takes the file name of the plain row before it and replaces that file.
    written.replace(QStringLiteral("yuvj"), QStringLiteral("yuv"));
    const QString path = folder.filePath(written + ".raw");
    const QString range = row.fullRange ? "pc" : "tv";
    runFfmpeg({"-f", "lavfi", "-i", kTwoColours, "-frames:v", "1", "-vf",
               "scale=out_color_matrix=bt601:out_range=" + range + ",format=" + written, "-f", "rawvideo", path});
    FramePtr frame = rawFrame(path, format);
    ASSERT_TRUE(frame);
    // Raw bytes carry no tags, so the matrix and range given to the scale filter are repeated
    // here, before the buffer reads them.
    frame->colorspace = AVCOL_SPC_BT470BG;
    frame->color_range = row.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;

    QVideoFrame videoFrame = toVideoFrame(frame);
    ASSERT_TRUE(videoFrame.isValid());
    EXPECT_EQ(videoFrame.pixelFormat(), row.shownAs);
    EXPECT_EQ(videoFrame.size(), QSize(kWidth, kHeight));
    const QImage image = videoFrame.toImage();
    // Goes on to the next row instead of ending the test, so one format without a picture does not
    // hide the results of the others.
    if (image.size() != QSize(kWidth, kHeight)) {
      ADD_FAILURE() << "no picture";
      continue;
    }
    expectColour(image, 10, 5, Qt::red);
    expectColour(image, 40, 25, Qt::red);
    expectColour(image, 60, 5, Qt::blue);
    expectColour(image, 90, 25, Qt::blue);
  }
}

// A format that neither Qt nor libswscale can read (a hardware surface without its frames) has no picture.
TEST(VideoProcessingFormats, AFormatNothingCanReadIsInvalid) {
  FramePtr frame = makeFrame();
  frame->format = AV_PIX_FMT_VAAPI;
  frame->width = kWidth;
  frame->height = kHeight;
  VideoBuffer buffer(frame, nullptr);
  // Without hw_frames_ctx there is no memory layout to ask for and nothing to download from, so
  // the mapping has to fail too.
  EXPECT_EQ(buffer.qtFormat(), QVideoFrameFormat::Format_Invalid);
  EXPECT_EQ(buffer.map(QVideoFrame::ReadOnly).planeCount, 0);
}

TEST_F(VideoBufferTest, WithoutTextureMakersFramesGoTheMemoryWay) {
  const FramePtr frame = decodedNv12();
  ASSERT_TRUE(frame);
  // A plain pointer, because the video frame made below takes ownership while the test still calls
  // the buffer directly.
  auto* buffer = new VideoBuffer(frame, nullptr);
  EXPECT_EQ(buffer->handleType(), QVideoFrame::RhiTextureHandle);
  buffer->setTextureManager(std::make_shared<TextureManager>(nullptr));
  // The manager was made without texture makers, so the buffer stops announcing textures. The
  // calls after this have to cope with null arguments and give handle 0, and the pixels stay
  // reachable by mapping.
  EXPECT_EQ(buffer->handleType(), QVideoFrame::NoHandle);
  buffer->mapTextures(nullptr);
  EXPECT_EQ(buffer->textureHandle(nullptr, 0), 0U);
  EXPECT_EQ(buffer->textureHandle(nullptr, 1), 0U);
  QVideoFrame videoFrame{std::unique_ptr<QAbstractVideoBuffer>(buffer)};
  ASSERT_TRUE(videoFrame.map(QVideoFrame::ReadOnly));
  EXPECT_EQ(videoFrame.bits(0), frame->data[0]);
}

// A hardware frame exists only where FFmpeg can open a hardware device (a GPU's, or Mesa's software
// Vulkan device); the test is skipped elsewhere.
TEST_F(VideoBufferTest, HardwareFrameIsDownloadedOnceWhenMapped) {
  // FFmpeg's Vulkan frames keep their frames context alive from the transfer queue's own copies of
  // the frames, so that object graph is never freed; the leak check leaves out what the FFmpeg calls
  // here allocate, and the buffer's own frames are checked through their owners instead.
  std::optional<LeakCheckPause> pause(std::in_place);
  AVBufferRef* device = nullptr;
  // The first type that opens is used; a null device after the loop means that none did.
  for (const AVHWDeviceType type : {AV_HWDEVICE_TYPE_VAAPI, AV_HWDEVICE_TYPE_VULKAN, AV_HWDEVICE_TYPE_DRM}) {
    if (av_hwdevice_ctx_create(&device, type, nullptr, nullptr, 0) == 0) {
      break;
    }
    device = nullptr;
  }
  if (device == nullptr) {
    GTEST_SKIP() << "no hardware video device";
  }
  std::unique_ptr<AVBufferRef, void (*)(AVBufferRef*)> deviceOwner(device, [](AVBufferRef* ref) { av_buffer_unref(&ref); });
  std::unique_ptr<AVBufferRef, void (*)(AVBufferRef*)> frames(av_hwframe_ctx_alloc(device),
                                                              [](AVBufferRef* ref) { av_buffer_unref(&ref); });
  ASSERT_TRUE(frames);
  auto* framesContext = reinterpret_cast<AVHWFramesContext*>(frames->data);
  const auto* deviceContext = reinterpret_cast<const AVHWDeviceContext*>(device->data);
  // The surface format has to belong to the kind of device that opened, while sw_format is the
  // layout of the pixels inside. These fields are set before av_hwframe_ctx_init, which reads
  // them.
  framesContext->format = deviceContext->type == AV_HWDEVICE_TYPE_VAAPI ? AV_PIX_FMT_VAAPI
                          : deviceContext->type == AV_HWDEVICE_TYPE_VULKAN ? AV_PIX_FMT_VULKAN
                                                                            : AV_PIX_FMT_DRM_PRIME;
  framesContext->sw_format = AV_PIX_FMT_NV12;
  framesContext->width = kWidth;
  framesContext->height = kHeight;
  if (av_hwframe_ctx_init(frames.get()) < 0) {
    GTEST_SKIP() << "the hardware device has no NV12 frames";
  }

  // The software decoding in between is leak checked as usual; the pause begins again before the
  // hardware frame is made.
  pause.reset();
  const FramePtr memory = decodedNv12();
  ASSERT_TRUE(memory);
  pause.emplace();
  FramePtr hardware = makeFrame();
  ASSERT_EQ(av_hwframe_get_buffer(frames.get(), hardware.get(), 0), 0);
  // An upload: the frame with a hardware context is the destination.
  ASSERT_EQ(av_hwframe_transfer_data(hardware.get(), memory.get(), 0), 0);
  // A transfer moves pixels, not properties, so a buffer that downloads has to carry the time
  // stamp over itself. The value differs from any default, so its loss would show.
  hardware->pts = 1234;

  const std::weak_ptr<AVFrame> hardwareWatch = hardware;
  // The buffer becomes the sole owner, so the hardware frame expires as soon as the buffer
  // replaces it.
  auto* buffer = new VideoBuffer(std::move(hardware), nullptr);
  QVideoFrame videoFrame{std::unique_ptr<QAbstractVideoBuffer>(buffer)};
  // Known before anything is downloaded, as the video frame's format is fixed when it is made.
  EXPECT_EQ(buffer->qtFormat(), QVideoFrameFormat::Format_NV12);
  EXPECT_EQ(videoFrame.pixelFormat(), QVideoFrameFormat::Format_NV12);

  const auto first = buffer->map(QVideoFrame::ReadOnly);
  // The download has happened by now, so what follows is leak checked again.
  pause.reset();
  ASSERT_EQ(first.planeCount, 3);
  // The buffer now holds only the memory copy.
  EXPECT_TRUE(hardwareWatch.expired());
  FramePtr downloaded = buffer->getFrame();
  ASSERT_TRUE(downloaded);
  EXPECT_EQ(downloaded->format, AV_PIX_FMT_NV12);
  EXPECT_EQ(downloaded->hw_frames_ctx, nullptr);
  EXPECT_EQ(downloaded->pts, 1234);
  EXPECT_EQ(avFormat(downloaded), AV_PIX_FMT_NV12);
  EXPECT_EQ(first.data[0], downloaded->data[0]);
  EXPECT_EQ(first.data[1], downloaded->data[1]);
  EXPECT_EQ(first.data[2], nullptr);
  // Each side steps by its own line length and 100 bytes are compared, because the padding after
  // them may differ.
  for (int row = 0; row < kHeight; ++row) {
    EXPECT_EQ(0, std::memcmp(first.data[0] + row * first.bytesPerLine[0], memory->data[0] + row * memory->linesize[0],
                             kWidth))
        << "luma row " << row;
  }
  buffer->unmap();
  buffer->map(QVideoFrame::ReadOnly);
  // A second download would have made another AVFrame, so the same pointer shows that the first
  // copy is used again.
  EXPECT_EQ(buffer->getFrame(), downloaded);
  buffer->unmap();

  const QImage image = videoFrame.toImage();
  ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
  expectColour(image, 10, 5, Qt::red);
  expectColour(image, 90, 25, Qt::blue);

  // The memory copy goes with the last video frame.
  const std::weak_ptr<AVFrame> downloadedWatch = downloaded;
  // The test's own reference has to go first, or the copy would outlive the video frame.
  downloaded.reset();
  videoFrame = QVideoFrame();
  EXPECT_TRUE(downloadedWatch.expired());
}

TEST_F(VideoBufferTest, ImageBecomesAVideoFrameCopy) {
  // An odd width as well: 33 pixels of 4 bytes are 132 bytes a line, and the video frame may pad
  // its lines differently from the image.
  for (const int width : {64, 33}) {
    SCOPED_TRACE(width);
    QImage image(width, 8, QImage::Format_ARGB32);
    image.fill(Qt::green);
    // The last pixel of the last line ends up elsewhere if the lines are copied with the wrong
    // length, so it is the one checked after the round trip.
    image.setPixelColor(width - 1, 7, Qt::red);
    const QVideoFrame frame = imageToVideoFrame(image);
    ASSERT_TRUE(frame.isValid());
    EXPECT_EQ(frame.size(), image.size());
    const QImage back = frame.toImage();
    expectColour(back, 0, 0, Qt::green);
    expectColour(back, width - 1, 7, Qt::red);
  }

  QImage gray(5, 3, QImage::Format_Grayscale8);
  gray.fill(200);
  const QVideoFrame grayFrame = imageToVideoFrame(gray);
  ASSERT_TRUE(grayFrame.isValid());
  EXPECT_EQ(grayFrame.pixelFormat(), QVideoFrameFormat::Format_Y8);
  QVideoFrame mapped = grayFrame;
  ASSERT_TRUE(mapped.map(QVideoFrame::ReadOnly));
  // Row 2, column 4, the last pixel of the 5 by 3 image. The offset uses the frame's own line
  // length, which may be more than 5 bytes.
  EXPECT_EQ(mapped.bits(0)[2 * mapped.bytesPerLine(0) + 4], 200);
  mapped.unmap();
}

TEST_F(VideoBufferTest, UnsupportedImageFormatGivesAnInvalidFrame) {
  desktop::videowall::test::QtMessageCapture capture;
  QImage image(4, 4, QImage::Format_Indexed8);
  EXPECT_FALSE(imageToVideoFrame(image).isValid());
  // Exactly one warning, so the refusal is reported once and not again by a later step.
  ASSERT_EQ(capture.messages().size(), 1U);
  EXPECT_EQ(capture.messages()[0].type, QtWarningMsg);
  EXPECT_EQ(capture.messages()[0].category, "video_processing_utils");
  EXPECT_TRUE(capture.messages()[0].text.startsWith("Unsupported image format: QImage::Format_Indexed8"))
      << capture.messages()[0].text.toStdString();
}

}  // namespace
