/*
 * These tests exercise QGifImage, which writes and reads GIF files with their delays, loop count,
 * colour tables, transparency and interlacing. Most build an image, encode it to bytes, load it
 * into a second object and compare, while ffprobe or ImageMagick gives an outside opinion where
 * writer and loader could share a mistake. Hand-written byte sequences cover input that the writer
 * would not produce. FullDevice cuts a save short at any chosen byte, to check both the reported
 * failure and the memory released.
 */
#include "clipforge/qgifimage.h"

#include "command_output.h"
#include "logger/logger_capture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <malloc.h>
#include <ostream>
#include <string>

namespace {

QImage solid(int width, int height, QColor colour)
{
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// A failed save marks the test as failed but still returns whatever was written, so the caller
// goes on.
QByteArray encoded(const QGifImage& gif)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(gif.save(&buffer));
  return bytes;
}

// Takes a fixed number of bytes, then refuses every write.
class FullDevice : public QIODevice
{
public:
  explicit FullDevice(qint64 room)
      : room(room)
  {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }

protected:
  qint64 readData(char*, qint64) override { return -1; }
  // A write longer than the room left is refused whole and uses up nothing, so a shorter one after
  // it may still succeed. A save therefore has to remember an earlier failure and not judge by its
  // last write.
  qint64 writeData(const char*, qint64 length) override
  {
    if (length > room)
      return -1;
    room -= length;
    return length;
  }

private:
  qint64 room;
};

// Two frames, the first with a colour table of its own, the second on the global one.
void addTwoTableFrames(QGifImage& gif)
{
  // The global table holds four greens of 0, 80, 160 and 240. The second frame uses 160, and 240
  // is asked for as the transparent colour of both.
  QList<QRgb> global;
  for (int i = 0; i < 4; ++i)
    global.append(qRgb(0, i * 80, 0));
  QImage own(64, 64, QImage::Format_Indexed8);
  own.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
  // For an indexed image the fill value is a table index: 1 is blue here.
  own.fill(1);
  gif.setGlobalColorTable(global, QColor(global[0]));
  gif.setLoopCount(2);
  gif.addFrame(own, 100);
  gif.addFrame(solid(64, 64, QColor(global[2])), 100);
  // The global 240 green is missing from the first frame's own red and blue table, so only the
  // second frame can end up with a transparent colour.
  for (int i = 0; i < 2; ++i)
    gif.setFrameTransparentColor(i, QColor(global[3]));
}

// Takes the bytes by value because QBuffer needs an array it may modify; the copy lives as long as
// the load.
bool load(QGifImage& gif, QByteArray bytes)
{
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return gif.load(&buffer);
}

class QGifImageTest : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // The application refers to these for its whole life, hence static. It is created once and
    // shared by all suites in the process.
    static int argc = 1;
    static char name[] = "qgifimage_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
      new QGuiApplication(argc, argv);
  }

  // Runs ffprobe on the bytes and returns the chosen entries as plain lines. The same file is
  // overwritten each time, so the output belongs to the latest bytes.
  std::string probe(const QByteArray& bytes, const char* entries)
  {
    const QString path = dir.filePath(QStringLiteral("probe.gif"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    return commandOutput(std::string("ffprobe -v error -show_entries ") + entries + " -of csv=p=0 " +
                         shellQuoted(path.toStdString()));
  }

  QTemporaryDir dir;
  LoggerCapture capture;
};

TEST_F(QGifImageTest, DefaultDelayFramesAreWrittenAndReadBack)
{
  QGifImage gif;
  gif.setDefaultDelay(500);
  gif.addFrame(solid(8, 6, Qt::red));
  gif.addFrame(solid(8, 6, Qt::blue));
  const QByteArray bytes = encoded(gif);

  EXPECT_EQ(probe(bytes, "packet=duration_time"), "0.500000\n0.500000\n");
  EXPECT_EQ(probe(bytes, "stream=width,height"), "8,6\n");
  // Six bytes of signature and four of screen size come first, so byte 10 is the flags byte; its
  // top bit announces a global colour table.
  EXPECT_EQ(bytes[10] & 0x80, 0) << "no global colour map";
  // The length of 15 is given because the text contains zero bytes and would otherwise end early.
  // Its last two bytes are the loop count, 0, which loopCount gives back below.
  EXPECT_TRUE(bytes.contains(QByteArray("NETSCAPE2.0\x03\x01\x00\x00", 15)));
  // A 0x2C byte starts each image descriptor but can also occur in other data, so two is a lower
  // bound.
  EXPECT_EQ(bytes.count(QByteArray("\x2C", 1)) >= 2, true);

  QGifImage back;
  ASSERT_TRUE(load(back, bytes));
  ASSERT_EQ(back.frameCount(), 2);
  EXPECT_EQ(back.frameDelay(0), 500);
  EXPECT_EQ(back.frameDelay(1), 500);
  EXPECT_EQ(back.loopCount(), 0);
  EXPECT_TRUE(back.globalColorTable().isEmpty());
  EXPECT_EQ(back.frame(0).size(), QSize(8, 6));
  EXPECT_EQ(back.frame(0).pixel(3, 3), qRgb(255, 0, 0));
  EXPECT_EQ(back.frame(1).pixel(3, 3), qRgb(0, 0, 255));
}

TEST_F(QGifImageTest, OutOfRangeIndexesGiveEmptyAnswers)
{
  QGifImage gif;
  gif.addFrame(solid(2, 2, Qt::red), 100);
  // With one frame, -1 and 1 lie directly on either side of the only valid index.
  for (int index : {-1, 1}) {
    EXPECT_TRUE(gif.frame(index).isNull()) << index;
    EXPECT_EQ(gif.frameDelay(index), -1) << index;
    EXPECT_EQ(gif.frameOffset(index), QPoint(0, 0)) << index;
    EXPECT_FALSE(gif.frameTransparentColor(index).isValid()) << index;
    // Setting a delay out of range has to be ignored; the frame's 100 ms, checked after the loop,
    // would show a stray write.
    gif.setFrameDelay(index, 5);
  }
  EXPECT_EQ(gif.frameDelay(0), 100);
}

struct DelayCase
{
  int written;
  int readBack;
  const char* probed;
};

void PrintTo(const DelayCase& c, std::ostream* os)
{
  *os << c.written << " ms";
}

class QGifImageDelayTest : public QGifImageTest, public testing::WithParamInterface<DelayCase>
{};

TEST_P(QGifImageDelayTest, DelayTravelsInHundredths)
{
  QGifImage gif;
  gif.addFrame(solid(4, 4, Qt::green), GetParam().written);
  const QByteArray bytes = encoded(gif);
  EXPECT_EQ(probe(bytes, "packet=duration_time"), std::string(GetParam().probed) + "\n");
  QGifImage back;
  ASSERT_TRUE(load(back, bytes));
  EXPECT_EQ(back.frameDelay(0), GetParam().readBack);
}

// GIF stores delays in hundredths of a second, so 1005 ms becomes 100 hundredths and returns as
// 1000, while 250 fits exactly as 25. A delay of -1 means none was given and comes out as 1000 ms.
INSTANTIATE_TEST_SUITE_P(Delays, QGifImageDelayTest,
                         testing::Values(DelayCase{1005, 1000, "1.000000"}, DelayCase{250, 250, "0.250000"},
                                         DelayCase{-1, 1000, "1.000000"}));

TEST_F(QGifImageTest, ReadsAGifMadeByFfmpeg)
{
  const QString path = dir.filePath(QStringLiteral("made.gif"));
  // Four frames a second give the 250 ms expected below, and the loop option of 3 must return as
  // the loop count.
  commandOutput("ffmpeg -v error -f lavfi -i testsrc=size=32x24:rate=4 -frames:v 3 -loop 3 -y " +
                shellQuoted(path.toStdString()));
  QGifImage gif(path);
  ASSERT_EQ(gif.frameCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(gif.frameDelay(i), 250) << i;
  EXPECT_EQ(gif.loopCount(), 3);
  // A frame may cover just part of the screen, so its right edge, offset plus width, is compared
  // with 32.
  EXPECT_EQ(gif.frame(0).width() + gif.frameOffset(0).x(), 32);
}

TEST_F(QGifImageTest, GlobalTableAndBackgroundIndexOutsideIt)
{
  // Sixteen is a power of two, as GIF table sizes must be, so the table comes back without padding
  // and can be compared whole.
  QList<QRgb> table;
  for (int i = 0; i < 16; ++i)
    table.append(qRgb(i * 16, 0, 0));
  QGifImage gif;
  gif.setGlobalColorTable(table, QColor(table[3]));
  gif.addFrame(solid(4, 4, QColor(table[5])));
  QByteArray bytes = encoded(gif);
  EXPECT_NE(bytes[10] & 0x80, 0);
  // Byte 11 is the background colour's index in the global table; table[3] was given, so it is 3.
  EXPECT_EQ(static_cast<int>(bytes[11]), 3);
  QGifImage back;
  ASSERT_TRUE(load(back, bytes));
  EXPECT_EQ(back.globalColorTable(), table);
  EXPECT_EQ(back.backgroundColor(), QColor(table[3]));
  EXPECT_EQ(back.frame(0).pixel(1, 1), table[5]);

  // Index 20 points past the 16 entries. The load still succeeds and leaves the background that
  // was set before it, here yellow.
  bytes[11] = 20;
  QGifImage outside;
  outside.setGlobalColorTable({}, QColor(Qt::yellow));
  ASSERT_TRUE(load(outside, bytes));
  EXPECT_EQ(outside.backgroundColor(), QColor(Qt::yellow));
}

TEST_F(QGifImageTest, TransparencyOnlyForColoursOfTheTable)
{
  QImage indexed(4, 4, QImage::Format_Indexed8);
  indexed.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0)});
  indexed.fill(1);
  QGifImage gif;
  gif.addFrame(indexed, 100);
  gif.addFrame(indexed, 100);
  // GIF marks transparency by table index. Green is entry 1 of the frame's table; blue is in no
  // entry, so the second frame reads back an invalid colour.
  gif.setFrameTransparentColor(0, QColor(0, 255, 0));
  gif.setFrameTransparentColor(1, QColor(0, 0, 255));
  QGifImage back;
  ASSERT_TRUE(load(back, encoded(gif)));
  EXPECT_EQ(back.frameTransparentColor(0), QColor(0, 255, 0));
  EXPECT_FALSE(back.frameTransparentColor(1).isValid());
}

TEST_F(QGifImageTest, DataThatIsNotAGifIsRefused)
{
  QGifImage gif;
  gif.addFrame(solid(2, 2, Qt::red));
  EXPECT_FALSE(load(gif, QByteArray("definitely not a gif")));
  // A refused load leaves the frames already held untouched.
  EXPECT_EQ(gif.frameCount(), 1);
  const auto records = capture.records();
  EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const LoggerCapture::Record& r) {
    return r.level == LoggerCapture::Level::Warning && r.message.contains("QGifImagePrivate::load") &&
           r.message.endsWith("Data is not in GIF format");
  }));
  EXPECT_FALSE(gif.load(dir.filePath(QStringLiteral("missing.gif"))));
  EXPECT_FALSE(gif.save(dir.filePath(QStringLiteral("no/such/dir.gif"))));
}

// A frame's descriptor names its size before its pixels: a few bytes must not make the decoder
// allocate more than Qt would for any image. Written by hand from the GIF format: header, logical
// screen with a two-colour table, one image descriptor, then the LZW data of a single pixel (code
// size 2, one sub-block) and the trailer.
TEST_F(QGifImageTest, PictureOverTheImageAllocationLimitIsRefusedBeforeDecoding)
{
  const auto gifOf = [](QSize screen, QSize frame) {
    // GIF stores sizes as 16 bits with the low byte first: 16385 is 0x4001 and becomes 01 40.
    const auto lowHigh = [](int value) {
      const char bytes[] = {char(value & 0xff), char(value >> 8)};
      return QByteArray(bytes, 2);
    };
    QByteArray bytes = "GIF89a" + lowHigh(screen.width()) + lowHigh(screen.height()) + QByteArray("\x80\x00\x00", 3);
    bytes += QByteArray("\xff\xff\xff\x00\x00\x00", 6);
    bytes += "\x2c" + lowHigh(0) + lowHigh(0) + lowHigh(frame.width()) + lowHigh(frame.height()) + QByteArray(1, '\0');
    bytes += QByteArray("\x02\x02\x44\x01\x00\x3b", 6);
    return bytes;
  };
  // At one byte a pixel, 16384x16384 is exactly 256 MB, so 16385x16384 is the first width over the
  // limit. The product 65535x65535 does not fit a signed 32-bit int, so the check must use a wider
  // type. The last case has a tiny frame and fails on its screen alone.
  const struct {
    QSize screen;
    QSize frame;
    const char* warning;  // null when it loads
  } cases[] = {
      {{1, 1}, {1, 1}, nullptr},  // the one pixel the data holds
      {{1, 1}, {65535, 65535}, "A frame of 65535x65535 pixels is over the image allocation limit of 256 MB"},
      {{1, 1}, {16385, 16384}, "A frame of 16385x16384 pixels is over the image allocation limit of 256 MB"},
      {{65535, 65535}, {1, 1}, "A logical screen of 65535x65535 pixels is over the image allocation limit of 256 MB"},
  };
  for (const auto& c : cases) {
    QGifImage gif;
    EXPECT_EQ(load(gif, gifOf(c.screen, c.frame)), c.warning == nullptr) << c.frame.width() << "x" << c.frame.height();
  }
  // Each warning names its own sizes, so one snapshot taken after all the loads still tells the
  // cases apart.
  const auto logged = capture.records();
  for (const auto& c : cases) {
    if (c.warning != nullptr) {
      EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&c](const LoggerCapture::Record& r) {
        return r.level == LoggerCapture::Level::Warning && r.message.contains("QGifImagePrivate::load") &&
               r.message.endsWith(c.warning);
      })) << c.warning;
    }
  }
}

// An extension may hold no data at all: its terminator follows its label. What comes after it is
// the next record, here the frame, as ffprobe reads it too.
TEST_F(QGifImageTest, ExtensionWithoutDataEndsAtItsTerminator)
{
  // The length is explicit because the data contains zero bytes. A loader that took the terminator
  // of the empty comment for a data block would swallow the image descriptor after it.
  const QByteArray bytes("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"  // screen, table
                         "\x21\xfe\x00"                                                  // empty comment
                         "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b",
                         38);
  EXPECT_EQ(probe(bytes, "stream=width,height"), "1,1\n");
  QGifImage gif;
  ASSERT_TRUE(load(gif, bytes));
  ASSERT_EQ(gif.frameCount(), 1);
  EXPECT_EQ(gif.frame(0).pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(QGifImageTest, EveryShortWriteFailsTheSave)
{
  QGifImage gif;
  addTwoTableFrames(gif);
  const QByteArray bytes = encoded(gif);
  EXPECT_EQ(bytes.right(1), QByteArray(";")) << "the trailer";
  // Tries every cut from no room at all to one byte too few, so a failure in any part of the file,
  // even the trailer, must reach the caller. Exactly enough room has to succeed.
  for (qint64 room = 0; room < bytes.size(); ++room) {
    FullDevice device(room);
    EXPECT_FALSE(gif.save(&device)) << room << " of " << bytes.size() << " bytes";
  }
  FullDevice device(bytes.size());
  EXPECT_TRUE(gif.save(&device));
}

TEST_F(QGifImageTest, FrameWithItsOwnTableThenOneOnTheGlobalTable)
{
  QGifImage gif;
  addTwoTableFrames(gif);
  const QByteArray bytes = encoded(gif);
  EXPECT_EQ(probe(bytes, "stream=width,height"), "64,64\n");
  EXPECT_EQ(probe(bytes, "packet=duration_time"), "0.100000\n0.100000\n");
  QGifImage back;
  ASSERT_TRUE(load(back, bytes));
  ASSERT_EQ(back.frameCount(), 2);
  EXPECT_EQ(back.loopCount(), 2);
  // Index 1 of the frame's own table gives blue; read through the global table, the same index
  // would give the green of 80.
  EXPECT_EQ(back.frame(0).pixel(5, 37), qRgb(0, 0, 255));
  EXPECT_EQ(back.frame(1).pixel(5, 37), qRgb(0, 160, 0));
  EXPECT_EQ(back.frameTransparentColor(1), QColor(0, 240, 0));
  EXPECT_FALSE(back.frameTransparentColor(0).isValid()) << "not in the frame's own table";
}

// Hundreds of saves, whole and cut short: under LeakSanitizer a leak fails the test at exit; in other
// builds the heap in use must not grow with the number of GIFs (a leaked frame alone is 4 KiB).
TEST_F(QGifImageTest, SavingHundredsOfGifsKeepsNoMemory)
{
  QGifImage gif;
  addTwoTableFrames(gif);
  const qsizetype size = encoded(gif).size();
  const auto saveMany = [&] {
    for (int i = 0; i < 300; ++i) {
      QByteArray bytes;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::WriteOnly);
      ASSERT_TRUE(gif.save(&buffer));
      // The cut moves one byte further each round, so the failures strike at different stages of
      // the save.
      FullDevice cut(i % size);
      ASSERT_FALSE(gif.save(&cut));
    }
  };
  // The first run lets one-time allocations happen, so they are not counted as growth in the
  // measured run.
  saveMany();
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  saveMany(); // the sanitizers' own heaps do not show in mallinfo2
#else
  const size_t before = mallinfo2().uordblks;
  saveMany();
  const size_t after = mallinfo2().uordblks;
  // Losing one 64x64 frame of 4 KiB in each of the 300 rounds would add about 1.2 MB, far above
  // the 256 KiB allowed for other changes in the heap.
  EXPECT_LT(after, before + 256 * 1024) << before << " bytes in use before, " << after << " after";
#endif
}

TEST_F(QGifImageTest, InterlacedGifIsWrittenBackInterlaced)
{
  const std::string original = dir.filePath(QStringLiteral("interlaced.gif")).toStdString();
  const std::string copy = dir.filePath(QStringLiteral("copy.gif")).toStdString();
  // A vertical gradient changes from row to row, so rows put in the wrong place are noticed.
  commandOutput("magick -size 16x24 gradient:red-blue -interlace GIF " + shellQuoted(original));
  QGifImage gif(QString::fromStdString(original));
  ASSERT_EQ(gif.frameCount(), 1);
  // Loader and writer share one pass order, so a wrong one would cancel out on the round trip: the
  // loaded rows are judged against ImageMagick's own reading of the original.
  const QImage loaded = gif.frame(0).convertToFormat(QImage::Format_RGB888);
  const std::string expected = commandOutput("magick " + shellQuoted(original) + " -depth 8 rgb:-");
  const std::size_t rowBytes = loaded.width() * 3;
  // Ensures that the row offsets used below lie within the expected data.
  ASSERT_EQ(expected.size(), rowBytes * loaded.height());
  for (int y = 0; y < loaded.height(); ++y) {
    // Qt may pad its scan lines, so each row is fetched by itself and only its 48 picture bytes
    // are compared.
    const auto* row = reinterpret_cast<const char*>(loaded.constScanLine(y));
    EXPECT_EQ(expected.compare(y * rowBytes, rowBytes, row, rowBytes), 0) << "row " << y << " differs from ImageMagick's";
  }
  ASSERT_TRUE(gif.save(QString::fromStdString(copy)));
  EXPECT_EQ(commandOutput("magick identify -format '%[interlace]' " + shellQuoted(copy)), "GIF");
  // Compares decoded pixels as hexadecimal text, so the two files may differ in their encoding as
  // long as the picture is the same.
  const auto pixels = [](const std::string& path) {
    return commandOutput("magick " + shellQuoted(path) + " -depth 8 rgb:- | od -An -tx1 -v");
  };
  EXPECT_EQ(pixels(copy), pixels(original));
}

// Loading adds the file's frames behind those present, but the loop count is replaced: 7 gives way
// to the 0 of the loaded GIF.
TEST_F(QGifImageTest, FramesLoadedAfterExistingOnes)
{
  QGifImage first;
  first.addFrame(solid(2, 2, Qt::red), 100);
  QGifImage gif;
  gif.addFrame(solid(2, 2, Qt::blue), 100);
  gif.setLoopCount(7);
  ASSERT_TRUE(load(gif, encoded(first)));
  ASSERT_EQ(gif.frameCount(), 2);
  EXPECT_EQ(gif.frame(1).pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(gif.loopCount(), 0);
}

} // namespace
