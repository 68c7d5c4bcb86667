/*
 * Drives the thumbnail store through a test stream: timeline records say which seconds have
 * footage, hovering asks for a preview, and thumbnails come back under a tag. The tests pin which
 * second is requested, how requests are spaced, and which images stay cached. Each fired event is
 * followed by a few event loop turns, so the checks see its effects.
 */
#include "videowall/stores/archive/thumbnail_store.h"

#include "archive_test_stream.h"
#include "settle.h"
#include "videowall/stores/gui_application.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace desktop::videowall {
namespace {

using test::ArchiveTestStream;
using test::settle;
using ::testing::ElementsAre;

std::string png() {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The format is named because a buffer has no file extension to infer it from.
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

class ThumbnailStoreTest : public ::testing::Test {
protected:
  void SetUp() override { store.setThumbnailStream(stream, kTag); }

  // Seconds whose lowest bit is set in the record, from `from` on.
  void timeline(int32_t type, long long from, std::vector<uint8_t> seconds) {
    // Type 2 replaces what the store knew and type 1 merges into it, as the merge test shows.
    Orvo::Driftwing::Timeline record;
    record.requestId = kTag;
    record.updateType = type;
    record.from = from;
    record.seconds = std::move(seconds);
    stream->fireTimelineForThumbnails(record);
    settle();
  }
  void thumbnail(long long second, uint32_t tag = kTag) {
    // The extra 250 ms puts the time inside the second: 107 is sent as 107250 and must still be
    // found as 107.
    stream->fireThumbnail({tag, second * 1000 + 250, png()});
    settle();
  }

  static constexpr unsigned kTag = 3;
  // Declared before the store, so it is built first and destroyed after it.
  std::shared_ptr<ArchiveTestStream> stream = std::make_shared<ArchiveTestStream>(Orvo::Driftwing::StreamRequestData{},
                                                                                  Orvo::Driftwing::IStream::StreamCallbacks{});
  ThumbnailStore store{QStringLiteral("thumbs")};
};

struct ChoiceCase {
  std::vector<uint8_t> seconds;  // from 100
  long long hovered;
  std::optional<long long> chosen;
};

TEST_F(ThumbnailStoreTest, ChoosesTheNearerStretchEdge) {
  // With footage at 100 and 110, hovering 104 is 4 from one and 6 from the other, so 100 wins; 105
  // is a tie and goes to the earlier. For a single stretch 100 to 104, a point before it gives the
  // last second, a point inside gives the first, and a point past it gives nothing.
  const std::vector<ChoiceCase> cases{
      {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 104, 100},
      {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 108, 110},
      {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 105, 100},
      {{1, 1, 1, 1, 1}, 90, 104},
      {{1, 1, 1, 1, 1}, 102, 100},
      {{1, 1, 1, 1, 1}, 105, std::nullopt},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.hovered);
    // Type 2 drops the previous case's footage, as all cases share one store.
    timeline(2, 100, c.seconds);
    EXPECT_EQ(store.calculateRequestTime(c.hovered), c.chosen);
  }
}

TEST_F(ThumbnailStoreTest, MergeAddsAndReplaceReplaces) {
  timeline(2, 100, {1});
  timeline(1, 200, {1});
  EXPECT_EQ(store.calculateRequestTime(170), 200);
  EXPECT_EQ(store.calculateRequestTime(150), 100);
  EXPECT_EQ(store.calculateRequestTime(99), 100);
  timeline(2, 300, {1});
  EXPECT_EQ(store.calculateRequestTime(99), 300);
}

TEST_F(ThumbnailStoreTest, RequestsLeaveAtMostOncePer100Milliseconds) {
  std::vector<uint8_t> everyTenth(100, 0);
  // Footage at 100, 110 and so on up to 190 makes every hovered second a stretch of its own.
  for (std::size_t i = 0; i < everyTenth.size(); i += 10) {
    everyTenth[i] = 1;
  }
  timeline(2, 100, everyTenth);
  QElapsedTimer elapsed;
  elapsed.start();
  for (const long long second : {110, 120, 130, 140, 150}) {
    store.showPreview(second);
  }
  // On a slow run the calls could outlast the 100 ms window and a second request would be
  // legitimate, so the test stops here.
  ASSERT_LT(elapsed.elapsed(), 50);
  EXPECT_THAT(stream->commands(), ElementsAre("playRange 110000 111000"));
  // The 5000 ms limit keeps a request that never comes from hanging the test.
  while (stream->commands().size() < 2 && elapsed.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  EXPECT_GE(elapsed.elapsed(), 100);
  // Of the four seconds hovered during the wait only the last, 150, is requested; 120 to 140 are
  // skipped.
  EXPECT_THAT(stream->commands(), ElementsAre("playRange 110000 111000", "playRange 150000 151000"));
}

TEST_F(ThumbnailStoreTest, AnArrivingThumbnailBecomesThePreview) {
  timeline(2, 100, std::vector<uint8_t>(10, 1));
  store.showPreview(105);
  thumbnail(107);
  EXPECT_EQ(store.preview(), "image://thumbs/thumbnail107");
  EXPECT_FALSE(store.previewDate().isEmpty());
  // A thumbnail with another tag must not enter the cache.
  thumbnail(108, kTag + 1);
  EXPECT_FALSE(store.containsThumbnail(108));
  store.clearThumbnails();
  EXPECT_TRUE(store.preview().isEmpty());
  EXPECT_FALSE(store.containsThumbnail(107));
}

TEST_F(ThumbnailStoreTest, TheLeastRecentlyUsedThumbnailIsEvicted) {
  timeline(2, 1, std::vector<uint8_t>(2000, 1));
  // Exactly 1024 images fit, so nothing is evicted until 1025 arrives; by then 2 is the least
  // recently used.
  for (long long second = 1; second <= 1024; ++second) {
    thumbnail(second);
  }
  store.showPreview(1);  // the oldest inserted is now the most recently used
  EXPECT_EQ(store.preview(), "image://thumbs/thumbnail1");
  thumbnail(1025);
  EXPECT_TRUE(store.containsThumbnail(1));
  EXPECT_FALSE(store.containsThumbnail(2));
  EXPECT_TRUE(store.containsThumbnail(1025));
}

}  // namespace
}  // namespace desktop::videowall
