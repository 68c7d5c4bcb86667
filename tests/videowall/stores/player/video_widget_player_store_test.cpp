/*
 * Drives a video-widget content store from opening a channel to losing its player, using the store
 * context that the real context service builds from a service container. A fake repository decides
 * when sources count as loaded, and that state change, not openLive, is what brings the player
 * into being. The player's live store then asks the recording streaming service for a video,
 * through which the test pushes real decoded frames until one reaches a sink. Moving the
 * repository to the limit state takes the player away again.
 */
#include "../fake_export_services.h"
#include "../fake_multi_space_video_wall_service.h"
#include "../fake_player_sources_repository.h"
#include "no_automation.h"
#include "player_store_fixture.h"
#include "videowall/services/push_service/push_service.h"
#include "videowall/services/service_container.h"
#include "videowall/services/store_context_service/store_context_service_impl.h"
#include "videowall/stores/video_widget/video_widget_multi_space_content_store.h"
#include "videowall/support/qt_message_capture.h"
#include "videowall/support/stream_test_kit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <algorithm>

namespace desktop::videowall {
namespace {

using test::RecordingDriftwingService;
using test::FakePlayerSourcesRepository;
using test::makeSource;
using test::NoAutomation;
using test::QtMessageCapture;

// The video-widget window of a multi-space channel, with the player and live store the global store
// context makes, streaming through the recording streaming service.
TEST(VideoWidgetPlayerStoreTest, TheGlobalContextMakesTheLoadedChannelsPlayer) {
  // Real pixels are needed because the test ends at a sink that must hold a valid picture. One
  // yuv420p frame of 320x180 takes 320 * 180 * 3 / 2 = 86400 bytes, so the raw file has 172800
  // bytes and must split into exactly two frames. The reader is told the size because raw video
  // carries no header.
  QTemporaryDir media;
  test::runFfmpeg(media, {"-f", "lavfi", "-i", "testsrc=size=320x180:rate=25", "-frames:v", "2", "-pix_fmt",
                          "yuv420p", "-f", "rawvideo", "frames.yuv"});
  const auto frames = test::readYuv420pFrames(media.filePath(QStringLiteral("frames.yuv")), 320, 180);
  ASSERT_EQ(frames.size(), 2u);
  test::PlayerStoreProgram services;
  ServiceContainer container;
  container.registerService(services.userSettings);
  container.registerService(services.settings);
  container.registerService(services.previews);
  container.registerService(new NoAutomation(&services.application));
  container.registerService(new PushService(&services.application));
  container.registerService(new test::FakeDirectExportService(&services.application));
  container.registerService(new test::UnreachableExportArchiveService(&services.application));
  auto* streaming = new RecordingDriftwingService(&services.application);
  container.registerService(streaming);
  auto* storeContexts = new StoreContextServiceImpl(container, Application::kVideoWallApp, &services.application);
  const std::shared_ptr<StoreContext> global = storeContexts->getStoreContext();

  // Declared before the content store, which keeps its address, so it is destroyed after it.
  test::FakeMultiSpaceVideoWallService wall(nullptr);
  std::shared_ptr<FakePlayerSourcesRepository> repository;
  auto content = std::make_unique<VideoWidgetMultiSpaceContentStore>(
      &wall, global, [&repository](MultiSpaceVideoWallService*, const QSourceId&) {
        // The outer pointer stays null until the content store calls this factory. The test
        // changes state through it further down, so the call must have happened by then.
        repository = std::make_shared<FakePlayerSourcesRepository>();
        repository->sources = {makeSource(1, QStringLiteral("edge-1"), QStringLiteral("channel-1")),
                               makeSource(2, QStringLiteral("nvr-1"), QStringLiteral("nvr-channel-1"))};
        return repository;
      });
  // Starts capturing before openLive, so that a failure logged at any point while the player is
  // made is seen by the check below.
  QtMessageCapture messages;
  content->openLive({QStringLiteral("space-1"), QStringLiteral("edge-1"), QStringLiteral("channel-1")},
                    {QStringLiteral("space-1"), QStringLiteral("edge-1"), QStringLiteral("channel-1")});
  EXPECT_EQ(content->playerStore(), nullptr);

  repository->changeState(PlayerStateClass::kLoaded);

  // A QPointer turns null when its object is destroyed, which lets the end of the test check the
  // deletion without touching a dead player.
  QPointer<PlayerStore> player = qobject_cast<PlayerStore*>(content->playerStore());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->parent(), content.get());
  EXPECT_EQ(player->spaceLocator(), "space-1");
  EXPECT_EQ(player->primaryChannelGUID(), "channel-1");
  // The window's start source wins over the online recorder.
  EXPECT_EQ(player->edgeID(), "edge-1");
  EXPECT_EQ(player->getSourceType(), "primary_source");
  EXPECT_FALSE(player->muteAudio());
  EXPECT_TRUE(std::none_of(messages.messages().begin(), messages.messages().end(), [](const auto& message) {
    return message.text.startsWith(QStringLiteral("Failed to create player store:"));
  }));

  // The live store asks for the primary source's streams.
  const auto video = streaming->newest("-live-video");
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->created.id, "edge-1_channel-1-live-video");
  EXPECT_EQ(video->created.spaceId, "space-1");
  EXPECT_EQ(video->created.videoEdgeId, "edge-1");
  EXPECT_EQ(video->created.channelId, "channel-1");
  EXPECT_TRUE(player->isLoading());

  // Decoded frames from the stream's own thread reach the window's sink.
  QVideoSink sink;
  player->setVideoSink(&sink);
  video->setConnected(true);
  video->fireConnectionStatus(true);
  // A camera keeps sending: the live store drops what arrives just after a stream switch.
  std::size_t sent = 0;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // Runs again on each poll and alternates the two frames: index 0, 1, 0, 1 and so on.
        // qWaitFor handles events between polls, so work queued to this thread gets its turn.
        video->fireFrames({frames[sent++ % frames.size()]});
        return sink.videoFrame().isValid();
      },
      5000));
  EXPECT_EQ(sink.videoFrame().size(), QSize(320, 180));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !player->isLoading(); }, 5000));

  // Over the limit the player goes, and a new load makes a new one.
  repository->changeState(PlayerStateClass::kLimit);
  EXPECT_EQ(content->playerStore(), nullptr);
  // The content store has let go of the player, but the object itself goes through a deferred
  // delete. No event loop is running here, so the pending deletions are carried out by hand before
  // the pointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(player, nullptr);
  // Destroyed here while the sink and the message capture still exist; at scope end those would go
  // first, being declared later.
  content.reset();
}

}  // namespace
}  // namespace desktop::videowall
