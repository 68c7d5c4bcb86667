/*
 * Runs a real WindowStore together with the real slideshow and toolbar stores over fake services,
 * to check that they play a slideshow jointly. The window creates its child stores through
 * factories in the context, and the fixture keeps pointers to the ones it needs. The slideshow
 * store's timer emits next, the window moves to the following tab and has that tab's channels
 * cached.
 */
#include "../saved_tabs.h"
#include "../slideshow_fakes.h"
#include "../window_store_fakes.h"

#include "videowall/stores/slideshow/slideshow_multispace_store_impl.h"
#include "videowall/stores/wall/toolbar_store.h"
#include "videowall/stores/wall/window_store.h"
#include "videowall/support/fake_user_settings_service.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace desktop::videowall {
namespace {

using test::channelTab;
using test::savedTab;

// A window whose slideshow store is the real one, over scripted services.
class SlideshowWindowTest : public ::testing::Test {
protected:
  // The order matters: the factories, the signed-in tabs, the interval and the slideshow must all
  // be in place before the window is built in the last statement, because building it runs the
  // factories.
  SlideshowWindowTest() {
    context->registerFactory<ITabStore>([this](AbstractStore* parent) -> ITabStore* {
      tabStore = new test::RecordingTabStore(parent);
      return tabStore;
    });
    context->registerFactory<SlideshowStore>([this](AbstractStore* parent) -> SlideshowStore* {
      slideshow = new SlideshowMultispaceStoreImpl(&slideshows, &tabs.service, &videoWall, parent);
      return slideshow;
    });
    context->registerFactory<MultiSpaceCamBarStore>([](AbstractStore* parent) -> MultiSpaceCamBarStore* {
      auto* camBar = new test::FakeCamBarStore(parent);
      camBar->spacesStore->spaces = 1;
      return camBar;
    });
    context->registerFactory<IToolbarStore>(
        [this](AbstractStore* parent) -> IToolbarStore* { return new ToolbarStore(&tabs.ipc, parent); });
    tabs.signIn({savedTab("own", "Own tab")});
    slideshows.seconds = 1;
    SlideshowService::Slideshow show{"{show}", "Show", {}};
    for (const char* id : {"one", "two", "three"}) {
      // Each tab has one channel of its own, such as c-one, so the number of live subscriptions
      // equals the number of tabs cached.
      show.tabs.append(SlideshowTab{"channel", channelTab(id, {{"s", "e", std::string("c-") + id}}), "Space"});
    }
    slideshows.slideshows = {show};
    window = std::make_unique<WindowStore>(context, "w1", "u1_", tabs.service, nullptr, std::nullopt, std::nullopt);
  }

  QString shownTab() const { return window->getTabData().value("id").toString(); }

  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  test::FakeUserSettingsService userSettings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp);
  test::SavedTabs tabs;
  test::FakeSlideshowService slideshows{nullptr};
  test::TrackingVideoWallService videoWall{nullptr};
  test::RecordingTabStore* tabStore = nullptr;
  // Filled in by the factory while the window is being built; the fixture does not delete it.
  SlideshowMultispaceStoreImpl* slideshow = nullptr;
  // Last member, so the window and its stores go before the services they use.
  std::unique_ptr<WindowStore> window;
};

TEST_F(SlideshowWindowTest, AnOpenedSlideshowPlaysOnTheWallAtItsInterval) {
  // Stays null if the window never asked for a slideshow store, and everything below would then
  // dereference it.
  ASSERT_NE(slideshow, nullptr);
  EXPECT_EQ(window->slideshowStore(), slideshow);
  EXPECT_EQ(shownTab(), "own");

  slideshow->enterSlideshowMode();
  EXPECT_EQ(window->mode(), "slideshow");
  slideshow->openSlideshow("{show}");
  EXPECT_EQ(shownTab(), "one");
  ASSERT_EQ(window->tabs()->rowCount(), 3);

  slideshow->start();
  // The window caches the channels of each tab it moves to while the slideshow runs.
  QSignalSpy next(slideshow, &SlideshowStore::next);
  // wait() returns after the emission has finished, so the window has already moved on when its
  // tab is read.
  ASSERT_TRUE(next.wait(5000));
  EXPECT_EQ(shownTab(), "two");
  // Tab one was shown before the slideshow started and was not cached, so moving to two gives the
  // first subscription and moving to three the second.
  EXPECT_EQ(videoWall.alive(), 1);
  ASSERT_TRUE(next.wait(5000));
  EXPECT_EQ(shownTab(), "three");
  EXPECT_EQ(videoWall.alive(), 2);

  // Back to the slideshow grid: the timer stops, the channels go, the window keeps slideshow mode.
  slideshow->closeWallMode();
  EXPECT_FALSE(slideshow->running());
  EXPECT_EQ(videoWall.alive(), 0);
  EXPECT_FALSE(slideshow->isWallMode());

  slideshow->closeSlideshowMode();
  EXPECT_EQ(window->mode(), "wall");
  // The window returns to the user's own tab, which was shown before the slideshow.
  EXPECT_EQ(shownTab(), "own");
}

}  // namespace
}  // namespace desktop::videowall
