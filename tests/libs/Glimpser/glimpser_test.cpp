/*
 * Runs a real Glimpser against a local HTTP test server, a store on disk and an image cache, then
 * checks the delivered packages, the stored entries and the log. Requests enter through
 * requestPreviews; a first answer may come back inside that call, while downloads are answered
 * later through the event loop, so the tests wait before they check. Some waits count log messages
 * that mark the end of a package, which makes the wording of those messages part of what the tests
 * depend on.
 */
#include "glimpser/glimpser.h"

#include "cellarix/cellarix.h"
#include "http_test_server.h"
#include "logger/logger_capture.h"
#include "pictora/pictora_cache.h"
#include "support/cut_jpeg.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

using Level = LoggerCapture::Level;

// PNG is lossless, so a decoded pixel equals the colour given here, and two calls with the same
// arguments can be compared byte for byte with a stored entry.
QByteArray previewPng(QColor colour, QSize size = QSize(6, 4))
{
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Keeps the packages as they were delivered instead of flattening them, because several tests
// check how answers are grouped. The kept answers also hold their image references.
class Recorder : public PreviewSubscriber
{
public:
  void onNewPreviewAvailable(const QList<PreviewResponseInfo>& package) override { packages.append(package); }

  // Sums over the packages, so the total does not depend on grouping: packages of 3 and 1 answers
  // count the same as one of 4.
  int responses() const
  {
    int count = 0;
    for (const auto& package : packages)
      count += static_cast<int>(package.size());
    return count;
  }

  QList<QList<PreviewResponseInfo>> packages;
};

class GlimpserTest : public testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // QGuiApplication refers to argc and argv for as long as it lives, so they must outlast this
    // function.
    static int argc = 1;
    static char name[] = "glimpser_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
      new QGuiApplication(argc, argv);
  }

  // The store is opened and the cache gets its id key before Glimpser receives pointers to both.
  // The recorder named nobody listens on the empty edge id, where a package without answers ends
  // up.
  GlimpserTest()
  {
    store.open(dir.filePath(QStringLiteral("previews.db")), QStringLiteral("test-key"));
    cache.setIdKey(QStringLiteral("global_pictora"));
    glimpser = std::make_unique<Glimpser>(&cache, &store);
    glimpser->subscribe(QStringLiteral("edge"), &edge);
    glimpser->subscribe(QString(), &nobody);
  }

  // Stops and destroys Glimpser while the recorders, cache, store and server still exist. The
  // pointer is used without a check, so a test that resets it has to put a new object in its
  // place.
  ~GlimpserTest() override
  {
    glimpser->stop();
    glimpser.reset();
  }

  // Level and text must match in the same record; the text may be any part of the message. The
  // search covers the whole capture, so a line from an earlier step of the test counts too.
  bool logged(Level level, const QString& text) const
  {
    const auto records = capture.records();
    return std::any_of(records.begin(), records.end(), [&](const LoggerCapture::Record& r) {
      return r.level == level && r.message.contains(text);
    });
  }

  int countLogged(const QString& text) const
  {
    const auto records = capture.records();
    return static_cast<int>(std::count_if(records.begin(), records.end(),
                                          [&](const LoggerCapture::Record& r) { return r.message.contains(text); }));
  }

  // Waits for the total since the test began, not for new lines: after a second request pass 2. A
  // package ends with either message, so one that had nothing to download and one that downloaded
  // add up to 2.
  void waitForPackageEnd(int packages = 1)
  {
    QTRY_VERIFY_WITH_TIMEOUT(countLogged(QStringLiteral("Nothing to download")) +
                                     countLogged(QStringLiteral("IncommingDataProcessor::onProcessReady")) >=
                                 packages,
                             15000);
  }

  // Registers a 200 answer with a picture and returns its full address. A delay keeps the request
  // in flight long enough for a test to act on it.
  QString served(const QString& path, QColor colour, int delayMs = 0)
  {
    server.route(path, {200, previewPng(colour), delayMs, false});
    return server.url(path);
  }

  // Members are destroyed in reverse order, so Glimpser goes before the recorders, cache and store
  // it points to, and the directory goes after the store whose file it holds. The capture is
  // created before the server, store and cache, so it is there when they start to log.
  QTemporaryDir dir;
  LoggerCapture capture;
  HttpTestServer server;
  Cellarix store;
  PictoraCache cache;
  Recorder edge;
  Recorder nobody;
  std::unique_ptr<Glimpser> glimpser;
};

TEST_F(GlimpserTest, DisallowedRequestsAreAnsweredAtOnce)
{
  // The last value of a request says whether it is allowed. With false the answer is delivered
  // inside the call, so the checks below need no wait; both requests share an edge and come back
  // as one package, in request order, with null references.
  glimpser->requestPreviews({{"edge", "c1", "http://x/1", 1, false}, {"edge", "c2", "http://x/2", 1, false}});
  ASSERT_EQ(edge.packages.size(), 1);
  ASSERT_EQ(edge.packages[0].size(), 2);
  EXPECT_EQ(edge.packages[0][1].get_channel_id(), QStringLiteral("c2"));
  EXPECT_TRUE(edge.packages[0][0].getRef().isNull());
  // The package still runs to its end in the background. Only after that does an unchanged package
  // count prove that no second answer followed.
  waitForPackageEnd();
  EXPECT_TRUE(logged(Level::Debug, QStringLiteral("Cache processed result: 0")));
  EXPECT_EQ(edge.packages.size(), 1);
  EXPECT_TRUE(nobody.packages.isEmpty());
}

TEST_F(GlimpserTest, UnknownChannelIsDownloadedStoredAndCached)
{
  const QString url = served("/a.png", Qt::red);
  glimpser->requestPreviews({{"edge", "c1", url, 100, true}});
  // A package without answers carries no edge id, so it reaches the recorder on the empty id and
  // leaves edge untouched until the download is done.
  ASSERT_EQ(nobody.packages.size(), 1) << "the allowed request's immediate answer is empty";
  EXPECT_TRUE(edge.packages.isEmpty());
  QTRY_COMPARE_WITH_TIMEOUT(edge.packages.size(), 1, 10000);
  const PreviewResponseInfo answer = edge.packages[0][0];
  EXPECT_EQ(answer.get_channel_id(), QStringLiteral("c1"));
  EXPECT_EQ(glimpser->getImage(answer.getRef()).pixel(0, 0), QColor(Qt::red).rgb());
  // The entry takes its timestamp from the request, which later decides whether a newer request
  // has to download again.
  const auto entry = store.getPreview(QStringLiteral("edge"), QStringLiteral("c1")).value<PreviewEntry>();
  EXPECT_EQ(entry.url, url);
  EXPECT_EQ(entry.timestamp, 100);
  EXPECT_EQ(entry.image, previewPng(Qt::red));

  // Unchanged url while the reference lives: answered from the image cache, nothing fetched.
  glimpser->requestPreviews({{"edge", "c1", url, 100, true}});
  QTRY_COMPARE_WITH_TIMEOUT(edge.packages.size(), 2, 10000);
  // The answer may arrive before the package is finished, so the end is awaited first; otherwise a
  // late second fetch could escape the count below.
  waitForPackageEnd(2);
  EXPECT_EQ(server.requests().size(), 1);
  EXPECT_TRUE(logged(Level::Debug, QStringLiteral("Image is present in the storage. Url: ") + url));
}

// The downloads field is the number of HTTP requests the server should see for the given pair of
// timestamps.
struct StoredCase
{
  const char* name;
  qint64 storedTimestamp;
  qint64 requestTimestamp;
  int downloads;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const StoredCase& c, std::ostream* os)
{
  *os << c.name;
}

class GlimpserStoredTest : public GlimpserTest, public testing::WithParamInterface<StoredCase>
{};

TEST_P(GlimpserStoredTest, StoredPreviewIsAnsweredThenRefreshedWhenOlder)
{
  // The stored url differs from the requested one in all cases, so the timestamps alone decide
  // about the download. Stored 10 and requested 20 gives one fetch; 20 and 20, or 30 and 20, give
  // none.
  store.storePreview(QStringLiteral("edge"), QStringLiteral("c1"), QStringLiteral("http://old/1"), previewPng(Qt::blue),
                     GetParam().storedTimestamp);
  const QString url = served("/new.png", Qt::green);
  glimpser->requestPreviews({{"edge", "c1", url, GetParam().requestTimestamp, true}});
  // The first package carries the stored blue picture whether or not a download follows, so the
  // subscriber has something to show at once.
  QTRY_VERIFY_WITH_TIMEOUT(!edge.packages.isEmpty(), 10000);
  EXPECT_EQ(glimpser->getImage(edge.packages[0][0].getRef()).pixel(0, 0), QColor(Qt::blue).rgb());
  waitForPackageEnd();
  EXPECT_EQ(server.requests().size(), GetParam().downloads);
  if (GetParam().downloads == 1) {
    QTRY_COMPARE_WITH_TIMEOUT(edge.packages.size(), 2, 10000);
    EXPECT_EQ(glimpser->getImage(edge.packages[1][0].getRef()).pixel(0, 0), QColor(Qt::green).rgb());
  }
}

// The lambda turns the case name into the test name suffix, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Timestamps, GlimpserStoredTest,
                         testing::Values(StoredCase{"Older", 10, 20, 1}, StoredCase{"Equal", 20, 20, 0},
                                         StoredCase{"Newer", 30, 20, 0}),
                         [](const testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

// The cases fail in two ways: by the HTTP status, or with status 200 by a body that yields no
// acceptable picture. The body is a function because the cases are listed before SetUpTestSuite
// has created the application.
struct FailedCase
{
  const char* name;
  int status;
  QByteArray (*body)(); // made when the case runs, not when the cases are listed
};

QByteArray busyBody()
{
  return "busy";
}

QByteArray captivePortalPage()
{
  return "<!DOCTYPE html><html><body>Sign in to the network</body></html>";
}

// A picture far beyond any preview's size in a small body: one bit a pixel, all of it alike.
QByteArray hugePicturePng()
{
  // 9000 by 9000 is 81 million pixels. At one bit each that is about 10 MB in memory, while a
  // 32-bit copy would take 324 MB.
  QImage image(9000, 9000, QImage::Format_Mono);
  // A new QImage has uninitialised memory. Filling it makes all rows alike, which is what lets the
  // PNG shrink to a small body.
  image.fill(0);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

void PrintTo(const FailedCase& c, std::ostream* os)
{
  *os << c.name;
}

class GlimpserFailedTest : public GlimpserTest, public testing::WithParamInterface<FailedCase>
{};

// A failed download is no picture: the subscriber keeps the older one, nothing is stored or remembered, and
// the next request of the same address fetches it again. So is a body that is no picture (a captive
// portal's page answered with 200) or one whose picture is beyond the size bound.
TEST_P(GlimpserFailedTest, FailedDownloadKeepsTheOlderPictureAndIsFetchedAgain)
{
  const QString path = QStringLiteral("/flaky.png");
  const QString url = server.url(path);
  server.route(path, {GetParam().status, GetParam().body(), 0, false});
  // Timestamp 1 is below the requested 5, so the stored picture is answered and a download is
  // tried as well.
  store.storePreview(QStringLiteral("edge"), QStringLiteral("c1"), QStringLiteral("http://old/1"), previewPng(Qt::blue), 1);
  glimpser->requestPreviews({{"edge", "c1", url, 5, true}});
  // Wrapping qWaitFor in ASSERT_TRUE turns a timeout into a GoogleTest failure that ends this
  // test.
  ASSERT_TRUE(QTest::qWaitFor([&] { return countLogged(QStringLiteral("IncommingDataProcessor::onProcessReady")) >= 1; }, 15000));
  EXPECT_EQ(server.requests().size(), 1);
  ASSERT_FALSE(edge.packages.isEmpty());
  // The number of packages is left open here, but whatever arrived must show the old blue picture.
  for (const auto& package : edge.packages) {
    for (const auto& answer : package)
      EXPECT_EQ(glimpser->getImage(answer.getRef()).pixel(0, 0), QColor(Qt::blue).rgb());
  }
  EXPECT_EQ(store.getPreview(QStringLiteral("edge"), QStringLiteral("c1")).value<PreviewEntry>().url,
            QStringLiteral("http://old/1"));

  // The same address now serves a good picture. The store still holds timestamp 1, so the
  // identical request counts as newer and must reach the server a second time.
  server.route(path, {200, previewPng(Qt::green), 0, false});
  const int before = static_cast<int>(edge.packages.size());
  glimpser->requestPreviews({{"edge", "c1", url, 5, true}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 2; }, 10000));
  // The repeated request adds two packages, and the last of them carries the green download.
  ASSERT_TRUE(QTest::qWaitFor([&] { return edge.packages.size() == before + 2; }, 10000));
  EXPECT_EQ(glimpser->getImage(edge.packages.last()[0].getRef()).pixel(0, 0), QColor(Qt::green).rgb());
  const auto entry = store.getPreview(QStringLiteral("edge"), QStringLiteral("c1")).value<PreviewEntry>();
  EXPECT_EQ(entry.url, url);
  EXPECT_EQ(entry.image, previewPng(Qt::green));
}

// The unary plus turns the captureless lambda into a plain function pointer, the type of body. The
// lambda is needed because jpegClaiming takes a size, while body takes no arguments.
INSTANTIATE_TEST_SUITE_P(Statuses, GlimpserFailedTest,
                         testing::Values(FailedCase{"ServiceUnavailable", 503, busyBody},
                                         FailedCase{"NotFound", 404, busyBody},
                                         FailedCase{"HtmlPage", 200, captivePortalPage},
                                         FailedCase{"PictureBeyondTheBound", 200, hugePicturePng},
                                         FailedCase{"JpegCutShort", 200, mosaiq::test::cutJpeg},
                                         FailedCase{"JpegCutWithEndMarker", 200, mosaiq::test::cutJpegWithEndMarker},
                                         FailedCase{"JpegClaimingMoreThanItHolds", 200,
                                                    +[] { return mosaiq::test::jpegClaiming(QSize(7680, 4320)); }}),
                         [](const testing::TestParamInfo<FailedCase>& info) { return std::string(info.param.name); });

TEST_F(GlimpserTest, LocalAddressesAreNeverFetched)
{
  // The package is processed to its normal end with an error in the log, but nothing is delivered
  // to edge and no entry is written for the channel.
  glimpser->requestPreviews({{"edge", "c1", QStringLiteral("file:///etc/hostname"), 5, true}});
  QTRY_VERIFY_WITH_TIMEOUT(countLogged(QStringLiteral("IncommingDataProcessor::onProcessReady")) == 1, 10000);
  EXPECT_TRUE(logged(Level::Debug, QStringLiteral(", Error: 301")));
  EXPECT_TRUE(edge.packages.isEmpty());
  EXPECT_TRUE(store.getPreview(QStringLiteral("edge"), QStringLiteral("c1")).isNull());
}

TEST_F(GlimpserTest, EmptyUrlWithoutHistoryGetsNoAnswer)
{
  // There is no address to fetch and no stored preview to fall back on. The package still logs its
  // end, which the wait below relies on.
  glimpser->requestPreviews({{"edge", "c1", QString(), 5, true}});
  waitForPackageEnd();
  EXPECT_TRUE(edge.packages.isEmpty());
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(GlimpserTest, SlowDownloadIsAbortedAtTheLimit)
{
  // The final true makes this route hold the request open, so only Glimpser's own time limit can
  // end the download.
  server.route("/hang", {200, {}, 0, true});
  const QString fast = served("/fast.png", Qt::red);
  glimpser->requestPreviews({{"edge", "c1", server.url("/hang"), 5, true}, {"edge", "c2", fast, 5, true}});
  // The fast picture for c2 is ready early but is delivered together with the end of the hanging
  // c1, so the wait must be longer than the limit.
  QTRY_COMPARE_WITH_TIMEOUT(edge.packages.size(), 1, 15000);
  EXPECT_TRUE(logged(Level::Debug, QStringLiteral(", Error: 5")));
  // The whole batch waits for its slowest download, which brings no picture.
  ASSERT_EQ(edge.packages[0].size(), 1);
  EXPECT_EQ(edge.packages[0][0].get_channel_id(), QStringLiteral("c2"));
  EXPECT_EQ(glimpser->getImage(edge.packages[0][0].getRef()).pixel(0, 0), QColor(Qt::red).rgb());
}

TEST_F(GlimpserTest, StopDropsPackagesInFlightAndStaysUsable)
{
  const QString slow = served("/slow.png", Qt::red, 300);
  glimpser->requestPreviews({{"edge", "c1", slow, 5, true}});
  // Waiting until the server has seen the request makes sure that stop() meets a running download
  // and not one that has yet to start.
  QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 10000);
  glimpser->stop();
  // The reply is delayed by 300 ms, so after 400 ms a late answer would have shown up in edge.
  QTest::qWait(400);
  EXPECT_TRUE(edge.packages.isEmpty());
  EXPECT_TRUE(logged(Level::Debug, QStringLiteral("Stop all called")));
  EXPECT_TRUE(logged(Level::Debug, QStringLiteral("Stop called")));

  // A different channel id makes it clear that the one package received belongs to this request
  // and not to the stopped one.
  const QString later = served("/later.png", Qt::green);
  glimpser->requestPreviews({{"edge", "c2", later, 5, true}});
  QTRY_COMPARE_WITH_TIMEOUT(edge.packages.size(), 1, 10000);
  EXPECT_EQ(edge.packages[0][0].get_channel_id(), QStringLiteral("c2"));
}

TEST_F(GlimpserTest, DestroyedWhileDownloadingFinishesTheRunningTasksFirst)
{
  const QString slow = served("/slow.png", Qt::red, 300);
  glimpser->requestPreviews({{"edge", "c1", slow, 5, true}});
  QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 10000);
  // Destroys Glimpser during the 300 ms delay. Both messages are checked directly afterwards, so
  // they must be logged before the destructor returns; the critical one is expected here.
  glimpser.reset();
  EXPECT_TRUE(logged(Level::Critical, QStringLiteral("ImageLoaderWorker::~ImageLoaderWorker(): Destructor called, by "
                                                     "watchers are not empty!")));
  EXPECT_TRUE(logged(Level::Debug, QStringLiteral("GlimpserImpl::~GlimpserImpl(): Destructor called")));
  // Runs the event loop briefly, so that an event still queued for the destroyed object would have
  // its effect before the check.
  QTest::qWait(50);
  EXPECT_TRUE(edge.packages.isEmpty());
  // The fixture's destructor calls stop() through this pointer, which would be null without a new
  // object.
  glimpser = std::make_unique<Glimpser>(&cache, &store);
}

TEST_F(GlimpserTest, GetSrcAnswersFromCacheOrStore)
{
  EXPECT_TRUE(glimpser->getSrc("edge", "c1", "http://new/1", true).isNull());
  EXPECT_TRUE(logged(Level::Debug, QStringLiteral("Return empty image for edgeId: edge, guid: c1, url: http://new/1")));

  // The reference has to stay in a variable, since the cache drops an entry once its last
  // reference is gone.
  const SourceRef held = cache.storeImage(QStringLiteral("http://cached/1"), previewPng(Qt::yellow));
  // The last argument is the permission: with false even a cached picture is withheld, with true
  // the cached url is returned for a channel the store does not know.
  EXPECT_TRUE(glimpser->getSrc("edge", "c9", "http://cached/1", false).isNull());
  EXPECT_EQ(glimpser->getSrc("edge", "c9", "http://cached/1", true).getData(), held.getData());

  store.storePreview(QStringLiteral("edge"), QStringLiteral("c1"), QStringLiteral("http://old/1"), previewPng(Qt::blue), 10);
  // This url is not cached, so the lookup falls back to the picture stored for the edge and
  // channel, although that one came from another address.
  const SourceRef stored = glimpser->getSrc("edge", "c1", "http://new/1", true);
  EXPECT_EQ(glimpser->getImage(stored).pixel(0, 0), QColor(Qt::blue).rgb());

  // The stored url is remembered, so a newer url is fetched by the next package.
  const QString url = served("/new.png", Qt::green);
  glimpser->requestPreviews({{"edge", "c1", url, 20, true}});
  // Timestamp 20 is above the stored 10, so the stored picture and the download each bring one
  // package, with a single HTTP request.
  QTRY_COMPARE_WITH_TIMEOUT(edge.packages.size(), 2, 10000);
  EXPECT_EQ(server.requests().size(), 1);
}

// Signed preview addresses carry their secrets in the user part, the query, the fragment or the path's
// ';' parameters: the log names the address by scheme, host, port and path alone, on every path that
// logs it.
TEST_F(GlimpserTest, LoggedUrlsKeepOnlySchemeHostPortAndPath)
{
  const QString token = QStringLiteral("secret-token-5d1f");
  const QString password = QStringLiteral("secret-password-77c2");
  const QString session = QStringLiteral("secret-session-31a9");
  const QString fragment = QStringLiteral("secret-fragment-c04e");
  // The first argument fills both places marked %1, so the session value sits in a parameter of a
  // folder as well as of the file name. Without parameters and query, /v/signed.png is left.
  const QString path = QStringLiteral("/v;key=%1/signed.png;jsessionid=%1?token=%2").arg(session, token);
  server.route(path, {200, previewPng(Qt::red), 0, false});
  const QString bare = server.url(QStringLiteral("/v/signed.png"));
  const QString url =
      QStringLiteral("http://viewer:%1@%2#%3").arg(password, server.url(path).mid(7), fragment);
  glimpser->requestPreviews({{"edge", "c1", url, 1, true}});
  QTRY_COMPARE_WITH_TIMEOUT(edge.packages.size(), 1, 10000);
  // The server must get parameters and query unchanged: shortening applies to the log, not to the
  // address that is fetched. The user part and the fragment are not in the request path.
  ASSERT_EQ(server.requests(), QStringList{path});
  // Again while the image is cached, and another address for a channel nothing is known of.
  glimpser->requestPreviews({{"edge", "c1", url, 1, true}});
  QTRY_COMPARE_WITH_TIMEOUT(edge.packages.size(), 2, 10000);
  const QString other = QString(url).replace(QStringLiteral("signed"), QStringLiteral("other"));
  EXPECT_TRUE(glimpser->getSrc("edge", "c2", other, true).isNull());

  // The comma after the third address shows that nothing follows the path there.
  for (const QString& text : {QStringLiteral("Start image loading for edgeId: edge, chGuid: c1, Url: ") + bare,
                              QStringLiteral("Url is already updated. Url: ") + bare,
                              QStringLiteral("Image is present in the storage. Url: ") + bare + QStringLiteral(","),
                              QStringLiteral("Return empty image for edgeId: edge, guid: c2, url: ") +
                                  server.url(QStringLiteral("/v/other.png"))})
    EXPECT_TRUE(logged(Level::Debug, text)) << text.toStdString();
  // Neither Glimpser's lines nor those of the image cache it stores the previews in.
  for (const auto& record : capture.records()) {
    for (const QString& secret : {token, password, session, fragment})
      EXPECT_FALSE(record.message.contains(secret)) << record.message.toStdString();
  }
}

TEST_F(GlimpserTest, SubscribersOfAnEdgeShareItsAnswers)
{
  Recorder second;
  Recorder other;
  glimpser->subscribe(QStringLiteral("edge"), &second);
  glimpser->subscribe(QStringLiteral("other"), &other);
  // Disallowed requests are answered inside the call, so the counts can be checked without
  // waiting.
  glimpser->requestPreviews({{"edge", "c1", "u", 1, false}});
  EXPECT_EQ(edge.packages.size(), 1);
  EXPECT_EQ(second.packages.size(), 1);
  EXPECT_TRUE(other.packages.isEmpty());
  glimpser->unsubscribe(QStringLiteral("edge"), &second);
  glimpser->unsubscribe(QStringLiteral("edge"), &edge);
  // With both recorders unsubscribed, an answer for the same edge must leave their counts at 1.
  glimpser->requestPreviews({{"edge", "c1", "u", 1, false}});
  EXPECT_EQ(edge.packages.size(), 1);
  EXPECT_EQ(second.packages.size(), 1);
  glimpser->requestPreviews({});
  EXPECT_TRUE(logged(Level::Debug, QStringLiteral("New preview request package. Count: 0")));
  // Two disallowed packages and the empty one make three ends, so even a package with no requests
  // is processed to its end.
  waitForPackageEnd(3);
}

TEST_F(GlimpserTest, ManyPackagesInParallelAreAllAnswered)
{
  QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
  for (int p = 0; p < 4; ++p) {
    QList<PreviewRequestInfo> package;
    for (int c = 0; c < 4; ++c) {
      // Channels run from p0c0 to p3c3, each with its own path, and the delays of 0, 20, 40 and 60
      // ms make downloads of different packages overlap.
      const QString channel = QStringLiteral("p%1c%2").arg(p).arg(c);
      package.append({"edge", channel, served("/" + channel, colours[c], 20 * c), 1, true});
    }
    glimpser->requestPreviews(package);
  }
  // Counts answers and not packages: 4 packages of 4 channels give 16.
  QTRY_COMPARE_WITH_TIMEOUT(edge.responses(), 16, 15000);
  for (const auto& package : edge.packages) {
    for (const auto& answer : package)
      EXPECT_FALSE(glimpser->getImage(answer.getRef()).isNull()) << answer.get_channel_id().toStdString();
  }
  EXPECT_FALSE(store.getPreview(QStringLiteral("edge"), QStringLiteral("p3c3")).isNull());
}

} // namespace
