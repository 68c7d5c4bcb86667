/*
 * Drives a content store through opening a live channel, loading its sources and exceeding the
 * limit, and checks which player store it exposes after each step. The wall service, source
 * repository and live stores are fakes, while the store context service is the real
 * implementation. Nothing advances by itself: the test moves the repository between states with
 * changeState and then reads what the fakes recorded.
 */
#include "fake_multi_space_video_wall_service.h"
#include "fake_player_sources_repository.h"
#include "player_store_fixture.h"
#include "videowall/services/automation_control_service/automation_control_service.h"
#include "videowall/services/service_container.h"
#include "videowall/services/store_context_service/store_context_service_impl.h"
#include "videowall/stores/video_widget_multi_space_content_store.h"
#include "videowall/support/qt_message_capture.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>

namespace desktop::videowall {
namespace {

using test::FakeLiveStore;
using test::FakePlayerSourcesRepository;
using test::makeSource;
using test::QtMessageCapture;

class NoAutomation : public AutomationControlService {
  Q_OBJECT

public:
  using AutomationControlService::AutomationControlService;
  std::shared_ptr<AutomationControlSubscription> subscribe(const QString&) override { return nullptr; }
};

// The video-widget window of a multi-space channel, with the player the global store context makes.
TEST(VideoWidgetPlayerStoreTest, TheGlobalContextMakesTheLoadedChannelsPlayer) {
  test::PlayerStoreProgram services;
  ServiceContainer container;
  container.registerService(services.userSettings);
  container.registerService(services.settings);
  container.registerService(services.previews);
  container.registerService(new NoAutomation(&services.application));
  auto* storeContexts = new StoreContextServiceImpl(container, Application::kVideoWallApp, &services.application);
  const std::shared_ptr<StoreContext> global = storeContexts->getStoreContext();
  // Live stores without a stream, for this test only.
  std::vector<FakeLiveStore*> liveStores;
  // The vector keeps plain pointers so the test can read each store's recorded plays; it deletes
  // none of them. They may only be followed while the player exists.
  global->registerFactory<LiveStore>([&liveStores](AbstractStore* parent) -> LiveStore* {
    liveStores.push_back(new FakeLiveStore(parent));
    return liveStores.back();
  });

  test::FakeMultiSpaceVideoWallService wall(nullptr);
  std::shared_ptr<FakePlayerSourcesRepository> repository;
  // The lambda hands the test a second reference to the repository the content store receives.
  // Until it has run, `repository` is null, so the changeState call below depends on it.
  auto content = std::make_unique<VideoWidgetMultiSpaceContentStore>(
      &wall, global, [&repository](MultiSpaceVideoWallService*, const QSourceId&) {
        repository = std::make_shared<FakePlayerSourcesRepository>();
        repository->sources = {makeSource(1, QStringLiteral("edge-1"), QStringLiteral("channel-1")),
                               makeSource(2, QStringLiteral("nvr-1"), QStringLiteral("nvr-channel-1"))};
        return repository;
      });
  // Installed before the channel opens, so a failure message logged while the player is being made
  // is captured too.
  QtMessageCapture messages;
  content->openLive({QStringLiteral("space-1"), QStringLiteral("edge-1"), QStringLiteral("channel-1")},
                    {QStringLiteral("space-1"), QStringLiteral("edge-1"), QStringLiteral("channel-1")});
  EXPECT_EQ(content->playerStore(), nullptr);

  repository->changeState(PlayerStateClass::kLoaded);

  // A QPointer becomes null when its object is destroyed, which lets the end of the test tell real
  // deletion from the content store merely dropping its pointer.
  QPointer<PlayerStore> player = qobject_cast<PlayerStore*>(content->playerStore());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->parent(), content.get());
  EXPECT_EQ(player->spaceLocator(), "space-1");
  EXPECT_EQ(player->primaryChannelGUID(), "channel-1");
  // The window's start source wins over the online recorder.
  EXPECT_EQ(player->edgeID(), "edge-1");
  EXPECT_EQ(player->getSourceType(), "primary_source");
  EXPECT_FALSE(player->muteAudio());
  ASSERT_EQ(liveStores.size(), 1u);
  ASSERT_EQ(liveStores[0]->plays.size(), 1u);
  EXPECT_EQ(liveStores[0]->plays[0],
            (FakeLiveStore::Play{QStringLiteral("space-1"), QStringLiteral("edge-1"), QStringLiteral("channel-1"),
                                 QString()}));
  EXPECT_TRUE(std::none_of(messages.messages().begin(), messages.messages().end(), [](const auto& message) {
    return message.text.startsWith(QStringLiteral("Failed to create player store:"));
  }));

  // Over the limit the player goes, and a new load makes a new one.
  repository->changeState(PlayerStateClass::kLimit);
  EXPECT_EQ(content->playerStore(), nullptr);
  // No event loop runs here, so a deleteLater stays queued until it is delivered explicitly.
  // Without this call the check below could still see the old player.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(player, nullptr);
  // Left to the end of the scope, the content store would outlive `messages`, which is declared
  // after it; the reset destroys it while the capture is still in place.
  content.reset();
}

}  // namespace
}  // namespace desktop::videowall

#include "video_widget_player_store_test.moc"
