/*
 * These tests run a Clipforge against a real Cellarix database in a temporary directory and a
 * local HTTP server that hands out solid-colour PNG frames. A typical test registers routes, wraps
 * their URLs in a camera map, calls downloadGifs, waits for gif_ready, and then checks the
 * server's request list and the GIF left in the store. Other tests seed the store directly and
 * read it back through the data URL, media list and save methods. Log records stand in for steps
 * that leave no other trace, such as the destruction of a loader.
 */
#include "clipforge/clipforge.h"
#include "clipforge/qgifimage.h"

#include "cellarix/cellarix.h"
#include "command_output.h"
#include "http_test_server.h"
#include "test_main_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace {

using Level = LoggerCapture::Level;

// Encodes one solid frame per colour in memory, to seed the store without a download. The frames
// pass no delay of their own, so they rely on the default of 500 ms set first.
QByteArray gifBytes(const QList<QColor>& colours, QSize size = QSize(8, 6))
{
  QGifImage gif;
  gif.setDefaultDelay(500);
  for (const QColor& colour : colours) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    gif.addFrame(image);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  gif.save(&buffer);
  return bytes;
}

// Builds the nested map that downloadGifs reads: the URLs sit under frame_data_result, then
// url_list, then urls. The edge id is fixed to "edge", which is why the tests expect that text in
// the description and in the log.
QVariant camera(const QString& channelId, const QList<QString>& urls)
{
  return QVariantMap{{"video_edge_id", "edge"},
                     {"channel_id", channelId},
                     {"channel_name", "Front"},
                     {"room_name", "Hall"},
                     {"frame_data_result", QVariantMap{{"url_list", QVariantMap{{"urls", QStringList(urls)}}}}}};
}

// The member order matters, because members are destroyed in reverse. Clipforge goes first, while
// the store it points to, the server its requests go to and the log capture still exist; the
// directory holding the database file goes last.
class ClipforgeTest : public testing::Test
{
protected:
  static void SetUpTestSuite() { ensureGuiApplication(); }

  ClipforgeTest()
  {
    // The store is opened before Clipforge receives its raw pointer, so no test sees a Clipforge
    // on a closed database.
    store.open(dir.filePath(QStringLiteral("cache.db")), QStringLiteral("test-key"));
    clipforge = std::make_unique<Clipforge>(&store);
  }

  // Serves count frames at /f0, /f1 and so on, and returns their URLs in that order. The hue grows
  // by 30 a frame, so /f9 has hue 270; at most 12 frames keep it within the 0 to 359 that fromHsv
  // accepts.
  QList<QString> serveFrames(int count)
  {
    QList<QString> urls;
    for (int i = 0; i < count; ++i) {
      const QString path = QStringLiteral("/f%1").arg(i);
      server.route(path, {200, pngOf(QColor::fromHsv(i * 30, 255, 255)), 0, false});
      urls.append(server.url(path));
    }
    return urls;
  }

  QTemporaryDir dir;
  LoggerCapture capture;
  Cellarix store;
  HttpTestServer server;
  std::unique_ptr<Clipforge> clipforge;
};

// Counts the frames really present in the stored GIF, as opposed to the count the store keeps
// beside it. A result of -1 means the bytes did not load, so it cannot be mistaken for a GIF with
// few frames.
int storedFrameCount(Cellarix& store, const QString& channelId, const QString& notificationId)
{
  QByteArray bytes = store.getGif(channelId, notificationId).value<GifEntry>().image;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QGifImage gif;
  return gif.load(&buffer) ? gif.frameCount() : -1;
}

// With 4 frames stored and 10 URLs offered, the download has to begin at index 4 and fetch the
// remaining 6, and the new frames have to join the stored ones.
TEST_F(ClipforgeTest, ResumesAfterStoredFramesAndAnnounces)
{
  store.storeGif(QStringLiteral("chan"), QStringLiteral("note"),
                 gifBytes({Qt::red, Qt::green, Qt::blue, Qt::yellow}), QSize(8, 6), 4);
  const QList<QString> urls = serveFrames(10);
  // The spy is connected before the call, so it also counts a signal emitted while downloadGifs is
  // still running.
  QSignalSpy ready(clipforge.get(), &Clipforge::gif_ready);
  clipforge->downloadGifs({camera(QStringLiteral("chan"), urls)}, QStringLiteral("note"));
  ASSERT_TRUE(ready.wait(10000));
  EXPECT_EQ(server.requests(), (QList<QString>{"/f4", "/f5", "/f6", "/f7", "/f8", "/f9"}));
  // The first emission's first argument carries the description.
  const auto description = ready.first().first().value<GifDescription>();
  EXPECT_EQ(description.videoEdgeId, QStringLiteral("edge"));
  EXPECT_EQ(description.channelId, QStringLiteral("chan"));
  EXPECT_EQ(description.notificationId, QStringLiteral("note"));
  // The two counts have different sources: the first is the stored resume position, the second
  // comes from decoding the GIF. They agree here because each of the ten frames decodes.
  EXPECT_EQ(store.getDownloadedFrames(QStringLiteral("chan"), QStringLiteral("note")), 10);
  EXPECT_EQ(storedFrameCount(store, QStringLiteral("chan"), QStringLiteral("note")), 10);
  EXPECT_TRUE(loggedRecord(capture, Level::Debug, QStringLiteral("Start from url: 4")));

  // Everything is stored now: the next call announces at once and fetches nothing.
  clipforge->downloadGifs({camera(QStringLiteral("chan"), urls)}, QStringLiteral("note"));
  // Nothing runs the event loop between the call and this check, so the second signal has to be
  // emitted inside downloadGifs itself. The six requests below are those of the first call.
  EXPECT_EQ(ready.count(), 2);
  EXPECT_EQ(server.requests().size(), 6);
  // The three ids are logged without a separator: edge, chan and note become "edgechannote".
  EXPECT_TRUE(loggedRecord(capture, Level::Debug, QStringLiteral("gif ready: edgechannote")));
}

// Reads one pixel per frame, which is enough because the frames used with it are one solid colour.
// The list follows the frame order and is empty when the bytes do not load.
QList<QRgb> storedColours(Cellarix& store, const QString& channelId, const QString& notificationId)
{
  QByteArray bytes = store.getGif(channelId, notificationId).value<GifEntry>().image;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QGifImage gif;
  QList<QRgb> colours;
  if (gif.load(&buffer))
    for (int k = 0; k < gif.frameCount(); ++k)
      colours.append(gif.frame(k).pixel(0, 0));
  return colours;
}

// A frame that does not decode, or whose URL is no web address, keeps its URL position: the stored
// count is where the next download resumes, so no frame is fetched twice or skipped.
TEST_F(ClipforgeTest, FailedFramesKeepTheirPlaceWhenResuming)
{
  // The route for /cyan exists from the start, but its URL joins the list only for the second
  // call.
  for (const auto& [name, colour] : {std::pair{"red", QColor(Qt::red)}, std::pair{"blue", QColor(Qt::blue)},
                                     std::pair{"yellow", QColor(Qt::yellow)}, std::pair{"cyan", QColor(Qt::cyan)}})
    server.route(QStringLiteral("/") + name, {200, pngOf(colour), 0, false});
  server.route("/junk", {200, QByteArray("junk"), 0, false});
  // The positions are 0 red, 1 undecodable, 2 not a web address, 3 blue and 4 yellow: five
  // positions, of which three give a picture.
  QList<QString> urls = {server.url("/red"), server.url("/junk"), QStringLiteral("file:///etc/hostname"),
                         server.url("/blue"), server.url("/yellow")};
  QSignalSpy ready(clipforge.get(), &Clipforge::gif_ready);
  clipforge->downloadGifs({camera(QStringLiteral("chan"), urls)}, QStringLiteral("n2"));
  ASSERT_TRUE(ready.wait(10000));
  // The count is 5 although the GIF holds 3 frames. Were 3 stored instead, the next call would
  // resume at position 3 and add blue and yellow a second time.
  EXPECT_EQ(store.getDownloadedFrames(QStringLiteral("chan"), QStringLiteral("n2")), 5);
  const QRgb red = QColor(Qt::red).rgb(), blue = QColor(Qt::blue).rgb(), yellow = QColor(Qt::yellow).rgb();
  EXPECT_EQ(storedColours(store, QStringLiteral("chan"), QStringLiteral("n2")), (QList<QRgb>{red, blue, yellow}));

  // The new URL takes position 5, exactly where the stored count says to resume.
  urls.append(server.url("/cyan"));
  clipforge->downloadGifs({camera(QStringLiteral("chan"), urls)}, QStringLiteral("n2"));
  ASSERT_TRUE(ready.wait(10000));
  // Requests that run side by side may reach the server in any order, hence the sort. Duplicates
  // survive sorting, so a second fetch of /junk or of a stored frame would still show up.
  QList<QString> requested = server.requests();
  std::sort(requested.begin(), requested.end());
  EXPECT_EQ(requested, (QList<QString>{"/blue", "/cyan", "/junk", "/red", "/yellow"}));
  EXPECT_EQ(store.getDownloadedFrames(QStringLiteral("chan"), QStringLiteral("n2")), 6);
  // Cyan is appended behind the three stored pictures, which keep their order.
  EXPECT_EQ(storedColours(store, QStringLiteral("chan"), QStringLiteral("n2")),
            (QList<QRgb>{red, blue, yellow, QColor(Qt::cyan).rgb()}));
}

// The three entries get different distances: 42 is no map at all, the second is a map whose
// frame_data_result is a number, and the third is well formed but lists no URLs. One bad entry
// must not stop those after it.
TEST_F(ClipforgeTest, UnreadableCamerasAreSkipped)
{
  QSignalSpy ready(clipforge.get(), &Clipforge::gif_ready);
  clipforge->downloadGifs({QVariant(42), QVariantMap{{"channel_id", "c"}, {"frame_data_result", 5}},
                           camera(QStringLiteral("empty"), {})},
                          QStringLiteral("n"));
  EXPECT_TRUE(loggedRecord(capture, Level::Warning, QStringLiteral("Can't convert camera to map")));
  EXPECT_TRUE(loggedRecord(capture, Level::Warning, QStringLiteral("Can't convert frameData to map")));
  // The number is that of the entries passed in, so the two unusable ones are included.
  EXPECT_TRUE(loggedRecord(capture, Level::Debug, QStringLiteral("Download gifs for cameras number: 3notificationId: n")));
  // Only the third entry is announced. The count is read without waiting, so the signal comes
  // during the call.
  EXPECT_EQ(ready.count(), 1) << "a camera without URLs is complete";
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ClipforgeTest, NewCallAbortsRunningLoaders)
{
  // The last field keeps this request open, so the loader is still busy when the second call
  // comes.
  server.route("/hang", {200, {}, 0, true});
  QSignalSpy ready(clipforge.get(), &Clipforge::gif_ready);
  clipforge->downloadGifs({camera(QStringLiteral("chan"), {server.url("/hang")})}, QStringLiteral("n"));
  // Waits until the request has reached the server; otherwise the second call could come before
  // there was anything running to abort.
  QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 5000);
  // An empty camera list starts no new loader, so the destructor message below can only come from
  // the first one.
  clipforge->downloadGifs({}, QStringLiteral("n"));
  // The check follows the call directly, so the loader has to be destroyed within downloadGifs and
  // not by a deferred delete that needs the event loop.
  EXPECT_TRUE(loggedRecord(capture, Level::Debug, QStringLiteral("GifLoader destructor: 0x")));
  EXPECT_TRUE(loggedRecord(capture, Level::Debug, QStringLiteral("Download gifs for cameras number: 0")));
  EXPECT_EQ(ready.count(), 0);
}

TEST_F(ClipforgeTest, CancelledCameraWithAllFramesIsStillStored)
{
  const QList<QString> urls = serveFrames(2);
  QSignalSpy ready(clipforge.get(), &Clipforge::gif_ready);
  clipforge->downloadGifs({camera(QStringLiteral("chan"), urls)}, QStringLiteral("n3"));
  // This record marks the moment to cancel: the camera's result has been handed over, but
  // gif_ready has not been waited for. Cancelling earlier would test an unfinished download
  // instead.
  QTRY_VERIFY_WITH_TIMEOUT(loggedRecord(capture, Level::Debug, QStringLiteral("Add result for gif")), 10000);
  clipforge->cancel();
  // Accepts the signal whether it came before the cancel or comes after it, but only one.
  QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, 10000);
  EXPECT_EQ(store.getDownloadedFrames(QStringLiteral("chan"), QStringLiteral("n3")), 2);
  // Unlike cancel, reset drops what is stored, so the resume count falls from 2 to 0 and a later
  // download would start from the first URL.
  clipforge->reset();
  EXPECT_EQ(store.getDownloadedFrames(QStringLiteral("chan"), QStringLiteral("n3")), 0);
}

TEST_F(ClipforgeTest, GifDataIsADataUrlOfTheStoredBytes)
{
  const QByteArray bytes = gifBytes({Qt::red, Qt::blue});
  store.storeGif(QStringLiteral("c"), QStringLiteral("n"), bytes, QSize(8, 6), 2);
  const GifData data = clipforge->getGifData(QStringLiteral("c"), QStringLiteral("n"));
  // The expected text is built from the very bytes that were stored, so a GIF that was decoded and
  // encoded again on the way out would not match.
  EXPECT_EQ(data.gif, QStringLiteral("data:image/gif;base64,") + QString::fromLatin1(bytes.toBase64()));
  EXPECT_EQ(data.size, QSize(8, 6));
  const GifData none = clipforge->getGifData(QStringLiteral("c"), QStringLiteral("other"));
  EXPECT_TRUE(none.gif.isEmpty());
  // A default QSize is (-1, -1), so an unknown notification has to be answered with an explicit
  // zero size.
  EXPECT_EQ(none.size, QSize(0, 0));
}

struct OffsetCase
{
  const char* name;
  QPoint offset;
};

// GoogleTest finds this overload through the type's namespace and prints the case name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const OffsetCase& c, std::ostream* os)
{
  *os << c.name;
}

class ClipforgeFrameOffsetTest : public ClipforgeTest, public testing::WithParamInterface<OffsetCase>
{};

// A downloaded frame's own offset (a PNG's oFFs chunk, which Qt's reader makes the image's offset) does not
// place it in the GIF: every frame sits at (0, 0) of a screen of the frames' own size, as ffprobe reads it.
TEST_P(ClipforgeFrameOffsetTest, FramesSitAtTheOriginOfAScreenOfTheirOwnSize)
{
  QList<QString> urls;
  for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    // Qt's PNG writer stores a non-zero image offset in the oFFs chunk. The assertion below proves
    // the chunk is there; without it the test would pass with nothing to ignore.
    image.setOffset(GetParam().offset);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    ASSERT_TRUE(bytes.contains("oFFs"));
    // The name of red is "#ff0000"; cutting the first character gives /ff0000. Left in, the #
    // would begin a URL fragment and never reach the server.
    const QString path = QStringLiteral("/%1").arg(colour.name().mid(1));
    server.route(path, {200, bytes, 0, false});
    urls.append(server.url(path));
  }
  QSignalSpy ready(clipforge.get(), &Clipforge::gif_ready);
  clipforge->downloadGifs({camera(QStringLiteral("chan"), urls)}, QStringLiteral("note"));
  ASSERT_TRUE(ready.wait(10000));

  QByteArray stored = store.getGif(QStringLiteral("chan"), QStringLiteral("note")).value<GifEntry>().image;
  const QString path = dir.filePath(QStringLiteral("stored.gif"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(stored);
  // Closing flushes the data, so ffprobe, a separate process, reads the whole file.
  file.close();
  // ffprobe is a reader independent of QGifImage, so a mistake shared by its writer and loader
  // cannot hide here. A 64 pixel frame placed at x 1000 would need a screen 1064 wide, not 64.
  EXPECT_EQ(commandOutput("ffprobe -v error -select_streams v -show_entries stream=codec_name,width,height "
                          "-of csv=p=0 " + shellQuoted(path.toStdString())),
            "gif,64,64\n");
  QBuffer buffer(&stored);
  buffer.open(QIODevice::ReadOnly);
  QGifImage gif;
  ASSERT_TRUE(gif.load(&buffer));
  ASSERT_EQ(gif.frameCount(), 2);
  for (int k = 0; k < gif.frameCount(); ++k) {
    EXPECT_EQ(gif.frameOffset(k), QPoint(0, 0)) << "frame " << k;
    EXPECT_EQ(gif.frame(k).size(), QSize(64, 64)) << "frame " << k;
  }
  EXPECT_EQ(storedColours(store, QStringLiteral("chan"), QStringLiteral("note")),
            (QList<QRgb>{QColor(Qt::red).rgb(), QColor(Qt::blue).rgb()}));
}

// A negative offset cannot be written in GIF's unsigned 16-bit position fields, and 2147483640 is
// 7 below the largest int, so adding the frame's 64 pixels to it would overflow. The lambda turns
// the case names into test names, which must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Offsets, ClipforgeFrameOffsetTest,
                         testing::Values(OffsetCase{"Thousand", QPoint(1000, 1000)},
                                         OffsetCase{"BeyondAGifScreen", QPoint(60000, 60000)},
                                         OffsetCase{"Negative", QPoint(-50, -50)},
                                         OffsetCase{"NearTheLargestInt", QPoint(2147483640, 2147483640)}),
                         [](const testing::TestParamInfo<OffsetCase>& info) { return std::string(info.param.name); });

// The number of entries is not simply the number of frames: with several frames the animation
// comes as an extra entry in front, while a single frame is listed alone.
struct MediaCase
{
  const char* name;
  int frames;
  int entries;
  bool animationFirst;
};

void PrintTo(const MediaCase& c, std::ostream* os)
{
  *os << c.name;
}

class ClipforgeMediaTest : public ClipforgeTest, public testing::WithParamInterface<MediaCase>
{};

TEST_P(ClipforgeMediaTest, MediaFilesListAnimationThenFrames)
{
  QList<QColor> colours;
  // Hue steps of 60 keep the frames distinct for up to 6 of them; a seventh would ask for hue 360,
  // which is out of range.
  for (int i = 0; i < GetParam().frames; ++i)
    colours.append(QColor::fromHsv(i * 60, 255, 255));
  store.storeGif(QStringLiteral("c"), QStringLiteral("n"), gifBytes(colours), QSize(8, 6),
                 static_cast<uint16_t>(GetParam().frames));
  const auto media = clipforge->getMediaFiles(QStringLiteral("c"), QStringLiteral("n"));
  ASSERT_EQ(media.mediaFiles.size(), GetParam().entries);
  EXPECT_EQ(media.size, QSize(8, 6));
  // Comparing with the flag checks both directions. With one frame the first entry is also the
  // last, so it has to be the PNG tested next.
  EXPECT_EQ(media.mediaFiles.first().startsWith(QStringLiteral("data:image/gif;base64,")),
            GetParam().animationFirst);
  const QString last = media.mediaFiles.last();
  ASSERT_TRUE(last.startsWith(QStringLiteral("data:image/png;base64,")));
  // The prefix "data:image/png;base64," is 22 characters long, and what follows is the base64
  // text. Naming the format makes the decode fail for any other kind of image.
  const QImage png = QImage::fromData(QByteArray::fromBase64(last.mid(22).toLatin1()), "PNG");
  EXPECT_EQ(png.size(), QSize(8, 6));
}

// One frame gives 1 entry; three frames give 1 animation and 3 pictures, so 4.
INSTANTIATE_TEST_SUITE_P(Frames, ClipforgeMediaTest,
                         testing::Values(MediaCase{"One", 1, 1, false}, MediaCase{"Three", 3, 4, true}),
                         [](const testing::TestParamInfo<MediaCase>& info) { return std::string(info.param.name); });

TEST_F(ClipforgeTest, MediaFilesOfMissingGifAreEmpty)
{
  const auto media = clipforge->getMediaFiles(QStringLiteral("c"), QStringLiteral("missing"));
  EXPECT_TRUE(media.mediaFiles.isEmpty());
  EXPECT_EQ(media.size, QSize(0, 0));
}

// The index is that of the media list: for three frames, 0 is the animation, 1 to 3 are the
// frames, and 4 is past the end and must write nothing.
TEST_F(ClipforgeTest, SavedMediaFilesFollowTheListIndex)
{
  store.storeGif(QStringLiteral("c"), QStringLiteral("n"), gifBytes({Qt::red, Qt::green, Qt::blue}, QSize(16, 12)),
                 QSize(16, 12), 3);
  const QString video = dir.filePath(QStringLiteral("clip.mp4"));
  const QString last = dir.filePath(QStringLiteral("last.jpg"));
  const QString beyond = dir.filePath(QStringLiteral("beyond.jpg"));
  clipforge->saveMediaFile(QStringLiteral("c"), QStringLiteral("n"), video, 0);
  clipforge->saveMediaFile(QStringLiteral("c"), QStringLiteral("n"), last, 3);
  clipforge->saveMediaFile(QStringLiteral("c"), QStringLiteral("n"), beyond, 4);
  // Saving runs on the global thread pool. Without this wait the files might not be finished, and
  // the check that beyond.jpg is absent would prove nothing.
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(commandOutput("ffprobe -v error -select_streams v -show_entries stream=codec_name,width,height "
                          "-of csv=p=0 " + shellQuoted(video.toStdString())),
            "h264,16,12\n");
  const QImage jpeg(last, "JPEG");
  ASSERT_FALSE(jpeg.isNull());
  // Index 3 is the third frame, blue. JPEG is lossy, so the centre pixel is held to limits and not
  // to an exact colour.
  EXPECT_GT(qBlue(jpeg.pixel(8, 6)), 200);
  EXPECT_LT(qRed(jpeg.pixel(8, 6)), 60);
  EXPECT_FALSE(QFile::exists(beyond));

  const QString whole = dir.filePath(QStringLiteral("whole.mp4"));
  // This call takes no index and writes the animation itself; the three packets counted below are
  // its three frames.
  clipforge->saveToVideo(QStringLiteral("c"), QStringLiteral("n"), whole);
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(commandOutput("ffprobe -v error -select_streams v -count_packets -show_entries stream=nb_read_packets "
                          "-of csv=p=0 " + shellQuoted(whole.toStdString())),
            "3\n");
}

} // namespace
