/*
 * Drives the channel preview service with a fake streaming client, a fake sources repository and
 * an in-memory database. Previews come from the table, from a thumbnail stream the service opens
 * to a chosen source, or from the first frame of a live stream that passes through
 * DriftwingServiceImpl; they end in the subscription, the table and the QML image provider. Test
 * threads play the edge and the decoder, while waitFor() and spin() keep the main thread's event
 * loop running, without which nothing would be handed over. Many checks count log messages, so
 * their wording matters here.
 */
#include "test_stream.h"

#include "videowall/repositories/player_data_repository/i_player_sources_repository.h"
#include "videowall/repositories/player_data_repository/player_sources_repository_factory.h"
#include "videowall/services/channel_preview_service/channel_preview_database_impl.h"
#include "videowall/services/channel_preview_service/channel_preview_service_impl.h"
#include "support/cut_jpeg.h"
#include "videowall/services/channel_preview_service/channel_preview_stream_interceptor.h"
#include "videowall/services/channel_preview_service/channel_preview_subscription_qml_proxy.h"
#include "videowall/services/channel_preview_service/preview_converter.h"
#include "videowall/services/driftwing_service/driftwing_service_impl.h"

#include "../../support/gui_application_environment.h"
#include "../../support/qt_message_capture.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

#include <SQLiteCpp/Database.h>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>
#include <qt_asio/execution_context.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace desktop::videowall {
namespace {

// The longest time the main thread left a 10 ms timer unserved, from the watch's start until asked.
class MainThreadGaps {
public:
  // Has to be created on the thread it watches, since the timer ticks in that thread's event loop.
  MainThreadGaps() {
    m_ticks.setInterval(10);
    // restart() returns the milliseconds since the last tick and begins the next span in one step.
    QObject::connect(&m_ticks, &QTimer::timeout, [this] { m_longest = std::max(m_longest, m_sinceTick.restart()); });
    m_sinceTick.start();
    m_ticks.start();
  }
  // Counts the span still open as well, so a block that has not yet been followed by a tick is not
  // missed.
  qint64 longest() const { return std::max(m_longest, m_sinceTick.elapsed()); }

private:
  QElapsedTimer m_sinceTick;
  qint64 m_longest = 0;
  // Declared last and so destroyed first: no tick can reach the other two members after they are
  // gone.
  QTimer m_ticks;
};

const auto* const kApp = ::testing::AddGlobalTestEnvironment(new test::GuiApplicationEnvironment);

using Preview = ChannelPreviewService::Preview;
using test::TestStream;
using test::TestStreamingClient;

// The channel's sources as the test sets them.
class TestRepository : public IPlayerSourcesRepository {
public:
  void init(QString id) override { initId = id; }
  bool isLoading() const override { return loading; }
  // Reports itself loaded whatever isLoading() says; the tests control the sources alone.
  PlayerStateClass::PlayerState getState() const override { return PlayerStateClass::kLoaded; }
  // Ignores the ids it is asked with and gives the same list for every channel.
  QList<PlayerSourceData> listSources(QString, QString, QString) override { return sources; }
  // The list is in place before updated() is emitted, so a listener that reads it from inside the
  // signal sees the new sources.
  void setSources(QList<PlayerSourceData> list) {
    sources = std::move(list);
    loading = false;
    Q_EMIT updated();
  }

  QString initId;
  bool loading = false;
  QList<PlayerSourceData> sources;
};

class TestRepositoryFactory : public PlayerSourcesRepositoryFactory {
public:
  std::shared_ptr<IPlayerSourcesRepository> create() const override {
    auto repository = std::make_shared<TestRepository>();
    // A repository starts with the factory's list as it is at that moment; later changes go
    // through its own setSources().
    repository->sources = sources;
    made.push_back(repository);
    return repository;
  }
  QList<PlayerSourceData> sources;
  // Keeps every repository, so a test can count them and change their sources later. It is mutable
  // because create() is const.
  mutable std::vector<std::shared_ptr<TestRepository>> made;
};

// One flag sets both the edge and the channel online. In these tests kind 1 marks the channel's
// own edge and kind 2 a recorder.
PlayerSourceData source(int kind, const QString& edge, const QString& channel, bool online, bool live = true) {
  PlayerSourceData data;
  data.sourceKind = kind;
  data.videoEdgeId = edge;
  data.channelId = channel;
  data.isEdgeOnline = online;
  data.isChannelOnline = online;
  data.hasAccessToLive = live;
  return data;
}

// All values are in seconds: previews are refreshed at updateInterval, while the clean-up runs at
// removeInterval and drops what is older than deleteAfter, by default 28 days (28 * 86400 =
// 2419200).
boost::property_tree::ptree configuration(uint64_t updateInterval, uint64_t removeInterval = 3600,
                                          uint64_t deleteAfter = 2419200) {
  boost::property_tree::ptree tree;
  tree.put("channel_preview_service.remove_preview_interval", removeInterval);
  tree.put("channel_preview_service.delete_old_previews_duration", deleteAfter);
  tree.put("channel_preview_service.live_update_interval_seconds", 600);
  tree.put("channel_preview_service.update_interval", updateInterval);
  return tree;
}

// One picture of the given size and FFmpeg pixel format, made by the ffmpeg program: a whole key
// picture, as a decoder hands one on.
std::shared_ptr<AVFrame> ffmpegFrame(int width, int height, AVPixelFormat format, const char* name) {
  // The process id keeps test programs that run at the same time from overwriting each other's
  // file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("channel_preview_" + std::to_string(::getpid()) + "_" + name + ".raw");
  const std::string command = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=" +
                              std::to_string(width) + "x" + std::to_string(height) + " -frames:v 1 -pix_fmt " + name +
                              " -f rawvideo " + file.string();
  // Needs the ffmpeg program on the path. Without it the command is reported as a failure and the
  // callers stop at their check for null.
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << command;
    return nullptr;
  }
  std::ifstream input(file, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  // av_frame_free() takes the address of the pointer, so it needs a small wrapper to serve as
  // deleter.
  std::shared_ptr<AVFrame> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  frame->width = width;
  frame->height = height;
  frame->format = format;
  frame->flags |= AV_FRAME_FLAG_KEY;
  // An alignment of 0 lets FFmpeg choose the line length, which may be longer than the picture is
  // wide.
  if (av_frame_get_buffer(frame.get(), 0) < 0) {
    return nullptr;
  }
  const uint8_t* planes[4] = {};
  int lines[4] = {};
  // The raw file has no padding, hence the alignment of 1. Lines in the file and in the frame can
  // thus differ in length, and av_image_copy() copies them one by one instead of the buffer as a
  // whole.
  av_image_fill_arrays(const_cast<uint8_t**>(planes), lines, bytes.data(), format, width, height, 1);
  av_image_copy(frame->data, frame->linesize, planes, lines, format, width, height);
  return frame;
}

// A live video stream of the test channel, as a cell asks for one.
Orvo::Driftwing::StreamRequestData liveVideoRequest() {
  Orvo::Driftwing::StreamRequestData data;
  data.spaceId = "space";
  data.videoEdgeId = "edge";
  data.channelId = "channel";
  data.live = true;
  data.video = true;
  return data;
}

std::string jpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG");
  return bytes.toStdString();
}

Preview preview(int64_t seconds, std::string data, int32_t nanos = 0) {
  Preview result;
  result.timestamp.set_seconds(seconds);
  result.timestamp.set_nanos(nanos);
  result.thumbnail.set_format(orvo::video::v1::metadata::Thumbnail::JPEG);
  // Takes the bytes by value and moves them in, as a thumbnail can be large.
  result.thumbnail.set_data(std::move(data));
  // Decoded as a live capture's is, off the main thread.
  result.picture = QImage::fromData(QByteArray::fromStdString(result.thumbnail.data()), "JPEG");
  return result;
}

// Runs the event loop until the condition holds or the time is up, and returns which of the two it
// was. The condition is checked before the time, so one that already holds succeeds at once
// without processing any event.
bool waitFor(const std::function<bool()>& done, int ms = 5000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) {
      return false;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // A short sleep keeps the loop from using a whole core when there are no events.
    QThread::msleep(2);
  }
  return true;
}

void spin(int ms) {
  // A condition that never holds turns the wait into a plain run of the event loop for the given
  // time. It is used to show that something does not happen.
  waitFor([] { return false; }, ms);
}

class ChannelPreviewServiceTest : public ::testing::Test {
protected:
  ChannelPreviewServiceTest() {
    factory->sources = {source(1, "edge", "channel", true)};
    // Streams a test creates go through this object as well, which is how the service gets to see
    // live ones.
    streaming = std::make_unique<DriftwingServiceImpl>(client, nullptr);
  }

  // Prints the captured log only for a failed test, where it tells what the service did. The
  // members still exist while this body runs, so the capture can be read.
  ~ChannelPreviewServiceTest() override {
    if (::testing::Test::HasFailure()) {
      for (const auto& message : capture.messages()) {
        std::fprintf(stderr, "LOG %s: %s\n", qPrintable(message.category), qPrintable(message.text));
      }
    }
  }

  // The new service is built before the assignment destroys an old one, so a test that makes a
  // second service resets the first beforehand.
  void make(uint64_t updateInterval, uint64_t removeInterval = 3600, uint64_t deleteAfter = 2419200) {
    service = std::make_unique<ChannelPreviewServiceImpl>(factory, streaming.get(), database, &engine, nullptr);
    service->init(configuration(updateInterval, removeInterval, deleteAfter));
  }

  int count(const QString& text) const {
    int found = 0;
    for (const auto& message : capture.messages()) {
      found += message.text.contains(text) ? 1 : 0;
    }
    return found;
  }

  // The first member, so it is there before the objects that use it and is destroyed after them.
  QtAsio::ExecutionContext context{QThread::currentThread()};
  test::QtMessageCapture capture;
  // Shared by the table below and the service, so a test can prepare rows for the service and see
  // what it wrote.
  std::shared_ptr<SQLite::Database> database =
      std::make_shared<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  ChannelPreviewDatabaseImpl table{database};
  std::shared_ptr<TestRepositoryFactory> factory = std::make_shared<TestRepositoryFactory>();
  std::shared_ptr<TestStreamingClient> client = std::make_shared<TestStreamingClient>();
  std::unique_ptr<DriftwingServiceImpl> streaming;
  QQmlEngine engine;
  // Declared after the streaming service and the engine, to which it holds plain pointers, so it
  // is destroyed before them.
  std::unique_ptr<ChannelPreviewServiceImpl> service;
  const SubscriptionKey key{"space", "edge", "channel"};
};

TEST_F(ChannelPreviewServiceTest, OneSubscriptionPerChannelWhileHeld) {
  make(0);
  auto first = service->subscribe("space", "edge", "channel");
  auto second = service->subscribe("space", "edge", "channel");
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_NE(service->subscribe("space", "edge", "channel2"), first);
  // One repository for each of the two channels: the repeated subscribe() made none.
  ASSERT_EQ(factory->made.size(), 2u);
  EXPECT_EQ(factory->made[0]->initId, "space");
  first.reset();
  second.reset();
  // Dropping the first holder did nothing; the removal came with the last one, and once.
  EXPECT_EQ(count("remove subscription for SubscriptionKey(space,edge,channel)"), 1);
  auto third = service->subscribe("space", "edge", "channel");
  // After the removal the same channel gets a new subscription with its own repository.
  EXPECT_EQ(factory->made.size(), 3u);
}

TEST_F(ChannelPreviewServiceTest, EmptyIdsAreRefusedWithoutTouchingTheTable) {
  make(0);
  // A row that would match the empty space id, so the refusal below cannot be mistaken for a
  // preview that was not found.
  table.savePreview({"", "edge", "channel"}, preview(5, "x"));
  EXPECT_FALSE(service->subscribe("space", "edge", ""));
  EXPECT_FALSE(service->getPreview("", "edge", "channel"));
  EXPECT_EQ(count("Invalid parameters for subscription"), 1);
  EXPECT_EQ(count("Invalid parameters for a preview"), 1);
  // The ids are checked before anything is created for the channel.
  EXPECT_TRUE(factory->made.empty());
}

TEST_F(ChannelPreviewServiceTest, StoredPreviewIsHandedOverOnTheNextTurnAndNotWrittenBack) {
  make(0);
  table.savePreview(key, preview(100, jpeg(64, 36)));
  auto subscription = service->subscribe("space", "edge", "channel");
  auto empty = service->subscribe("space", "edge", "other");
  // Still empty right after subscribe(): the stored preview comes through the event loop, so a
  // caller has time to connect to the signal first.
  EXPECT_FALSE(subscription->preview());
  const int savesBefore = count("Preview saved for");
  ASSERT_TRUE(waitFor([&] { return subscription->preview().has_value(); }));
  // Gives a write of the loaded preview time to show up, so that the unchanged count means
  // something.
  spin(50);
  EXPECT_EQ(subscription->preview()->timestamp.seconds(), 100);
  EXPECT_EQ(count("Preview saved for"), savesBefore);
  EXPECT_EQ(count("No preview found in storage for SubscriptionKey(space,edge,other)"), 1);
  EXPECT_EQ(service->getPreview("space", "edge", "channel")->timestamp.seconds(), 100);
}

TEST_F(ChannelPreviewServiceTest, LiveCapturesGoToTheSubscriptionOrStraightToTheTable) {
  make(0);
  // Nobody is subscribed yet, so the preview goes to the table directly.
  service->updatePreview("space", "edge", "channel", preview(200, "a"));
  EXPECT_EQ(table.loadPreview(key)->timestamp.seconds(), 200);
  auto subscription = service->subscribe("space", "edge", "channel");
  ASSERT_TRUE(waitFor([&] { return subscription->preview().has_value(); }));
  // With a subscription the preview passes through it, and the table is written because the
  // subscription accepted it. Both are done when the call returns.
  service->updatePreview("space", "edge", "channel", preview(300, "b"));
  EXPECT_EQ(subscription->preview()->thumbnail.data(), "b");
  EXPECT_EQ(table.loadPreview(key)->timestamp.seconds(), 300);
  // An older one is refused by the subscription and so not stored.
  service->updatePreview("space", "edge", "channel", preview(299, "c"));
  EXPECT_EQ(table.loadPreview(key)->thumbnail.data(), "b");
  EXPECT_EQ(count("Received an older preview for channel SubscriptionKey(space,edge,channel) Current: 300 New: 299"), 1);
}

TEST_F(ChannelPreviewServiceTest, QmlProxyFollowsTheImageUrl) {
  make(0);
  ChannelPreviewSubscriptionQmlProxy proxy(service.get(), "space", "edge", "channel", nullptr);
  QSignalSpy spy(&proxy, &ChannelPreviewSubscriptionQmlProxy::updated);
  // Lets the look into the empty table finish, so the url is checked when there really is no
  // preview.
  spin(20);
  EXPECT_EQ(proxy.url(), QString());
  service->updatePreview("space", "edge", "channel", preview(1700000000, jpeg(640, 360), 500000000));
  ASSERT_EQ(spy.count(), 1);
  // The image id ends in whole seconds; the half second of the timestamp does not appear in it.
  EXPECT_EQ(spy.at(0).at(0).toString(), "image://channel_preview_service/space/edge/channel/1700000000");
  auto* provider = dynamic_cast<QQuickImageProvider*>(engine.imageProvider("channel_preview_service"));
  ASSERT_NE(provider, nullptr);
  QSize size;
  EXPECT_EQ(provider->requestImage("space/edge/channel/1700000000", &size, QSize(-1, -1)).size(), QSize(640, 360));
  // The next preview replaces the picture under a new id.
  service->updatePreview("space", "edge", "channel", preview(1700000001, jpeg(320, 180)));
  ASSERT_EQ(spy.count(), 2);
  // The picture of the former id is removed, so a channel that keeps updating does not pile up
  // images in the provider.
  EXPECT_TRUE(provider->requestImage("space/edge/channel/1700000000", &size, QSize(-1, -1)).isNull());
  EXPECT_EQ(provider->requestImage("space/edge/channel/1700000001", &size, QSize(-1, -1)).size(), QSize(320, 180));

  // An empty edge id makes subscribe() return nothing, and the next proxy has no service at all.
  // Both must simply stay without a url and log one message each.
  ChannelPreviewSubscriptionQmlProxy refused(service.get(), "space", "", "channel", nullptr);
  ChannelPreviewSubscriptionQmlProxy orphan(nullptr, "space", "edge", "channel", nullptr);
  EXPECT_EQ(refused.url(), QString());
  EXPECT_EQ(orphan.url(), QString());
  EXPECT_EQ(count("ChannelPreviewService is null"), 1);
  EXPECT_EQ(count("Failed to create subscription for"), 1);
  service->shutdown();
  // The engine is the test's and outlives the service, so shutdown() has to take the provider out
  // of it.
  EXPECT_EQ(engine.imageProvider("channel_preview_service"), nullptr);
}

TEST_F(ChannelPreviewServiceTest, CleanUpWithZeroIntervalRunsOnce) {
  // The rows have to be there before make() starts the service, so the test creates the table
  // itself.
  table.initPreviewsTable();
  const long long now = QDateTime::currentSecsSinceEpoch();
  table.savePreview({"s", "e", "old"}, preview(now - 100, "x"));
  table.savePreview({"s", "e", "new"}, preview(now + 100, "x"));
  // An interval of 0 and an age limit of 10 seconds: the threshold is now - 10, so the row at now
  // - 100 goes and the one at now + 100 stays.
  make(0, 0, 10);
  ASSERT_TRUE(waitFor([&] { return !table.loadPreview({"s", "e", "old"}); }));
  EXPECT_TRUE(table.loadPreview({"s", "e", "new"}));
  // Puts the old row back after the clean-up. It is still there later, which shows that an
  // interval of 0 means one run and not a run without pause.
  table.savePreview({"s", "e", "old"}, preview(now - 100, "x"));
  spin(100);
  EXPECT_TRUE(table.loadPreview({"s", "e", "old"}));
  EXPECT_EQ(count("Removing old channel previews until"), 1);
}

// A duration longer than the time since the epoch removes nothing: before, the threshold wrapped to the
// far future and every stored preview went.
TEST_F(ChannelPreviewServiceTest, CleanUpReachingBeforeTheEpochKeepsEveryPreview) {
  table.initPreviewsTable();
  const long long now = QDateTime::currentSecsSinceEpoch();
  table.savePreview({"s", "e", "old"}, preview(now - 100, "x"));
  table.savePreview({"s", "e", "new"}, preview(now + 100, "x"));
  // 4,000,000,000 seconds are almost 127 years, so the threshold lies before 1970 and no stored
  // time can be below it.
  make(0, 0, 4'000'000'000);
  ASSERT_TRUE(waitFor([&] { return count("Removing old channel previews until") == 1; }));
  EXPECT_TRUE(table.loadPreview({"s", "e", "old"}));
  EXPECT_TRUE(table.loadPreview({"s", "e", "new"}));
}

TEST_F(ChannelPreviewServiceTest, MissingConfigurationKeyThrows) {
  service = std::make_unique<ChannelPreviewServiceImpl>(factory, streaming.get(), database, &engine, nullptr);
  boost::property_tree::ptree tree = configuration(3600);
  // A missing key and a key that is no number must both stop init() with an exception, not fall
  // back to a default.
  tree.get_child("channel_preview_service").erase("update_interval");
  EXPECT_ANY_THROW(service->init(tree));
  tree.put("channel_preview_service.update_interval", "soon");
  EXPECT_ANY_THROW(service->init(tree));
}

TEST_F(ChannelPreviewServiceTest, ThumbnailIsAskedOfAnOnlineRecorder) {
  // The recorder has no live viewing and is chosen all the same, as only the own entry needs it.
  factory->sources = {source(1, "edge", "channel", true), source(2, "nvr", "nvr-ch", true, false)};
  make(3600);
  auto subscription = service->subscribe("space", "edge", "channel");
  ASSERT_TRUE(waitFor([&] { return !client->requests.empty(); }));
  const auto& request = client->requests[0];
  EXPECT_EQ(request.videoEdgeId, "nvr");
  EXPECT_EQ(request.channelId, "nvr-ch");
  EXPECT_EQ(request.spaceId, "space");
  EXPECT_TRUE(request.live);
  EXPECT_EQ(request.streamType, 2);
  EXPECT_EQ(request.metadata, 1u);
  EXPECT_FALSE(request.video || request.audio || request.statistics || request.microphone);
  EXPECT_EQ(count("Use primary edge id for channel preview"), 0);
  // The client keeps weak pointers only, so a stream lives as long as the service, or this local
  // pointer, holds it.
  auto stream = client->streams[0].lock();
  ASSERT_TRUE(stream);
  const int64_t ms = QDateTime::currentMSecsSinceEpoch() - 5000;
  // Thumbnails come from another thread, as from a real connection. The first is older and no
  // picture; the second must become the preview.
  std::thread edge([&] {
    stream->deliverThumbnail({0, ms - 1000, "older"});
    stream->deliverThumbnail({0, ms, jpeg(64, 36)});
  });
  edge.join();
  // Lets go of the test's own hold, or the check that the stream has expired could never succeed.
  stream.reset();
  ASSERT_TRUE(waitFor([&] { return subscription->preview().has_value(); }));
  EXPECT_EQ(subscription->preview()->timestamp.seconds(), ms / 1000);
  // The milliseconds are split in two: 1700000000123 gives 1700000000 seconds and 123000000
  // nanoseconds.
  EXPECT_EQ(subscription->preview()->timestamp.nanos(), (ms % 1000) * 1000000);
  EXPECT_EQ(subscription->preview()->thumbnail.data(), jpeg(64, 36));
  EXPECT_EQ(count("Downloaded new thumbnail for channel SubscriptionKey(space,edge,channel)"), 1);
  // Stored through the subscription's update; the stream is let go.
  ASSERT_TRUE(waitFor([&] { return table.loadPreview(key).has_value(); }));
  ASSERT_TRUE(waitFor([&] { return client->streams[0].expired(); }));
  // The refresh loop's next pass, which may come after the stream is let go.
  EXPECT_TRUE(waitFor([&] { return count("Recent preview. Skipping update, waiting for") >= 1; }));
}

TEST_F(ChannelPreviewServiceTest, OwnEntryWithoutLiveViewingBlocksTheDownload) {
  // The recorder is online and could deliver, yet without live viewing on the channel's own entry
  // nothing may be asked of it.
  factory->sources = {source(1, "edge", "channel", true, false), source(2, "nvr", "nvr-ch", true)};
  make(3600);
  auto subscription = service->subscribe("space", "edge", "channel");
  spin(300);
  EXPECT_TRUE(client->requests.empty());
  EXPECT_GE(count("findBestSource failed, waiting for subscription update ..."), 1);
  // The channel's own edge, once live viewing is granted and nothing records it.
  factory->made[0]->setSources({source(1, "edge", "channel", true)});
  ASSERT_TRUE(waitFor([&] { return !client->requests.empty(); }));
  EXPECT_EQ(client->requests[0].videoEdgeId, "edge");
  EXPECT_EQ(count("Use primary edge id for channel preview"), 1);
  EXPECT_EQ(count("Use primary channel id for channel preview"), 1);
  // Destroying the subscription ends the download and releases its stream.
  subscription.reset();
  EXPECT_TRUE(waitFor([&] { return client->streams[0].expired(); }));
}

TEST_F(ChannelPreviewServiceTest, ExternalPreviewDuringADownloadCancelsIt) {
  make(3600);
  auto subscription = service->subscribe("space", "edge", "channel");
  ASSERT_TRUE(waitFor([&] { return !client->requests.empty(); }));
  QSignalSpy spy(subscription.get(), &ChannelPreviewSubscription::updated);
  const long long now = QDateTime::currentSecsSinceEpoch();
  // While the download is still open, a preview arrives from outside. It is just as recent, so the
  // download is given up and its stream released.
  service->updatePreview("space", "edge", "channel", preview(now, jpeg(16, 9)));
  EXPECT_EQ(count("External preview update for channel SubscriptionKey(space,edge,channel)"), 1);
  ASSERT_TRUE(waitFor([&] { return client->streams[0].expired(); }));
  // The same second again replaces it and tells the users, under the same image id.
  service->updatePreview("space", "edge", "channel", preview(now, jpeg(8, 8), 9));
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(subscription->preview()->timestamp.nanos(), 9);
  ASSERT_TRUE(waitFor([&] { return count("Recent preview. Skipping update, waiting for") >= 1; }));
  spin(100);
  // The outside preview also satisfies the refresh loop, which waits instead of asking again, and
  // the cancelled download is not logged as a failed one.
  EXPECT_EQ(client->requests.size(), 1u);
  EXPECT_EQ(count("Failed to fetch preview for channel"), 0);
}

TEST_F(ChannelPreviewServiceTest, FramesOfTwoThreadsAtOnceMakeOnePreview) {
  make(0);
  auto stream = streaming->createStream(liveVideoRequest());
  // No consumer, yet the call still installs the service's own tap on the inner stream.
  stream->setVideoFrameCallback({});
  const auto inner = client->streams.back().lock();
  const auto frame = ffmpegFrame(320, 240, AV_PIX_FMT_YUV420P, "yuv420p");
  ASSERT_TRUE(frame);
  std::function<void(std::shared_ptr<AVFrame>)> tap;
  {
    // Copies the tap out under the stream's lock, so that the threads below can call it directly
    // and at the same time.
    std::lock_guard lock(inner->mutex);
    tap = inner->frame;
  }
  // A starting gate: the threads spin until it opens, so that all four reach the tap as close
  // together as possible.
  std::atomic<bool> go = false;
  std::vector<std::thread> decoders;
  for (int i = 0; i < 4; ++i) {
    decoders.emplace_back([&] {
      while (!go) {
      }
      tap(frame);
    });
  }
  go = true;
  for (auto& decoder : decoders) {
    decoder.join();
  }
  ASSERT_TRUE(waitFor([&] { return table.loadPreview(key).has_value(); }));
  // A second preview would be saved by now, so the count of 1 shows that only one of the four
  // frames was taken.
  spin(100);
  EXPECT_EQ(count("Preview saved for"), 1);
}

TEST_F(ChannelPreviewServiceTest, YoungStoredPreviewOfAnySourceSavesTheDownload) {
  factory->sources = {source(1, "edge", "channel", true), source(2, "nvr", "nvr-ch", true)};
  const long long now = QDateTime::currentSecsSinceEpoch();
  table.initPreviewsTable();
  // The preview belongs to the recorder, not to the subscribed channel. At 100 seconds it is well
  // below the interval of 3600, so it is used in place of a download.
  table.savePreview({"space", "nvr", "nvr-ch"}, preview(now - 100, jpeg(32, 18)));
  make(3600);
  auto subscription = service->subscribe("space", "edge", "channel");
  ASSERT_TRUE(waitFor([&] { return subscription->preview().has_value(); }));
  EXPECT_EQ(subscription->preview()->timestamp.seconds(), now - 100);
  EXPECT_EQ(count("Use preview from database for channel SubscriptionKey(space,edge,channel)"), 1);
  EXPECT_EQ(count("Use preview from SubscriptionKey(space,nvr,nvr-ch)"), 1);
  ASSERT_TRUE(waitFor([&] { return count("Recent preview. Skipping update, waiting for") >= 1; }));
  for (const auto& message : capture.messages()) {
    if (message.text.startsWith("Recent preview. Skipping update, waiting for")) {
      // Word 6, counted from 0, is the number that follows "Recent preview. Skipping update,
      // waiting for".
      const double seconds = message.text.section(' ', 6, 6).toDouble();
      // 3600 - 100 leaves 3500 seconds to wait. The service varies this by up to a tenth either
      // way, which with a second of slack allows 3149 to 3851.
      EXPECT_GE(seconds, 3500 * 0.9 - 1);
      EXPECT_LE(seconds, 3500 * 1.1 + 1);
    }
  }
  EXPECT_TRUE(client->requests.empty());
}

TEST_F(ChannelPreviewServiceTest, LiveStreamsAreTappedAndOthersLeftAlone) {
  make(0);
  auto request = [](bool live, bool video, uint32_t metadata, bool audio) {
    Orvo::Driftwing::StreamRequestData data = liveVideoRequest();
    data.live = live;
    data.video = video;
    data.audio = audio;
    data.metadata = metadata;
    return data;
  };
  struct Case {
    Orvo::Driftwing::StreamRequestData data;
    bool wrapped;
  };
  // A stream is tapped when it is live and has video, even with audio or other metadata. The last
  // row carries metadata 1, the value the service's own thumbnail requests use, and is left alone.
  for (const Case& test : {Case{request(true, true, 0, false), true}, Case{request(true, true, 4, true), true},
                           Case{request(true, false, 0, true), false}, Case{request(false, true, 0, false), false},
                           Case{request(true, true, 1, false), false}}) {
    auto stream = streaming->createStream(test.data);
    // An untapped stream is returned as the client made it, so comparing pointers tells the two
    // apart.
    EXPECT_EQ(stream != client->streams.back().lock(), test.wrapped);
  }
}

TEST_F(ChannelPreviewServiceTest, FirstFrameBecomesAPreviewAndEveryFrameReachesTheConsumer) {
  make(0);
  auto stream = streaming->createStream(liveVideoRequest());
  const auto inner = client->streams.back().lock();
  std::atomic<int> consumed = 0;
  stream->setVideoFrameCallback([&](std::shared_ptr<AVFrame>) { ++consumed; });
  const auto frame = ffmpegFrame(1920, 1080, AV_PIX_FMT_YUV420P, "yuv420p");
  ASSERT_TRUE(frame);
  std::thread decoder([&] {
    // An empty frame cannot become a preview but still has to reach the consumer, hence three
    // frames consumed and one preview saved.
    inner->deliverFrame(nullptr);
    inner->deliverFrame(frame);
    inner->deliverFrame(frame);
  });
  decoder.join();
  EXPECT_EQ(consumed, 3);
  ASSERT_TRUE(waitFor([&] { return table.loadPreview(key).has_value(); }));
  spin(50);
  const auto stored = table.loadPreview(key);
  QImage picture;
  ASSERT_TRUE(picture.loadFromData(QByteArray::fromStdString(stored->thumbnail.data()), "JPEG"));
  // 1920 wide is brought down to 640, a third, and the height follows: 1080 becomes 360.
  EXPECT_EQ(picture.size(), QSize(640, 360));
  EXPECT_EQ(count("Preview saved for"), 1);
  EXPECT_LE(std::abs(stored->timestamp.seconds() - QDateTime::currentSecsSinceEpoch()), 2);
  // Dropping the stream takes the tap off the client's stream.
  stream.reset();
  // The inner stream may live on, as it does here through the test's pointer, so the callback must
  // not stay behind on it.
  EXPECT_FALSE(inner->hasFrameCallback());
}

// A thumbnail of a thousand scans, every one read over the whole 4K picture, takes seconds to check: it is
// checked on a thread of its own, and meanwhile the main thread keeps running, its timers on time.
TEST_F(ChannelPreviewServiceTest, ADownloadedThumbnailIsCheckedWhileTheMainThreadRuns) {
  const std::string slow = mosaiq::test::progressiveJpegOfScans(QSize(3840, 2160), 1000).toStdString();
  // The fake client gives this answer to the thumbnail stream, so the test need not deliver
  // anything itself.
  client->answer = Orvo::Driftwing::Thumbnail{0, QDateTime::currentMSecsSinceEpoch(), slow};
  make(3600);
  // Started before subscribe(), so the whole time of the check is watched.
  MainThreadGaps gaps;
  auto subscription = service->subscribe("space", "edge", "channel");
  ASSERT_TRUE(waitFor([&] { return subscription->preview().has_value(); }, 60000));
  // The thumbnail keeps the bytes it came with; checking it does not encode it anew.
  EXPECT_EQ(subscription->preview()->thumbnail.data(), slow);
  // The check as a whole takes seconds, so a gap under one second shows that it did not run on the
  // main thread.
  EXPECT_LT(gaps.longest(), 1000);
}

// The thumbnail, once taken, is shown: the image provider gets its picture as decoded by the check, and
// the main thread, which hands it over, keeps running meanwhile.
TEST_F(ChannelPreviewServiceTest, ADownloadedThumbnailIsShownWhileTheMainThreadRuns) {
  const QSize size(3840, 2160);
  client->answer = Orvo::Driftwing::Thumbnail{0, QDateTime::currentMSecsSinceEpoch(),
                                              mosaiq::test::progressiveJpegOfScans(size, 1000).toStdString()};
  make(3600);
  // The proxy subscribes on its own and holds the subscription, as an item in QML would.
  ChannelPreviewSubscriptionQmlProxy proxy(service.get(), "space", "edge", "channel", nullptr);
  QSignalSpy spy(&proxy, &ChannelPreviewSubscriptionQmlProxy::updated);
  MainThreadGaps gaps;
  ASSERT_TRUE(waitFor([&] { return spy.count() > 0; }, 60000));
  EXPECT_LT(gaps.longest(), 1000);
  const QString url = spy.at(0).at(0).toString();
  ASSERT_TRUE(url.startsWith("image://channel_preview_service/space/edge/channel/")) << url.toStdString();
  auto* provider = dynamic_cast<QQuickImageProvider*>(engine.imageProvider("channel_preview_service"));
  ASSERT_NE(provider, nullptr);
  QSize shown;
  EXPECT_EQ(provider->requestImage(url.mid(QStringLiteral("image://channel_preview_service/").size()), &shown,
                                   QSize(-1, -1))
                .size(),
            size);
}

// The name ends up in the test's name and so may hold only letters, digits and underscores. The
// data is a function so that pictures are made when the test runs, not while the cases are being
// listed before main().
struct NoPictureCase {
  const char* name;
  std::string (*data)();
};

std::string noThumbnail() {
  return {};
}

std::string captivePortalThumbnail() {
  return "<!DOCTYPE html><html><body>Sign in to the network</body></html>";
}

// A proper picture that Qt could show, but previews are declared as JPEG, so it is refused as
// well.
std::string pngThumbnail() {
  QImage image(64, 36, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

std::string cutJpegThumbnail() { return mosaiq::test::cutJpeg().toStdString(); }

std::string cutJpegWithEndMarkerThumbnail() { return mosaiq::test::cutJpegWithEndMarker().toStdString(); }

std::string jpegClaimingMoreThumbnail() { return mosaiq::test::jpegClaiming(QSize(7680, 4320)).toStdString(); }

class ChannelPreviewNoPictureTest : public ChannelPreviewServiceTest,
                                    public ::testing::WithParamInterface<NoPictureCase> {};

// An edge whose camera has no picture yet answers every thumbnail stream at once with an empty thumbnail,
// a faulty one with bytes that are no JPEG picture. Neither is a preview: nothing is shown or stored, the
// next stream waits a while, and the asking goes on.
TEST_P(ChannelPreviewNoPictureTest, ThumbnailThatIsNoPictureIsAskedForAgainOnlyAfterAWait) {
  // The answer stays set, so the later streams get the same useless thumbnail too.
  client->answer = Orvo::Driftwing::Thumbnail{0, QDateTime::currentMSecsSinceEpoch(), GetParam().data()};
  make(3600);
  auto subscription = service->subscribe("space", "edge", "channel");
  ASSERT_TRUE(waitFor([&] { return !client->requests.empty(); }));
  spin(2000);  // the span counted, not a wait for the subscription
  // Up to three streams in two seconds; asking again without a wait would make far more.
  EXPECT_LE(client->requests.size(), 3u);
  // Empty data and data that is no picture are logged in different words. Adding the counts lets
  // all cases share one check.
  EXPECT_GE(count("Thumbnail data is empty for channel SubscriptionKey(space,edge,channel)") +
                count("Thumbnail is no JPEG picture for channel SubscriptionKey(space,edge,channel)"),
            1);
  EXPECT_FALSE(subscription->preview());
  // The time is long because the service waits before its next try, and that try has to come
  // without any new subscriber.
  EXPECT_TRUE(waitFor([&] { return client->requests.size() >= 2; }, 30000));
  EXPECT_FALSE(subscription->preview());
  EXPECT_FALSE(table.loadPreview(key));
}

INSTANTIATE_TEST_SUITE_P(Thumbnails, ChannelPreviewNoPictureTest,
                         ::testing::Values(NoPictureCase{"Empty", noThumbnail},
                                           NoPictureCase{"HtmlPage", captivePortalThumbnail},
                                           NoPictureCase{"Png", pngThumbnail},
                                           NoPictureCase{"JpegCutShort", cutJpegThumbnail},
                                           NoPictureCase{"JpegCutWithEndMarker", cutJpegWithEndMarkerThumbnail},
                                           NoPictureCase{"JpegClaimingMoreThanItHolds", jpegClaimingMoreThumbnail}),
                         [](const ::testing::TestParamInfo<NoPictureCase>& info) { return std::string(info.param.name); });

// A camera with a wrong clock: a preview stamped ten years ahead, from its edge or already in the table,
// counts as taken when it came, so the next live capture replaces it, also after a restart on the same table.
TEST_F(ChannelPreviewServiceTest, APreviewFromTheFutureGivesWayToTheNextLiveCapture) {
  // Ten years in milliseconds are 315,360,000,000, too many for 32 bits, so the product is
  // computed as long long from its first factor.
  constexpr int64_t kTenYearsMs = 10LL * 365 * 24 * 3600 * 1000;
  // Different in size and content from the captured frame, so isCapture() can tell the two apart
  // by their bytes.
  const std::string future = jpeg(48, 27);
  const auto frame = ffmpegFrame(320, 240, AV_PIX_FMT_YUV420P, "yuv420p");
  ASSERT_TRUE(frame);
  // Plays one live view from start to end: a stream is opened, one frame comes from a decoder
  // thread, and the stream is dropped on return. The preview made from the frame may arrive later,
  // so callers wait for it.
  auto liveCapture = [&] {
    auto stream = streaming->createStream(liveVideoRequest());
    stream->setVideoFrameCallback([](std::shared_ptr<AVFrame>) {});
    const auto inner = client->streams.back().lock();
    std::thread decoder([&] { inner->deliverFrame(frame); });
    decoder.join();
  };
  auto isCapture = [&](const std::optional<Preview>& current) {
    return current && !current->thumbnail.data().empty() && current->thumbnail.data() != future;
  };
  struct Case {
    const char* name;
    bool fromTheEdge;  // else already in the table
  };
  for (const Case& test : {Case{"edge", true}, Case{"table", false}}) {
    SCOPED_TRACE(test.name);
    // The second round must not find the capture that the first one stored.
    database->exec("DROP TABLE IF EXISTS channel_preview_service");
    table.initPreviewsTable();
    const int64_t ahead = QDateTime::currentMSecsSinceEpoch() + kTenYearsMs;
    if (!test.fromTheEdge) {
      table.savePreview(key, preview(ahead / 1000, future));
    }
    make(3600);
    auto subscription = service->subscribe("space", "edge", "channel");
    if (test.fromTheEdge) {
      client->answer = Orvo::Driftwing::Thumbnail{0, ahead, future};
    }
    ASSERT_TRUE(waitFor([&] { return subscription->preview().has_value(); }));
    // Stops the edge from answering, so that a later download cannot bring the picture from the
    // future back.
    client->answer.reset();
    ASSERT_EQ(subscription->preview()->thumbnail.data(), future);
    // The picture is kept but its time is brought back to now at the latest; otherwise every
    // capture of the next ten years would be refused as older.
    EXPECT_LE(subscription->preview()->timestamp.seconds(), QDateTime::currentSecsSinceEpoch());

    liveCapture();
    ASSERT_TRUE(waitFor([&] { return isCapture(subscription->preview()); }));
    ASSERT_TRUE(waitFor([&] { return isCapture(table.loadPreview(key)); }));

    // A restart makes the services anew on the same table.
    subscription.reset();
    // The service goes before the streaming service is replaced, because it holds a plain pointer
    // to it.
    service.reset();
    streaming = std::make_unique<DriftwingServiceImpl>(client, nullptr);
    make(3600);
    subscription = service->subscribe("space", "edge", "channel");
    ASSERT_TRUE(waitFor([&] { return subscription->preview().has_value(); }));
    // Loaded from the table by the new service: the capture was stored, and nothing has put the
    // future picture back in its place.
    EXPECT_TRUE(isCapture(subscription->preview()));
    subscription.reset();
    service.reset();
    streaming = std::make_unique<DriftwingServiceImpl>(client, nullptr);
  }
}

// A recorder's preview stored under a wrong clock, ten years ahead, says nothing of its age: the channel asks
// its edge for a picture instead of taking the stored one as young at every refresh for ten years.
TEST_F(ChannelPreviewServiceTest, AStoredPreviewOfAnotherSourceStampedAheadIsNotTakenAsYoung) {
  constexpr int64_t kTenYears = 10LL * 365 * 24 * 3600;
  factory->sources = {source(1, "edge", "channel", true), source(2, "nvr", "nvr-ch", true)};
  table.initPreviewsTable();
  // By subtraction alone this preview would have a negative age and so always pass as younger than
  // the interval.
  table.savePreview({"space", "nvr", "nvr-ch"}, preview(QDateTime::currentSecsSinceEpoch() + kTenYears, jpeg(32, 18)));
  make(3600);
  auto subscription = service->subscribe("space", "edge", "channel");
  ASSERT_TRUE(waitFor([&] { return !client->requests.empty(); }));
  // The recorder is still the source that is asked; only its stored picture is passed over.
  EXPECT_EQ(client->requests[0].videoEdgeId, "nvr");
  EXPECT_FALSE(subscription->preview());
  EXPECT_EQ(count("Use preview from database for channel"), 0);
}

TEST(PreviewConverterTest, SizesFollowTheFrameAndFormatsChange) {
  // One converter serves all the cases, so it has to adapt when the next frame differs from the
  // last: first in size, then, at the same size, in pixel format.
  PreviewConverter converter(640);
  struct Case {
    int width;
    int height;
    AVPixelFormat format;
    const char* name;
    QSize expected;
  };
  // At a width of 640 the height is 576 * 640 / 704 = 523.6, cut down to 523.
  for (const Case& test : {Case{704, 576, AV_PIX_FMT_YUV420P, "yuv420p", QSize(640, 523)},
                           Case{1280, 720, AV_PIX_FMT_YUV420P, "yuv420p", QSize(640, 360)},
                           Case{1280, 720, AV_PIX_FMT_NV12, "nv12", QSize(640, 360)}}) {
    const auto frame = ffmpegFrame(test.width, test.height, test.format, test.name);
    ASSERT_TRUE(frame);
    const auto thumbnail = converter.convertFrame(frame.get());
    EXPECT_EQ(thumbnail.format(), orvo::video::v1::metadata::Thumbnail::JPEG);
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(QByteArray::fromStdString(thumbnail.data()), "JPEG")) << test.name;
    EXPECT_EQ(picture.size(), test.expected);
  }
  test::QtMessageCapture capture;
  EXPECT_TRUE(converter.convertFrame(nullptr).data().empty());
  // A frame that was allocated but never given a size or a buffer yields an empty thumbnail, just
  // as null does.
  std::shared_ptr<AVFrame> empty(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  EXPECT_TRUE(converter.convertFrame(empty.get()).data().empty());
  // Stops the test if nothing was logged, as the next line reads the first message.
  ASSERT_FALSE(capture.messages().empty());
  EXPECT_EQ(capture.messages()[0].text, "Cannot convert null frame");
}

}  // namespace
}  // namespace desktop::videowall
