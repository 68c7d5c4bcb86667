/*
 * The tests hand GifConverter a GIF as a data URL and judge the MP4 it writes with ffprobe, a
 * reader independent of the converter. Conversion runs on the global thread pool, so the fixture's
 * convert waits for the pool before a test looks at the file or the log. Failures reach the caller
 * only as log records and a missing file, which is what the error tests check.
 */
#include "clipforge/gif_converter.h"
#include "clipforge/qgifimage.h"

#include "command_output.h"
#include "logger/logger_capture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Makes one frame per delay, in milliseconds. The shade moves by 60 each time, giving (0,255,0),
// (60,195,0), (120,135,0), so neighbouring frames differ; it stays within 255 for up to five
// frames.
QString gifDataUrl(const std::vector<int>& delays, QSize size = QSize(32, 24))
{
  QGifImage gif;
  int shade = 0;
  for (int delay : delays) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(shade, 255 - shade, 0));
    shade += 60;
    gif.addFrame(image, delay);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  gif.save(&buffer);
  return QStringLiteral("data:image/gif;base64,") + QString::fromLatin1(bytes.toBase64());
}

class GifConverterTest : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static. The application is not deleted, and the null check keeps a second one from being
    // made.
    static int argc = 1;
    static char name[] = "gif_converter_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
      new QGuiApplication(argc, argv);
  }

  void convert(const QString& url, const QString& path)
  {
    GifConverter::convertToVideo(url, path);
    QThreadPool::globalInstance()->waitForDone();
  }

  // The text alone is not enough: the record must also start with the signature of convertToVideo,
  // so an equal message from elsewhere does not count.
  bool logged(LoggerCapture::Level level, const QString& text) const
  {
    const auto records = capture.records();
    return std::any_of(records.begin(), records.end(), [&](const LoggerCapture::Record& r) {
      return r.level == level && r.message.contains(text) &&
             r.message.startsWith("GifConverter::convertToVideo(const QString&, const QString&)::");
    });
  }

  QTemporaryDir dir;
  LoggerCapture capture;
};

// The fields summary, pts and duration hold the expected log text and ffprobe output word for
// word, line ends included. A null duration leaves that check out.
struct ConversionCase
{
  const char* name;
  std::vector<int> delays;
  const char* summary;
  const char* pts;
  const char* duration;
};

void PrintTo(const ConversionCase& c, std::ostream* os)
{
  *os << c.name;
}

class GifConverterTimingTest : public GifConverterTest, public testing::WithParamInterface<ConversionCase>
{};

TEST_P(GifConverterTimingTest, WritesH264Mp4WithTheGifsTiming)
{
  const QString path = dir.filePath(QStringLiteral("out.mp4"));
  convert(gifDataUrl(GetParam().delays), path);
  EXPECT_TRUE(logged(LoggerCapture::Level::Info, QString::fromUtf8(GetParam().summary)));
  const std::string file = shellQuoted(path.toStdString());
  EXPECT_EQ(commandOutput("ffprobe -v error -select_streams v -show_entries stream=codec_name,width,height "
                          "-of csv=p=0 " + file),
            "h264,32,24\n");
  EXPECT_EQ(commandOutput("ffprobe -v error -select_streams v -show_entries packet=pts_time -of csv=p=0 " + file),
            GetParam().pts);
  EXPECT_NE(commandOutput("ffprobe -v error -show_entries format=format_name -of csv=p=0 " + file).find("mp4"),
            std::string::npos);
  if (GetParam().duration != nullptr) {
    EXPECT_EQ(commandOutput("ffprobe -v error -show_entries format=duration -of csv=p=0 " + file),
              GetParam().duration);
  }
}

// Even: 3 frames in 1500 ms are 2 a second. Rising: 3 frames in 600 ms are 5 a second, yet the
// times 0, 0.1 and 0.3 follow the delays of 100 and 200 ms; a constant rate would give 0, 0.2 and
// 0.4.
INSTANTIATE_TEST_SUITE_P(
    Timings, GifConverterTimingTest,
    testing::Values(ConversionCase{"Even", {500, 500, 500}, "Total gif duration: 1500 ms, FPS: 2",
                                   "0.000000\n0.500000\n1.000000\n", "1.500000\n"},
                    ConversionCase{"Rising", {100, 200, 300}, "Total gif duration: 600 ms, FPS: 5",
                                   "0.000000\n0.100000\n0.300000\n", nullptr}),
    [](const testing::TestParamInfo<ConversionCase>& info) { return std::string(info.param.name); });

// Covers an empty URL and a proper prefix followed by bytes that are no GIF; neither may leave a
// file behind.
TEST_F(GifConverterTest, NothingToConvertWritesNoFile)
{
  const QString path = dir.filePath(QStringLiteral("none.mp4"));
  convert(QString(), path);
  convert(QStringLiteral("data:image/gif;base64,") + QString::fromLatin1(QByteArray("not a gif").toBase64()), path);
  EXPECT_TRUE(logged(LoggerCapture::Level::Warning, QStringLiteral("No frames for processing.")));
  EXPECT_FALSE(QFile::exists(path));
}

// The GIF itself is valid, so the output path is the one cause of failure; the missing folders are
// not created.
TEST_F(GifConverterTest, MissingFolderIsReported)
{
  const QString path = dir.filePath(QStringLiteral("no/such/out.mp4"));
  convert(gifDataUrl({100, 100}), path);
  EXPECT_TRUE(logged(LoggerCapture::Level::Warning, QStringLiteral("Can't open output file.")));
  EXPECT_FALSE(QFile::exists(path));
}

// Twenty-two X characters replace the prefix of the same length and the conversion still works, so
// the prefix is skipped and not compared. The 33x25 picture comes out as 32x24, each side lowered
// to an even number.
TEST_F(GifConverterTest, PrefixIsCutByLengthAndOddSizesAreEncoded)
{
  const QString path = dir.filePath(QStringLiteral("odd.mp4"));
  const QString url = gifDataUrl({200, 200}, QSize(33, 25));
  convert(QStringLiteral("XXXXXXXXXXXXXXXXXXXXXX") + url.mid(22), path);
  EXPECT_EQ(commandOutput("ffprobe -v error -select_streams v -show_entries stream=codec_name,width,height "
                          "-of csv=p=0 " + shellQuoted(path.toStdString())),
            "h264,32,24\n");
}

} // namespace
