/*
 * These tests cover GifLoader, which fetches a list of frame URLs and emits all pictures at once
 * in gifDownloaded, and GifStorage, which keeps encoded GIFs under a digest of their name. Each
 * loader test sets routes on a local server, starts downloadGif and inspects the emitted frame
 * list, where a picture's index equals its URL's index. The tests separate failures that leave a
 * null frame in place from those that hold back the whole GIF. Errors are recognised in the log by
 * their QNetworkReply error number.
 */
#include "clipforge/gif_loader.h"
#include "clipforge/gif_storage.h"
#include "clipforge/qgifimage.h"

#include "http_test_server.h"
#include "test_main_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

using Level = LoggerCapture::Level;

class GifLoaderTest : public testing::Test
{
protected:
  static void SetUpTestSuite() { ensureGuiApplication(); }

  // Fixes the ids and names so that a test varies just the URLs and the start index. The loader
  // gets a raw pointer to the fixture's network manager, which outlives it because the loader is
  // local to the test.
  std::unique_ptr<GifLoader> loader(const QList<QString>& urls, uint16_t startFrom)
  {
    return std::make_unique<GifLoader>(&manager, QStringLiteral("edge"), QStringLiteral("chan"),
                                       QStringLiteral("note"), QStringLiteral("Front door"), QStringLiteral("Hall"),
                                       urls, startFrom);
  }

  LoggerCapture capture;
  HttpTestServer server;
  QNetworkAccessManager manager;
};

TEST_F(GifLoaderTest, FetchesFromStartAndKeepsUrlOrder)
{
  server.route("/0", {200, pngOf(Qt::red), 0, false});
  // The answer for /1 is held back, so /2 can arrive first. The order checked below must then come
  // from the URL positions, not from the order of arrival.
  server.route("/1", {200, pngOf(Qt::green), 150, false});
  server.route("/2", {200, pngOf(Qt::blue), 0, false});
  auto gifLoader = loader({server.url("/0"), server.url("/1"), server.url("/2")}, 1);
  QSignalSpy spy(gifLoader.get(), &GifLoader::gifDownloaded);
  gifLoader->downloadGif();
  ASSERT_TRUE(spy.wait(5000));
  const auto gif = spy.first().first().value<DownloadedGif>();
  EXPECT_EQ(server.requests(), (QList<QString>{"/1", "/2"}));
  // The list has one entry per URL, including those before the start index: index 0 was not
  // requested and stays null, so 1 and 2 keep their places.
  ASSERT_EQ(gif.frames.size(), 3);
  EXPECT_TRUE(gif.frames[0].isNull());
  EXPECT_EQ(gif.frames[1].pixel(0, 0), QColor(Qt::green).rgb());
  EXPECT_EQ(gif.frames[2].pixel(0, 0), QColor(Qt::blue).rgb());
  EXPECT_EQ(gif.startFrom, 1);
  EXPECT_EQ(gif.channelId, QStringLiteral("chan"));
  EXPECT_EQ(gif.notificationId, QStringLiteral("note"));
}

// The request itself succeeds with status 200, so the undecodable body ends as a null frame and
// the GIF is still delivered. A 404 is treated differently, as the next test shows.
TEST_F(GifLoaderTest, BodyThatIsNoImageStillCounts)
{
  server.route("/0", {200, QByteArray("garbage"), 0, false});
  server.route("/1", {200, pngOf(Qt::red), 0, false});
  auto gifLoader = loader({server.url("/0"), server.url("/1")}, 0);
  QSignalSpy spy(gifLoader.get(), &GifLoader::gifDownloaded);
  gifLoader->downloadGif();
  ASSERT_TRUE(spy.wait(5000));
  const auto gif = spy.first().first().value<DownloadedGif>();
  EXPECT_TRUE(gif.frames[0].isNull());
  EXPECT_FALSE(gif.frames[1].isNull());
}

TEST_F(GifLoaderTest, OneFailedFrameWithholdsTheGif)
{
  server.route("/0", {200, pngOf(Qt::red), 0, false});
  server.route("/1", {404, QByteArray("no"), 0, false});
  auto gifLoader = loader({server.url("/0"), server.url("/1"), QStringLiteral("file:///etc/passwd")}, 0);
  QSignalSpy spy(gifLoader.get(), &GifLoader::gifDownloaded);
  gifLoader->downloadGif();
  // 203 is ContentNotFoundError, Qt's number for the 404. Once it is logged, the 50 ms that follow
  // leave time for an unwanted signal to appear.
  QTRY_VERIFY_WITH_TIMEOUT(loggedRecord(capture, Level::Debug, QStringLiteral(": 203")), 5000);
  QTest::qWait(50);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(server.requests().size(), 2) << "only web addresses are fetched";
  // 301 is ProtocolUnknownError, logged for the file URL without a request to the server. That
  // failure alone would not hold the GIF back; the 404 does.
  EXPECT_TRUE(loggedRecord(capture, Level::Debug, QStringLiteral(": 301")));
}

// A URL that is no web address is never fetched; its frame fails for good and keeps its place.
TEST_F(GifLoaderTest, NonWebAddressIsAFailedFrameInItsPlace)
{
  server.route("/0", {200, pngOf(Qt::red), 0, false});
  server.route("/2", {200, pngOf(Qt::blue), 0, false});
  auto gifLoader = loader({server.url("/0"), QStringLiteral("file:///etc/passwd"), server.url("/2")}, 0);
  QSignalSpy spy(gifLoader.get(), &GifLoader::gifDownloaded);
  gifLoader->downloadGif();
  ASSERT_TRUE(spy.wait(5000));
  const auto gif = spy.first().first().value<DownloadedGif>();
  EXPECT_EQ(server.requests(), (QList<QString>{"/0", "/2"}));
  // Three entries with a null in the middle: dropping the failed one would move blue to index 1
  // and break resuming by position.
  ASSERT_EQ(gif.frames.size(), 3);
  EXPECT_EQ(gif.frames[0].pixel(0, 0), QColor(Qt::red).rgb());
  EXPECT_TRUE(gif.frames[1].isNull());
  EXPECT_EQ(gif.frames[2].pixel(0, 0), QColor(Qt::blue).rgb());
  EXPECT_TRUE(loggedRecord(capture, Level::Debug, QStringLiteral(": 301")));
}

// The highest resident memory of this process so far, in bytes, as the kernel counts it.
qint64 peakResidentBytes()
{
  // This file is provided by the Linux kernel; where it cannot be opened the result is -1, which
  // the caller's assertion catches.
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // The line looks like "VmHWM:   1234 kB". Cutting the 6 characters of the label and the blanks
    // leaves "1234 kB"; the first field times 1024 gives bytes.
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
  }
  return -1;
}

// Forty frames of 3000x3000 would hold 1.4 GB decoded. A frame beyond the frame bound, and every frame
// beyond what the loader may hold at once, is refused as a failed frame in its place: seven of them fit,
// and the loader's memory stays under 640 MB.
TEST_F(GifLoaderTest, FramesBeyondTheBoundsAreRefusedInTheirPlace)
{
  // At 4 bytes a pixel this frame takes 80 MB decoded and is refused by itself. One of 3000x3000
  // takes 36 MB: seven make 252 MB, and an eighth would make 288 MB.
  server.route("/huge", {200, pngOf(Qt::red, QSize(5000, 4000)), 0, false});
  server.route("/big", {200, pngOf(Qt::green, QSize(3000, 3000)), 0, false});
  QList<QString> urls{server.url("/huge")};
  for (int i = 0; i < 40; ++i)
    urls.append(server.url("/big"));
  // The peak never falls, so it is read after the large PNGs have been made; memory used for
  // building them is then not charged to the loader.
  const qint64 before = peakResidentBytes();
  ASSERT_GT(before, 0);
  auto gifLoader = loader(urls, 0);
  QSignalSpy spy(gifLoader.get(), &GifLoader::gifDownloaded);
  gifLoader->downloadGif();
  ASSERT_TRUE(spy.wait(60000));
  const auto gif = spy.first().first().value<DownloadedGif>();
  ASSERT_EQ(gif.frames.size(), 41);
  EXPECT_TRUE(gif.frames[0].isNull());
  int held = 0;
  // Counts the pictures without fixing which seven are held, since that depends on the order in
  // which the answers arrive.
  for (const QImage& frame : gif.frames) {
    if (!frame.isNull()) {
      ++held;
      EXPECT_EQ(frame.size(), QSize(3000, 3000));
    }
  }
  EXPECT_EQ(held, 7);
  EXPECT_LT(peakResidentBytes() - before, qint64(640) << 20);
}

// Records the requests the loader makes, as the network sees them.
class RecordingManager : public QNetworkAccessManager
{
public:
  QList<QNetworkRequest> requests;

protected:
  // Each request of a QNetworkAccessManager passes through this virtual method. It is noted and
  // then forwarded unchanged, so the loader gets a real reply.
  QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* data) override
  {
    requests.append(request);
    return QNetworkAccessManager::createRequest(operation, request, data);
  }
};

// A stalled frame server cannot hold the GIF back for ever: every frame request has a transfer limit.
TEST_F(GifLoaderTest, FrameRequestsHaveATimeLimit)
{
  server.route("/0", {200, pngOf(Qt::red), 0, false});
  // Declared before the loader, so it is destroyed after it and the loader's pointer stays valid.
  RecordingManager recording;
  GifLoader gifLoader(&recording, QStringLiteral("edge"), QStringLiteral("chan"), QStringLiteral("note"),
                      QStringLiteral("Front door"), QStringLiteral("Hall"), {server.url("/0")}, 0);
  QSignalSpy spy(&gifLoader, &GifLoader::gifDownloaded);
  gifLoader.downloadGif();
  ASSERT_TRUE(spy.wait(5000));
  ASSERT_EQ(recording.requests.size(), 1);
  // Thirty seconds without any data transferred abort the request; a slow but steady download is
  // not cut off by it.
  EXPECT_EQ(recording.requests[0].transferTimeoutAsDuration(), std::chrono::seconds(30));
}

TEST_F(GifLoaderTest, DestroyingAbortsRunningRequests)
{
  server.route("/hang", {200, {}, 0, true});
  auto gifLoader = loader({server.url("/hang")}, 0);
  QSignalSpy spy(gifLoader.get(), &GifLoader::gifDownloaded);
  gifLoader->downloadGif();
  // The request must have reached the server first, or there would be nothing running to abort.
  QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 5000);
  // Taken before the reset, because the destructor logs the object's address in hexadecimal and
  // the pointer is gone afterwards.
  const void* address = gifLoader.get();
  gifLoader.reset();
  EXPECT_TRUE(loggedRecord(capture, Level::Debug,
                     QStringLiteral("GifLoader destructor: 0x") + QString::number(quintptr(address), 16)));
  // 5 is OperationCanceledError, the error a reply reports when it is aborted.
  EXPECT_TRUE(loggedRecord(capture, Level::Debug, QStringLiteral(": 5")));
  EXPECT_EQ(spy.count(), 0);
}

QSharedPointer<QGifImage> gifOf(QColor colour)
{
  auto gif = QSharedPointer<QGifImage>::create();
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(colour);
  gif->addFrame(image, 100);
  return gif;
}

TEST_F(GifLoaderTest, StorageKeepsDataUrlsUnderTheNameDigest)
{
  GifStorage storage;
  const QString key = storage.saveGif(QStringLiteral("door"), gifOf(Qt::red));
  // The SHA-256 of "door" as Python's hashlib gives it, in lower-case hexadecimal.
  EXPECT_EQ(key, QStringLiteral("2534e2de1dec24fedab4c00266b55ba9ba60dde03a349c5b5662189dd561ba9e"));
  // The key depends on the name alone, so saving another picture under the same name returns the
  // same key and replaces the first; the blue pixel below proves the replacement.
  EXPECT_EQ(storage.saveGif(QStringLiteral("door"), gifOf(Qt::blue)), key);
  const QString url = storage.getEncodedGif(key);
  ASSERT_TRUE(url.startsWith(QStringLiteral("data:image/gif;base64,")));
  QByteArray bytes = QByteArray::fromBase64(url.mid(22).toLatin1());
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QGifImage back;
  ASSERT_TRUE(back.load(&buffer));
  EXPECT_EQ(back.frame(0).pixel(0, 0), QColor(Qt::blue).rgb());

  // Lookup takes the key that saveGif returned. The plain name is not a key, so it gives an empty
  // string and a log record.
  EXPECT_TRUE(storage.getEncodedGif(QStringLiteral("door")).isEmpty());
  EXPECT_TRUE(loggedRecord(capture, Level::Debug, QStringLiteral("No gif for door")));
  // A null pointer and a GIF without frames are both refused with an empty key, but with different
  // warnings.
  EXPECT_TRUE(storage.saveGif(QStringLiteral("x"), {}).isEmpty());
  EXPECT_TRUE(loggedRecord(capture, Level::Warning, QStringLiteral("Empty gif")));
  EXPECT_TRUE(storage.saveGif(QStringLiteral("x"), QSharedPointer<QGifImage>::create()).isEmpty());
  EXPECT_TRUE(loggedRecord(capture, Level::Warning, QStringLiteral("Gif without frames")));
  storage.clear();
  EXPECT_TRUE(storage.getEncodedGif(key).isEmpty());
}

} // namespace
