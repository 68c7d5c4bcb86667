/*
 * Checks the parts that keep preview pictures: the SQLite table, the key that names a channel, and
 * the image provider that serves pictures at an asked size. The table tests share one in-memory
 * connection between ChannelPreviewDatabaseImpl and raw SQL, so they can count rows or plant
 * broken ones behind its back. The provider tests store an image under an id, request it at
 * several sizes, and look at the pixels to see what was scaled and what was cropped.
 */
#include "videowall/services/channel_preview_service/channel_preview_database_impl.h"
#include "videowall/services/channel_preview_service/pictora.h"
#include "videowall/services/channel_preview_service/subscription_key.h"

#include "../../support/gui_application_environment.h"
#include "../../support/qt_message_capture.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <QHash>
#include <QRect>

#include <cstdlib>
#include <memory>

namespace desktop::videowall {
namespace {

// The initializer runs before main(), which registers the environment in time. GoogleTest takes
// ownership of it, so nothing here deletes it.
const auto* const kApp = ::testing::AddGlobalTestEnvironment(new test::GuiApplicationEnvironment);

using Preview = ChannelPreviewDatabase::Preview;

Preview preview(int64_t seconds, const std::string& data, int32_t nanos = 0) {
  Preview result;
  result.timestamp.set_seconds(seconds);
  result.timestamp.set_nanos(nanos);
  result.thumbnail.set_format(orvo::video::v1::metadata::Thumbnail::JPEG);
  result.thumbnail.set_data(data);
  return result;
}

// Looks for a part of the text, and only in the service's own category, so messages of Qt or other
// code cannot satisfy a test.
bool logged(const test::QtMessageCapture& capture, const QString& text) {
  for (const auto& message : capture.messages()) {
    if (message.category == "channel_preview_service" && message.text.contains(text)) {
      return true;
    }
  }
  return false;
}

// A ":memory:" database belongs to its connection alone. The table and rows() therefore have to
// share this one Database object; a second connection would see an empty database.
class ChannelPreviewTableTest : public ::testing::Test {
protected:
  ChannelPreviewTableTest() { table.initPreviewsTable(); }

  int rows() { return database->execAndGet("SELECT COUNT(*) FROM channel_preview_service").getInt(); }

  std::shared_ptr<SQLite::Database> database =
      std::make_shared<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  ChannelPreviewDatabaseImpl table{database};
  const SubscriptionKey key{"space", "edge", "channel"};
};

TEST(SubscriptionKeyTest, DebugFormAndEquality) {
  QString text;
  // The QDebug is a temporary, so its output is complete by the next line. It leaves a space at
  // the end, which trimmed() removes.
  QDebug(&text) << SubscriptionKey{"S1", "E 7", "C3"};
  EXPECT_EQ(text.trimmed(), "SubscriptionKey(S1,E 7,C3)");
  QHash<SubscriptionKey, int> keys;
  keys.insert({"a", "b", "c"}, 1);
  // An equal key replaces the value, so the entry ends up as 2.
  keys.insert({"a", "b", "c"}, 2);
  // Joined together, "a", "bc", "" reads the same as "a", "b", "c", but it has to count as another
  // key.
  keys.insert({"a", "bc", ""}, 3);
  EXPECT_EQ(keys.size(), 2);
  EXPECT_EQ(keys.value({"a", "b", "c"}), 2);
}

TEST_F(ChannelPreviewTableTest, SavingTwiceKeepsOneRowWithTheSecondPreview) {
  table.savePreview(key, preview(100, "first"));
  // The second preview is older, 90 against 100, and still replaces the first: the table does not
  // compare times, that is left to its callers.
  table.savePreview(key, preview(90, "second"));
  table.savePreview({"space", "edge", "other"}, preview(50, "third"));
  EXPECT_EQ(rows(), 2);
  const auto loaded = table.loadPreview(key);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->timestamp.seconds(), 90);
  EXPECT_EQ(loaded->thumbnail.data(), "second");
  EXPECT_EQ(loaded->thumbnail.format(), orvo::video::v1::metadata::Thumbnail::JPEG);
  EXPECT_FALSE(table.loadPreview({"space", "edge2", "channel"}));
}

TEST_F(ChannelPreviewTableTest, NanosecondsAreDropped) {
  // Half a second is given, and the row keeps the whole seconds only.
  table.savePreview(key, preview(1700000000, "x", 500000000));
  const auto loaded = table.loadPreview(key);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->timestamp.seconds(), 1700000000);
  EXPECT_EQ(loaded->timestamp.nanos(), 0);
}

TEST_F(ChannelPreviewTableTest, NewerThanIsStrict) {
  table.savePreview(key, preview(1000, "x"));
  struct Case {
    long long threshold;
    bool found;
  };
  // For a row at 1000, a threshold of 1000 finds nothing and 999 does. A negative threshold is
  // valid and lies before every row stored here.
  for (const Case& test : {Case{1000, false}, Case{999, true}, Case{1001, false}, Case{-5, true}}) {
    EXPECT_EQ(table.loadPreviewNewerThan(key, test.threshold).has_value(), test.found) << test.threshold;
  }
}

TEST_F(ChannelPreviewTableTest, RemovalKeepsRowsAtTheMoment) {
  table.savePreview({"s", "e", "old"}, preview(99, "x"));
  table.savePreview({"s", "e", "equal"}, preview(100, "x"));
  table.savePreview({"s", "e", "new"}, preview(101, "x"));
  // Despite "Until", the moment itself is not included: with 100, the row at 99 goes and the one
  // at 100 stays.
  table.removePreviewsUntil(100);
  EXPECT_FALSE(table.loadPreview({"s", "e", "old"}));
  EXPECT_TRUE(table.loadPreview({"s", "e", "equal"}));
  EXPECT_TRUE(table.loadPreview({"s", "e", "new"}));
}

TEST_F(ChannelPreviewTableTest, KeyTextIsDataNotStatement) {
  // Quotes and a whole statement inside the key have to be stored and found as plain text, which
  // holds only while keys are bound as parameters and not pasted into the SQL.
  const SubscriptionKey odd{"x' OR '1'='1", "edge\"; DROP TABLE channel_preview_service; --", "c"};
  table.savePreview(odd, preview(5, "odd"));
  table.savePreview(key, preview(6, "plain"));
  EXPECT_EQ(rows(), 2);
  ASSERT_TRUE(table.loadPreview(odd));
  EXPECT_EQ(table.loadPreview(odd)->thumbnail.data(), "odd");
  EXPECT_FALSE(table.loadPreview({"x", "edge", "c"}));
}

TEST_F(ChannelPreviewTableTest, UnparsableRowReadsAsNoPreview) {
  // Written with raw SQL, because savePreview() would store a well-formed thumbnail.
  SQLite::Statement insert(*database, "INSERT INTO channel_preview_service VALUES('space','edge','channel',7,?)");
  const char garbage[] = {'\x0a', '\x7f', 'x'};
  // The length is passed explicitly, since the array has no terminating zero.
  insert.bind(1, garbage, 3);
  insert.exec();
  test::QtMessageCapture capture;
  EXPECT_FALSE(table.loadPreview(key));
  EXPECT_TRUE(logged(capture, "thumbnail parse failed for SubscriptionKey(space,edge,channel)"));
  // Reading a broken row does not delete it.
  EXPECT_EQ(rows(), 1);
}

TEST(ChannelPreviewTableFailureTest, DatabaseErrorsAreLoggedNotThrown) {
  auto database = std::make_shared<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  // initPreviewsTable() is left out on purpose, so each statement below meets a missing table.
  ChannelPreviewDatabaseImpl table(database);
  test::QtMessageCapture capture;
  // No table yet.
  table.savePreview({"s", "e", "c"}, preview(1, "x"));
  EXPECT_FALSE(table.loadPreview({"s", "e", "c"}));
  EXPECT_FALSE(table.loadPreviewNewerThan({"s", "e", "c"}, 0));
  table.removePreviewsUntil(5);
  EXPECT_TRUE(logged(capture, "exception"));
  EXPECT_TRUE(logged(capture, "Failed to delete old channel previews:"));
}

TEST(ChannelPreviewPictoraTest, RequestedSizeScalesAndReportsTheStoredSize) {
  Pictora provider;
  QImage image(640, 360, QImage::Format_RGB32);
  image.fill(Qt::red);
  provider.setImage("s/e/c/1", image);
  // The stored picture is 640x360. 80x0 divides it by 8 and gives 80x45, 0x90 divides it by 4 and
  // gives 160x90. A negative side, even next to a positive one, returns the picture in its stored
  // size.
  struct Case {
    QSize requested;
    QSize result;
  };
  // A size of 0 in one direction asks for the other alone (an Image with one side of sourceSize set).
  for (const Case& test : {Case{QSize(200, 100), QSize(200, 100)}, Case{QSize(80, 80), QSize(80, 80)},
                           Case{QSize(-1, -1), QSize(640, 360)}, Case{QSize(-1, 50), QSize(640, 360)},
                           Case{QSize(80, 0), QSize(80, 45)}, Case{QSize(0, 90), QSize(160, 90)},
                           Case{QSize(0, 0), QSize(640, 360)}}) {
    QSize size;
    const QImage result = provider.requestImage("s/e/c/1", &size, test.requested);
    EXPECT_EQ(result.size(), test.result);
    // The size reported back is that of the stored picture, whatever size was asked for.
    EXPECT_EQ(size, QSize(640, 360));
  }
  // An unknown id returns a null image and leaves the caller's size as it was.
  QSize untouched(3, 4);
  EXPECT_TRUE(provider.requestImage("s/e/c/2", &untouched, QSize(-1, -1)).isNull());
  EXPECT_EQ(untouched, QSize(3, 4));
  provider.removeImage("s/e/c/1");
  provider.removeImage("never");
  // The caller may pass no size pointer at all.
  EXPECT_TRUE(provider.requestImage("s/e/c/1", nullptr, QSize(-1, -1)).isNull());
}

// The box around the picture's black pixels.
QRect blackBoxOf(const QImage& image) {
  // Starts as a null rectangle, so the first dark pixel sets it, and a picture without dark pixels
  // returns it still null.
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Scaling blurs the square's edge into greys; half brightness decides which side they count
      // to.
      if (qGray(image.pixel(x, y)) < 128) {
        box |= QRect(x, y, 1, 1);
      }
    }
  }
  return box;
}

// A round camera picture stays round: the provider scales the stored picture with its proportions to
// cover the asked size and crops the middle, as the cells show video.
TEST(ChannelPreviewPictoraTest, RequestedSizeKeepsTheProportionsAndCropsToFill) {
  Pictora provider;
  QImage image(640, 360, QImage::Format_RGB32);
  image.fill(Qt::white);
  // A black square of 180 in the middle of the 16:9 picture.
  for (int y = 90; y < 270; ++y) {
    for (int x = 230; x < 410; ++x) {
      image.setPixel(x, y, qRgb(0, 0, 0));
    }
  }
  provider.setImage("s/e/c/1", image);
  struct Case {
    QSize requested;
    QRect square;
  };
  // 640x360 to cover 80x80 is 142x80 (16:9), cropped to the middle 80: the square is 40 by 40 there.
  // To cover 320x90 it is 320x180, cropped to the middle 90 rows: 90 by 90, top to bottom.
  for (const Case& test : {Case{QSize(80, 80), QRect(20, 20, 40, 40)}, Case{QSize(320, 90), QRect(115, 0, 90, 90)},
                           Case{QSize(80, 0), QRect(29, 11, 22, 23)}}) {
    const QImage result = provider.requestImage("s/e/c/1", nullptr, test.requested);
    const QRect square = blackBoxOf(result);
    // One pixel of tolerance for the blurred edge: at 80x0 the scale is 1/8, which makes the 180
    // wide square 22.5 wide.
    EXPECT_LE(std::abs(square.width() - test.square.width()), 1) << square.width() << " of " << test.requested.width();
    EXPECT_LE(std::abs(square.height() - test.square.height()), 1) << square.height() << " of " << test.requested.height();
    EXPECT_LE((square.center() - test.square.center()).manhattanLength(), 2);
  }
}

// A strip of a picture (bytes that claim to be a preview) fills the asked size from its middle: the
// picture is cropped to the asked proportions before it is scaled, never scaled to thousands of times
// the asked size first.
TEST(ChannelPreviewPictoraTest, AStripFillsTheAskedSizeFromItsMiddle) {
  Pictora provider;
  struct Case {
    QSize stored;
    QSize requested;
  };
  for (const Case& test : {Case{QSize(30000000, 1), QSize(80, 80)}, Case{QSize(1, 30000000), QSize(80, 80)}}) {
    // Black, with a white middle of 20 along its length.
    QImage image(test.stored, QImage::Format_Grayscale8);
    // At one byte a pixel the flat strip takes about 30 MB. In the upright one each line is padded
    // to four bytes, which makes it about 120 MB.
    image.fill(Qt::black);
    const QPoint centre = image.rect().center();
    for (int i = -10; i < 10; ++i) {
      image.setPixel(test.stored.width() > 1 ? centre + QPoint(i, 0) : centre + QPoint(0, i), qRgb(255, 255, 255));
    }
    // The same id is used in both rounds, so the second strip replaces the first.
    provider.setImage("s/e/c/1", image);
    const QImage result = provider.requestImage("s/e/c/1", nullptr, test.requested);
    ASSERT_EQ(result.size(), test.requested) << test.stored.width() << "x" << test.stored.height();
    int dark = 0;
    for (int y = 0; y < result.height(); ++y) {
      for (int x = 0; x < result.width(); ++x) {
        dark += qGray(result.pixel(x, y)) < 128 ? 1 : 0;
      }
    }
    // Covering 80x80 by scaling first would need a strip 2.4 billion pixels long. Cropped first,
    // only the very middle is left, which is white, so one dark pixel would mean that other parts
    // of the strip were mixed in.
    EXPECT_EQ(dark, 0) << test.stored.width() << "x" << test.stored.height();
  }
}

}  // namespace
}  // namespace desktop::videowall
