#include "bounded_picture/bounded_picture.h"

#include "support/cut_jpeg.h"
#include "support/thread_time.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QImageWriter>

#include <chrono>
#include <string>

namespace {

// A whole progressive JPEG of a picture of detail, whose scans refine it one after the other.
QByteArray progressiveJpeg() {
  QImage image(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      image.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, (x * y) % 256));
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "JPEG");
  writer.setProgressiveScanWrite(true);
  writer.write(image);
  return bytes;
}

// That progressive JPEG cut where its third scan begins, its end marker appended: a transfer cut there
// leaves a coarse picture that libjpeg decodes without a warning.
QByteArray progressiveJpegCutAtAScan() {
  const QByteArray bytes = progressiveJpeg();
  qsizetype scan = -1;
  for (int count = 0; count < 3; ++count) {
    scan = bytes.indexOf("\xFF\xDA", scan + 1);
    if (scan < 0) {
      return {};
    }
  }
  return bytes.left(scan) + QByteArray("\xFF\xD9", 2);
}

// A whole red JPEG padded with bytes between its last scan and its end marker, as some cameras write
// them: libjpeg warns of "extraneous bytes" and still decodes every pixel.
QByteArray paddedJpeg() {
  QByteArray bytes = mosaiq::test::jpegOf(Qt::red);
  return bytes.insert(bytes.lastIndexOf("\xFF\xD9"), QByteArray(16, '\0'));
}

// A whole red JPEG whose JFIF header names a later major revision: libjpeg warns and decodes it all.
QByteArray laterJfifJpeg() {
  QByteArray bytes = mosaiq::test::jpegOf(Qt::red);
  // APP0 marker, length (2), "JFIF\0", then the major revision.
  const qsizetype jfif = bytes.indexOf("JFIF");
  if (jfif < 0) {
    return {};
  }
  bytes[jfif + 5] = 2;
  return bytes;
}

struct PictureCase {
  const char* name;
  QByteArray (*bytes)();  // made when the case runs, not when the cases are listed
  QSize size;             // of the picture decoded; empty when there is none
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class BoundedPictureTest : public testing::TestWithParam<PictureCase> {};

// A JPEG is a picture only when its decoder reads all of it without a warning of damage: one cut short,
// with or without its end marker appended, or one whose frame header claims more than its scans hold
// would come back filled with grey; a whole one oddly made is still a picture. The same whether the
// caller names the format or leaves it to the bytes.
TEST_P(BoundedPictureTest, AJpegIsAPictureOnlyWhenItHoldsWhatItsHeaderSays) {
  const QByteArray bytes = GetParam().bytes();
  ASSERT_FALSE(bytes.isEmpty());
  for (const char* format : {static_cast<const char*>(nullptr), "JPEG"}) {
    const QImage image = bounded_picture::decode(bytes, bounded_picture::kMaxPicturePixels, format);
    const QSize decoded = image.isNull() ? QSize() : image.size();
    const char* named = format != nullptr ? format : "any format";
    EXPECT_EQ(decoded.width(), GetParam().size.width()) << named;
    EXPECT_EQ(decoded.height(), GetParam().size.height()) << named;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Jpegs, BoundedPictureTest,
    testing::Values(PictureCase{"Whole", +[] { return mosaiq::test::jpegOf(Qt::red); }, QSize(64, 64)},
                    PictureCase{"PaddedBeforeItsEndMarker", paddedJpeg, QSize(64, 64)},
                    PictureCase{"OfALaterJfifRevision", laterJfifJpeg, QSize(64, 64)},
                    PictureCase{"Progressive", progressiveJpeg, QSize(64, 64)},
                    PictureCase{"ProgressiveCutAtAScan", progressiveJpegCutAtAScan, QSize()},
                    PictureCase{"CutShort", mosaiq::test::cutJpeg, QSize()},
                    PictureCase{"CutWithEndMarker", mosaiq::test::cutJpegWithEndMarker, QSize()},
                    PictureCase{"ClaimingTwiceItsSize", +[] { return mosaiq::test::jpegClaiming(QSize(128, 128)); },
                                QSize()},
                    PictureCase{"ClaimingTheBound", +[] { return mosaiq::test::jpegClaiming(QSize(7680, 4320)); },
                                QSize()}),
    [](const testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

// Every scan of a progressive JPEG is read over the whole picture before its first line: at 8K a few
// milliseconds each. No encoder writes more than a hundred or so; one of more than a thousand scans is no
// picture, and it is refused before its scans are read, in a moment however many they are. Up to the
// bound, a whole one is a picture.
TEST(BoundedPictureScansTest, AProgressiveJpegOfMoreScansThanAThousandIsRefusedBeforeItsScansAreRead) {
  struct ScansCase {
    QSize size;
    int scans;
    bool picture;
  };
  const ScansCase cases[] = {
      {QSize(64, 64), 190, true},
      {QSize(64, 64), 1000, true},
      {QSize(64, 64), 1001, false},
      {QSize(7680, 4320), 2000, false},
  };
  for (const ScansCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) + ", " +
                 std::to_string(c.scans) + " scans");
    const QByteArray bytes = mosaiq::test::progressiveJpegOfScans(c.size, c.scans);
    ASSERT_EQ(bytes.count("\xFF\xDA"), c.scans);
    const auto before = mosaiq::test::threadTime();
    const QImage image = bounded_picture::decode(bytes, bounded_picture::kMaxPicturePixels, "JPEG");
    EXPECT_LT(mosaiq::test::threadTime() - before, std::chrono::seconds(1));
    EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.picture ? c.size : QSize());
  }
}

// The whole picture keeps its colour: the check reads the bytes, it does not change what they decode to.
TEST(BoundedPictureColourTest, AWholeJpegDecodesToItsColour) {
  const QImage image = bounded_picture::decode(mosaiq::test::jpegOf(Qt::red));
  ASSERT_FALSE(image.isNull());
  const QColor centre = image.pixelColor(32, 32);
  EXPECT_GE(centre.red(), 240);
  EXPECT_LE(centre.green(), 16);
  EXPECT_LE(centre.blue(), 16);
}

}  // namespace
