/*
 * Joins the player to the real live store and streaming service, and follows a cell from its
 * stored preview to decoded H.264. The factories, the preview and the sources are in place before
 * the player is made; openLive() then shows the preview while the test plays the remote side by
 * negotiating, connecting and streaming. The preview is 320x180 and the video 160x120, so the size
 * of the picture in the sink tells which of the two is showing.
 */
#include "../fake_player_sources_repository.h"
#include "player_store_fixture.h"
#include "videowall/services/driftwing_service/driftwing_service_impl.h"
#include "videowall/stores/player/live_store_impl.h"

#include "encoded_video.h"
#include "streaming_harness.h"
#include "../streaming_test_kit.h"
#include "webrtc_facade/scripted/scripted_offer.h"

#include "videowall/stores/gui_application.h"

#include <gtest/gtest.h>

#include <qt_asio/execution_context.h>

#include <QCoreApplication>
#include <QThread>
#include <QVideoSink>

#include <memory>

namespace desktop::videowall {
namespace {

namespace Driftwing = Orvo::Driftwing;
using test::processUntil;

// A cell's player over the real live store and streaming client (fake signalling cloud, scripted
// media layer, FFmpeg decoder): the stored preview first, then H.264 made by the ffmpeg program as
// decoded pictures in a real video sink.
TEST(PlayerStoreStreamingTest, ThePreviewThenTheDecodedPicturesReachTheSink) {
  // Bound to the test's thread and declared first, so it outlives all the objects below.
  QtAsio::ExecutionContext executionContext{QThread::currentThread()};
  QTemporaryDir media;
  test::runFfmpeg(media, {"-f", "lavfi", "-i", "testsrc=size=320x180", "-frames:v", "1", "preview.jpg"});
  QFile jpeg(media.filePath(QStringLiteral("preview.jpg")));
  ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
  ChannelPreviewService::Preview preview;
  preview.thumbnail.set_format(orvo::video::v1::metadata::Thumbnail::JPEG);
  preview.thumbnail.set_data(jpeg.readAll().toStdString());

  Driftwing::test::StreamingHarness harness;
  // The harness owns the streaming client; the service only borrows it.
  DriftwingServiceImpl streaming(std::shared_ptr<Driftwing::IService>(&harness.service(), [](Driftwing::IService*) {}),
                                 nullptr);
  test::FakeUserSettingsService userSettings(nullptr);
  auto context = std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp);
  // The live store reads its time through a lambda that captures this variable by reference, so
  // its clock moves when the variable is changed, not with real time.
  qint64 now = 0;
  context->registerFactory<LiveStore>([&](AbstractStore* parent) -> LiveStore* {
    return new LiveStoreImpl(streaming, parent, [&now] { return now; });
  });
  context->registerFactory<AutomationControlStore, QString>(
      [](AbstractStore* parent, QString) -> AutomationControlStore* { return new test::IdleAutomationControlStore(parent); });
  context->registerFactory<ExportStore>(
      [](AbstractStore* parent) -> ExportStore* { return new test::RecordingExportStore(parent); });
  test::RootStore root(context);
  test::FakeChannelPreviewService previews(nullptr);
  // Stored under the same space, edge and channel that init() gets below; otherwise the lookup
  // would find nothing.
  previews.store(QStringLiteral("space-1"), QStringLiteral("edge-1"), QStringLiteral("channel-1"), preview);
  auto repository = std::make_shared<test::FakePlayerSourcesRepository>();
  repository->sources = {test::makeSource(1, QStringLiteral("edge-1"), QStringLiteral("channel-1"))};

  auto player = std::make_unique<PlayerStore>(&previews, &streaming, nullptr, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, std::chrono::milliseconds(30000), &root);
  QVideoSink sink;
  player->setVideoSink(&sink);
  player->init("space-1", QStringLiteral("edge-1"), QStringLiteral("channel-1"), repository, std::nullopt);
  // Enlarged before opening, because a windowed cell may be given the sub-stream, whose pictures
  // don't set the aspect ratio.
  player->setVisibility(QStringLiteral("expanded"));
  player->openLive();
  ASSERT_TRUE(processUntil([&] { return sink.videoFrame().isValid(); }));
  EXPECT_EQ(sink.videoFrame().size(), QSize(320, 180));
  // A preview in the sink does not count as playing: loading lasts until the stream delivers.
  EXPECT_TRUE(player->isLoading());

  auto connection = harness.negotiate(0, {"1", "2"}, {Driftwing::Rtc::ScriptedOffer::video("0", "2-v")});
  ASSERT_TRUE(connection);
  EXPECT_EQ(harness.cloud().requests(0).front().init().video_edge_id(), "edge-1");
  connection->setConnectionState(Driftwing::Rtc::PeerConnectionState::kConnected);
  const auto units = Driftwing::test::encodedAccessUnits(AV_CODEC_ID_H264, 3);
  // Guards the streaming step against an encoder that returned fewer units than were asked for.
  ASSERT_GE(units.size(), 3U);
  ASSERT_TRUE(test::streamH264(harness, *connection, units, now, 2000));

  ASSERT_TRUE(processUntil([&] { return sink.videoFrame().size() == QSize(160, 120); }));
  EXPECT_TRUE(player->hasCurrentFrame());
  // The main stream's picture gives the cell its shape.
  EXPECT_EQ(player->aspectRatio(), QSize(160, 120));
  EXPECT_TRUE(processUntil([&] { return !player->isLoading(); }));

  // The player goes while the harness and services still exist, and the events it left behind are
  // handled before they are destroyed.
  player.reset();
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace desktop::videowall
