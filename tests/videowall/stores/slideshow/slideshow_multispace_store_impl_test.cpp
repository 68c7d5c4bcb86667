/*
 * Checks SlideshowMultispaceStoreImpl over in-memory services: its modes, its list of slideshows,
 * the switch timer, the channel cache and the editor. A test fills the fakes, calls make() and
 * then drives the store through its own methods or through the signals the fakes send. The
 * interval is read when the store is created, so a starting value has to be in the fake before
 * make(). The list is filled on entering slideshow mode, and opening a slideshow has no effect
 * before that. Results are read from getters, signal spies and the calls the fakes recorded.
 */
#include "../slideshow_fakes.h"

#include "videowall/stores/slideshow/slideshow_multispace_store_impl.h"
#include "videowall/stores/wall/window_stores_fixture.h"
#include "videowall/support/fake_user_settings_service.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using namespace std::chrono_literals;
using orvo::desktop::videowall::v1::types::Tab;
using test::channelTab;
using test::column;
using test::slideshowOf;

class SlideshowStoreTest : public ::testing::Test {
protected:
  SlideshowStoreTest() {
    // The store obtains its editor through this factory, so a test can refuse one by setting
    // refuseEditors. A refusal returns before the counter, so editorsMade counts the editors
    // really handed out.
    context->registerFactory<SlideshowConfigStore>([this](AbstractStore* parent) -> SlideshowConfigStore* {
      if (refuseEditors) {
        return nullptr;
      }
      ++editorsMade;
      return new test::RecordingConfigStore(parent);
    });
    slideshows.slideshows = {slideshowOf("{a}", "Alpha", {channelTab("t1", {{"s1", "e1", "c1"}})}),
                             slideshowOf("{b}", "Beta", {channelTab("t2", {{"s2", "e2", "c2"}})})};
  }

  // Can be called repeatedly within a test: the new store is built first, then the assignment
  // destroys the previous one. The fakes are shared by both, so their lists, counters and interval
  // carry over from one store to the next.
  void make() {
    store = std::make_unique<SlideshowMultispaceStoreImpl>(&slideshows, &tabs, &videoWall, &root);
  }

  // In slideshow mode, with the slideshow of `id` on the wall.
  void openWall(const QString& id) {
    make();
    store->enterSlideshowMode();
    store->openSlideshow(id);
  }

  // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so both are
  // members declared ahead of it.
  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  test::FakeUserSettingsService userSettings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp);
  AbstractStore root{context};
  test::FakeSlideshowService slideshows{nullptr};
  test::FakeTabsService tabs{nullptr};
  test::TrackingVideoWallService videoWall{nullptr};
  int editorsMade = 0;
  bool refuseEditors = false;
  // Declared last so that it is destroyed first, while the root store and the services it was
  // given pointers to still exist.
  std::unique_ptr<SlideshowMultispaceStoreImpl> store;
};

TEST_F(SlideshowStoreTest, StartsOutsideSlideshowModeWithTheServicesInterval) {
  slideshows.seconds = 15;
  make();
  // className() names the most derived class that has its own meta-object, so this holds as long
  // as the implementation adds no Q_OBJECT of its own and shows itself as the interface.
  EXPECT_STREQ(store->metaObject()->className(), "desktop::videowall::SlideshowStore");
  EXPECT_EQ(store->interval(), 15);
  EXPECT_FALSE(store->running());
  EXPECT_FALSE(store->isSlideshowMode());
  EXPECT_FALSE(store->suspended());
  EXPECT_FALSE(store->isWallMode());
  // The service already holds two slideshows here; the model stays empty because the list is not
  // taken over before slideshow mode is entered.
  EXPECT_EQ(store->getSlideshows()->rowCount(), 0);
  EXPECT_EQ(store->getSlideshowData(), nullptr);
  EXPECT_EQ(store->subscribeToPreview("e", "c"), nullptr);
  EXPECT_TRUE(store->getChannelsToSelect().isEmpty());
  EXPECT_TRUE(store->getLayoutsToSelect().isEmpty());
  EXPECT_EQ(store->getConfigStore(), nullptr);
  EXPECT_EQ(editorsMade, 0);
}

TEST_F(SlideshowStoreTest, SlideshowRowsKeepTheirIdentityAcrossRefreshes) {
  make();
  // Attached while the model is still empty, so the first filling is checked too. In Fatal mode an
  // inconsistent row signal ends the test program instead of adding a failure.
  QAbstractItemModelTester tester(store->getSlideshows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  QSignalSpy mode(store.get(), &SlideshowStore::isSlideshowModeChanged);
  store->enterSlideshowMode();
  ASSERT_EQ(mode.count(), 1);
  EXPECT_TRUE(mode.at(0).at(0).toBool());
  QAbstractListModel* model = store->getSlideshows();
  EXPECT_EQ(column(model, "id"), (QStringList{"{a}", "{b}"}));
  EXPECT_EQ(column(model, "name"), (QStringList{"Alpha", "Beta"}));

  // A persistent index follows its row only if the model reports inserts, moves and removals one
  // by one; a reset would invalidate it. That makes these two indexes a check on how the list is
  // updated, not just on its final content.
  const QPersistentModelIndex alpha(model->index(0));
  const QPersistentModelIndex beta(model->index(1));
  QSignalSpy resets(model, &QAbstractItemModel::modelReset);
  // Renamed, reordered, one added: the rows that stay are the same rows.
  slideshows.publish({slideshowOf("{c}", "Gamma"), slideshowOf("{b}", "Beta 2"), slideshowOf("{a}", "Alpha")});
  EXPECT_EQ(column(model, "id"), (QStringList{"{c}", "{b}", "{a}"}));
  EXPECT_EQ(column(model, "name"), (QStringList{"Gamma", "Beta 2", "Alpha"}));
  EXPECT_EQ(alpha.row(), 2);
  EXPECT_EQ(beta.row(), 1);
  EXPECT_EQ(resets.count(), 0);

  // The tabs service's announcement refreshes as well.
  slideshows.slideshows = {slideshowOf("{a}", "Alpha")};
  Q_EMIT tabs.tabsUpdated();
  EXPECT_EQ(column(model, "id"), (QStringList{"{a}"}));
  EXPECT_EQ(alpha.row(), 0);
  EXPECT_FALSE(beta.isValid());
}

TEST_F(SlideshowStoreTest, LeavingSlideshowModeStopsFollowingTheServices) {
  make();
  store->enterSlideshowMode();
  store->closeSlideshowMode();
  EXPECT_FALSE(store->isSlideshowMode());
  QSignalSpy interval(store.get(), &SlideshowStore::intervalChanged);
  slideshows.publish({});
  Q_EMIT tabs.tabsUpdated();
  slideshows.setInterval(30);
  // The two rows are those loaded on entering; the empty list published since then has not reached
  // the model.
  EXPECT_EQ(store->getSlideshows()->rowCount(), 2);
  EXPECT_EQ(interval.count(), 0);
  EXPECT_EQ(store->interval(), 5);

  // Entering twice follows each announcement once.
  store->enterSlideshowMode();
  store->enterSlideshowMode();
  // Created after both entries because the service went to 30 above and entering may announce
  // that. The change from 30 to 60 is one signal from the fake, so a count of 2 would mean that
  // the second entry had connected again.
  QSignalSpy again(store.get(), &SlideshowStore::intervalChanged);
  slideshows.setInterval(60);
  EXPECT_EQ(again.count(), 1);
}

// An interval the service came to hold while the store did not follow it (another instance's, taken
// in outside slideshow mode) is what slideshow mode shows once entered.
TEST_F(SlideshowStoreTest, EnteringSlideshowModeShowsTheIntervalTheServiceHoldsNow) {
  make();
  slideshows.setInterval(60);
  ASSERT_EQ(store->interval(), 5);
  // Here the spy has to exist before the entry, since the entry itself is what announces the
  // change from 5 to 60.
  QSignalSpy interval(store.get(), &SlideshowStore::intervalChanged);
  store->enterSlideshowMode();
  EXPECT_EQ(store->interval(), 60);
  ASSERT_EQ(interval.count(), 1);
  // takeFirst() also empties the spy, which lets the check at the end see signals of the second
  // entry alone.
  EXPECT_EQ(interval.takeFirst().at(0).toInt(), 60);

  // Entering again with the interval unchanged announces nothing.
  store->closeSlideshowMode();
  store->enterSlideshowMode();
  EXPECT_TRUE(interval.isEmpty());
}

// A list that no longer holds the slideshow on the wall (deleted, or the list of another company or
// user the desktop application switched to) takes it off the wall as its deletion would; one that
// still holds it brings its new name.
TEST_F(SlideshowStoreTest, ARefreshWithoutTheSlideshowOnTheWallTakesItOff) {
  // One published list and what should remain of slideshow {a}, which is open and running when the
  // list arrives.
  struct RefreshCase {
    const char* what;
    std::vector<SlideshowService::Slideshow> list;
    bool onTheWall;
    QString name;
  };
  const std::vector<RefreshCase> cases{
      {"gone", {slideshowOf("{b}", "Beta", {channelTab("t2", {{"s2", "e2", "c2"}})})}, false, ""},
      {"none left", {}, false, ""},
      {"renamed", {slideshowOf("{a}", "Renamed", {channelTab("t1", {{"s1", "e1", "c1"}})})}, true, "Renamed"},
  };
  for (const RefreshCase& row : cases) {
    SCOPED_TRACE(row.what);
    openWall("{a}");
    store->start();
    // Created after the wall was opened, so it counts just what the refresh causes: one signal if
    // the slideshow is taken off, none if it stays.
    QSignalSpy wallMode(store.get(), &SlideshowStore::isWallModeChanged);
    slideshows.publish(row.list);
    EXPECT_EQ(store->isWallMode(), row.onTheWall);
    EXPECT_EQ(store->running(), row.onTheWall);
    EXPECT_EQ(wallMode.count(), row.onTheWall ? 0 : 1);
    EXPECT_TRUE(store->isSlideshowMode());
    EXPECT_EQ(store->getName(), row.name);
    // Taking the slideshow off the wall is local to the store; the service must not be asked to
    // delete it.
    EXPECT_TRUE(slideshows.deleted.empty());
    // The fake outlives the store of this row, so {a} is put back for the next openWall().
    slideshows.slideshows = {slideshowOf("{a}", "Alpha", {channelTab("t1", {{"s1", "e1", "c1"}})})};
  }

  // Entering slideshow mode again on a list without it: the same.
  openWall("{a}");
  // Cleared without a signal: the store still shows the old list and learns of the new one when it
  // enters again.
  slideshows.slideshows.clear();
  store->closeSlideshowMode();
  store->enterSlideshowMode();
  EXPECT_EQ(store->getSlideshows()->rowCount(), 0);
  EXPECT_FALSE(store->isWallMode());
  EXPECT_EQ(store->getId(), "");
}

TEST_F(SlideshowStoreTest, AnEmptyCurrentSlideshowStaysEmpty) {
  // In slideshow mode each refresh announces it.
  make();
  store->enterSlideshowMode();
  QSignalSpy emptied(store.get(), &SlideshowStore::currentSlideshowChanged);
  slideshows.publish({});
  EXPECT_EQ(store->getId(), "");
  EXPECT_EQ(emptied.count(), 1);
}

TEST_F(SlideshowStoreTest, OpenSlideshowTurnsWallModeOnBeforeAnnouncingTheSlideshow) {
  make();
  QStringList events;
  // Both handlers run directly inside the emission, so the list keeps the order of the signals,
  // and each entry shows the state a listener would read at that moment.
  QObject::connect(store.get(), &SlideshowStore::currentSlideshowChanged, [&] {
    events << QStringLiteral("current %1 wall %2").arg(store->getId()).arg(store->isWallMode());
  });
  QObject::connect(store.get(), &SlideshowStore::isWallModeChanged,
          [&](bool value) { events << QStringLiteral("wall mode %1").arg(value); });

  // Outside slideshow mode nothing happens.
  store->openSlideshow("{a}");
  EXPECT_TRUE(events.isEmpty());
  EXPECT_FALSE(store->isWallMode());
  EXPECT_EQ(store->getId(), "");

  store->enterSlideshowMode();
  // Starts from an empty list so that it holds nothing but what openSlideshow() announces.
  events.clear();
  store->openSlideshow("{a}");
  // The wall mode flag is already set when the slideshow is announced, while the signal for the
  // flag comes second. A listener to currentSlideshowChanged can therefore rely on isWallMode().
  EXPECT_EQ(events, (QStringList{"current {a} wall 1", "wall mode 1"}));
  EXPECT_EQ(store->getName(), "Alpha");
  ASSERT_EQ(store->getSideshowTabs().size(), 1);
  EXPECT_EQ(store->getSideshowTabs().at(0).tab.id(), "t1");

  // An unknown id announces wall mode again and keeps the slideshow shown.
  events.clear();
  store->openSlideshow("{gone}");
  EXPECT_EQ(events, (QStringList{"wall mode 1"}));
  EXPECT_TRUE(store->isWallMode());
  EXPECT_EQ(store->getId(), "{a}");
}

TEST_F(SlideshowStoreTest, SelectSlideshowTable) {
  make();
  store->enterSlideshowMode();
  EXPECT_TRUE(store->selectSlideshow("{b}"));
  EXPECT_EQ(store->getName(), "Beta");
  // An unknown id and an empty one both return false but differ in effect: the unknown id keeps
  // the current slideshow, the empty one clears it and announces that once.
  EXPECT_FALSE(store->selectSlideshow("{x}"));
  EXPECT_EQ(store->getId(), "{b}");
  QSignalSpy current(store.get(), &SlideshowStore::currentSlideshowChanged);
  EXPECT_FALSE(store->selectSlideshow(""));
  EXPECT_EQ(store->getId(), "");
  EXPECT_EQ(store->getName(), "");
  EXPECT_TRUE(store->getSideshowTabs().isEmpty());
  EXPECT_EQ(current.count(), 1);
}

TEST_F(SlideshowStoreTest, ResetSlideshowForgetsTheSlideshowOnlyOutsideWallMode) {
  openWall("{a}");
  // A QPointer turns null once its object is destroyed. No event loop runs between the calls
  // below, so the null checks also require the editor to be deleted at once and not by
  // deleteLater().
  QPointer<SlideshowConfigStore> editor = store->getConfigStore();
  ASSERT_TRUE(editor);
  QSignalSpy current(store.get(), &SlideshowStore::currentSlideshowChanged);
  // On the wall a reset costs the editor alone; the slideshow stays current until the wall is
  // left.
  store->resetSlideshow();
  EXPECT_TRUE(editor.isNull());
  EXPECT_EQ(store->getId(), "{a}");

  store->closeWallMode();
  EXPECT_EQ(store->getId(), "");

  store->selectSlideshow("{b}");
  // Drops the signals from closing the wall and selecting {b}, so the final count covers the reset
  // alone, which forgets the slideshow without announcing it.
  current.clear();
  editor = store->getConfigStore();
  store->resetSlideshow();
  EXPECT_TRUE(editor.isNull());
  EXPECT_EQ(store->getId(), "");
  EXPECT_EQ(store->getName(), "");
  EXPECT_TRUE(store->getSideshowTabs().isEmpty());
  EXPECT_EQ(current.count(), 0);
}

TEST_F(SlideshowStoreTest, TheTimerDrivesNextWhileRunning) {
  slideshows.seconds = 1;
  make();
  QSignalSpy running(store.get(), &SlideshowStore::runningChanged);
  QSignalSpy next(store.get(), &SlideshowStore::next);
  // Started before the store's timer, so the measured time cannot come out shorter than the
  // timer's own. The lower bound below works out at 1000 * 95 / 100 - 20 = 930 ms.
  QElapsedTimer sinceStart;
  sinceStart.start();
  store->start();
  EXPECT_TRUE(store->running());
  ASSERT_EQ(running.count(), 1);
  EXPECT_TRUE(running.at(0).at(0).toBool());
  // One second, not one millisecond: a coarse timer may end up to 5 % early, a busy machine only late.
  ASSERT_TRUE(next.wait(5000));
  EXPECT_GE(sinceStart.elapsed(), 1000 * 95 / 100 - 20);
  EXPECT_TRUE(store->running());

  QSignalSpy suspended(store.get(), &SlideshowStore::suspendedChanged);
  store->suspend();
  EXPECT_FALSE(store->running());
  EXPECT_TRUE(store->suspended());
  next.clear();
  // Processes events for one and a half periods; with a one-second interval a timer left running
  // would have fired within that time.
  QTest::qWait(1500);
  EXPECT_EQ(next.count(), 0);

  store->start();
  EXPECT_TRUE(store->running());
  EXPECT_FALSE(store->suspended());
  // Two changes: suspend() turned it on and start() turned it off again.
  EXPECT_EQ(suspended.count(), 2);
  ASSERT_TRUE(next.wait(5000));

  store->stop();
  EXPECT_FALSE(store->running());
  EXPECT_FALSE(running.last().at(0).toBool());
}

TEST_F(SlideshowStoreTest, StartNeedsAnIntervalOfAtLeastOneSecond) {
  for (int seconds : {0, -5}) {
    SCOPED_TRACE(seconds);
    slideshows.seconds = seconds;
    make();
    // Suspending first makes the refusal visible: a start that goes ahead clears this flag, a
    // refused one leaves it set.
    store->suspend();
    store->start();
    EXPECT_FALSE(store->running());
    EXPECT_TRUE(store->suspended());
  }
}

// The interval as stored, read at creation or reported later: the switch timer's period stays within
// the longest interval a user can choose (120 s) rather than wrapping in milliseconds.
TEST_F(SlideshowStoreTest, TheSwitchPeriodOfAStoredIntervalIsAtMostTwoMinutes) {
  // A stored interval in seconds and the timer period expected from it.
  struct Row {
    int stored;
    std::chrono::milliseconds period;
  };
  // The last two rows overflow 32 bits once multiplied by 1000. 2147484 s is 2147484000 ms, just
  // above the signed maximum of 2147483647, and 4294968 s would wrap round to 704 ms. Both must
  // end at 120 s.
  const std::vector<Row> rows{{5, 5s}, {120, 120s}, {2147484, 120s}, {4294968, 120s}};
  for (const Row& row : rows) {
    // Each value is tried on both ways into the store: from the service at creation, and through
    // onUpdateInterval() after a start with 5.
    for (const bool reported : {false, true}) {
      SCOPED_TRACE(std::to_string(row.stored) + (reported ? " reported" : " read at creation"));
      slideshows.seconds = reported ? 5 : row.stored;
      make();
      store->enterSlideshowMode();
      if (reported) {
        store->onUpdateInterval(row.stored);
      }
      store->start();
      EXPECT_TRUE(store->running());
      // Finds the timer by type among the store's child objects, so the switch timer has to be
      // parented to the store.
      const auto* timer = store->findChild<QTimer*>();
      ASSERT_NE(timer, nullptr);
      EXPECT_EQ(timer->intervalAsDuration(), row.period);
    }
  }
}

TEST_F(SlideshowStoreTest, IntervalGoesThroughTheService) {
  make();
  store->enterSlideshowMode();
  QSignalSpy changed(store.get(), &SlideshowStore::intervalChanged);
  store->setInterval(30);
  // The request goes to the service, which differs from 30 at this point and so reports the change
  // back; the one signal counted next comes from that report.
  EXPECT_EQ(slideshows.intervalRequests, (std::vector<int>{30}));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 30);
  EXPECT_EQ(store->interval(), 30);
  // Every reported interval is announced, also an unchanged one.
  store->onUpdateInterval(30);
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(SlideshowStoreTest, CachedChannelsLiveWhileRunningAndGoWithStop) {
  // Tab t1 mixes cells that can be subscribed with others that cannot: c2 lacks a space, c3 an
  // edge, the fourth a channel id, and the last is turned down by the service.
  slideshows.slideshows = {slideshowOf(
      "{a}", "A",
      {channelTab("t1", {{"s1", "e1", "c1"}, {"", "e1", "c2"}, {"s1", "", "c3"}, {"s1", "e1", ""}, {"s1", "e1", "c4"},
                         {"s1", "e1", "refused"}}),
       channelTab("t2", {{"s2", "e2", "c5"}})})};
  videoWall.refused = {"refused"};
  openWall("{a}");

  // Not running: nothing is subscribed.
  store->cacheTab("t1");
  EXPECT_TRUE(videoWall.calls.empty());

  slideshows.seconds = 60;
  store->onUpdateInterval(60);
  store->start();
  store->cacheTab("t1");
  // Six cells give three calls: c1, c4 and the refused one. Incomplete cells are skipped before
  // the service is asked, and the refusal leaves two live subscriptions.
  ASSERT_EQ(videoWall.calls.size(), 3u);
  for (const auto& call : videoWall.calls) {
    EXPECT_EQ(call.type, MultiSpaceVideoWallService::kPrimary);
    EXPECT_EQ(call.spaceId, "s1");
    EXPECT_EQ(call.edgeId, "e1");
  }
  EXPECT_EQ(videoWall.calls[0].channelId, "c1");
  EXPECT_EQ(videoWall.calls[1].channelId, "c4");
  EXPECT_EQ(videoWall.alive(), 2);
  store->cacheTab("t2");
  EXPECT_EQ(videoWall.alive(), 3);

  // Suspending keeps the cached channels, so a restart finds all three still held; stop() is what
  // lets them go.
  store->suspend();
  store->start();
  EXPECT_EQ(videoWall.alive(), 3);

  store->stop();
  EXPECT_EQ(videoWall.alive(), 0);

  // Leaving the wall while running stops and lets the channels go as well.
  store->start();
  store->cacheTab("t2");
  // One, not three: the stop above emptied the cache, and t1 has not been cached again.
  EXPECT_EQ(videoWall.alive(), 1);
  QSignalSpy wall(store.get(), &SlideshowStore::isWallModeChanged);
  store->closeWallMode();
  EXPECT_FALSE(store->running());
  EXPECT_EQ(videoWall.alive(), 0);
  ASSERT_EQ(wall.count(), 1);
  EXPECT_FALSE(wall.at(0).at(0).toBool());
}

TEST_F(SlideshowStoreTest, TheCacheIsDroppedPastSeventyChannels) {
  // The number of channels in the first tab, and how many are held once the second tab has been
  // cached.
  struct Case {
    int first;
    int expectedAfterSecond;
  };
  // The second tab adds one channel.
  for (const Case& c : {Case{70, 71}, Case{71, 1}}) {
    SCOPED_TRACE(c.first);
    // Forgets the previous row's subscriptions, which would otherwise remain in the list that
    // alive() walks.
    videoWall.handedOut.clear();
    // The second tab needs its own prefix: with the default one its channel would be c0 again,
    // share the subscription of the first tab and add nothing to the count.
    slideshows.slideshows = {
        slideshowOf("{a}", "A", {test::manyChannelsTab("big", c.first), test::manyChannelsTab("one", 1, "other")})};
    slideshows.seconds = 60;
    openWall("{a}");
    store->start();
    store->cacheTab("big");
    EXPECT_EQ(videoWall.alive(), c.first);
    store->cacheTab("one");
    EXPECT_EQ(videoWall.alive(), c.expectedAfterSecond);
  }
  // Not running, the check still applies.
  store->stop();
  store->start();
  store->cacheTab("big");
  store->suspend();
  // Uses the 71-channel tab left by the last row. The cache is past the limit and gets dropped,
  // and as the slideshow is suspended nothing is subscribed in its place, hence 0.
  store->cacheTab("one");
  EXPECT_EQ(videoWall.alive(), 0);
}

TEST_F(SlideshowStoreTest, DeleteSlideshowAsksTheServiceAndLeavesTheWall) {
  openWall("{b}");
  store->start();
  // The fake records the id but neither changes its list nor emits, so leaving the wall must come
  // from the store itself and not from a refresh.
  store->deleteSlideshow("{b}");
  EXPECT_EQ(slideshows.deleted, (std::vector<std::string>{"{b}"}));
  EXPECT_FALSE(store->isWallMode());
  EXPECT_FALSE(store->running());
  EXPECT_TRUE(store->isSlideshowMode());
}

TEST_F(SlideshowStoreTest, TheEditorBelongsToTheCurrentSlideshow) {
  make();
  QSignalSpy changed(store.get(), &SlideshowStore::configStoreChanged);
  store->enterSlideshowMode();
  store->selectSlideshow("{a}");
  // The editor is made on the first request, announced once and loaded once; asking again returns
  // the same object.
  auto* first = qobject_cast<test::RecordingConfigStore*>(store->getConfigStore());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(store->getConfigStore(), first);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(first->loads, 1);
  EXPECT_EQ(first->slideshow.name, "Alpha");
  // As a child of the store the editor is destroyed with it at the latest.
  EXPECT_EQ(first->parent(), store.get());

  QPointer<SlideshowConfigStore> old = first;
  store->selectSlideshow("{b}");
  auto* second = qobject_cast<test::RecordingConfigStore*>(store->getConfigStore());
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(old.isNull());
  EXPECT_EQ(second->slideshowId(), "{b}");
  EXPECT_EQ(changed.count(), 2);

  // The editor asks for a slideshow to be opened on the wall.
  Q_EMIT second->slideshowChanged("{a}");
  EXPECT_TRUE(store->isWallMode());
  EXPECT_EQ(store->getId(), "{a}");
  // Opening threw the editor away.
  EXPECT_EQ(editorsMade, 2);

  store->closeSlideshowMode();
  EXPECT_EQ(store->getConfigStore(), nullptr);
}

TEST_F(SlideshowStoreTest, AnEditorThatCannotBeMadeLeavesTheOldOneInPlace) {
  make();
  store->enterSlideshowMode();
  store->selectSlideshow("{a}");
  QPointer<SlideshowConfigStore> first = store->getConfigStore();
  ASSERT_TRUE(first);
  QSignalSpy changed(store.get(), &SlideshowStore::configStoreChanged);

  refuseEditors = true;
  store->selectSlideshow("{b}");
  // No exception reaches QML, and the editor of another slideshow is not handed out.
  EXPECT_EQ(store->getConfigStore(), nullptr);
  EXPECT_FALSE(first.isNull());
  EXPECT_EQ(changed.count(), 0);

  refuseEditors = false;
  // A refusal is not remembered: the next request tries the factory again, and only a successful
  // one replaces the old editor and announces the change.
  SlideshowConfigStore* second = store->getConfigStore();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(changed.count(), 1);

  // A tree without any editor factory.
  auto bare = std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp);
  AbstractStore bareRoot{bare};
  SlideshowMultispaceStoreImpl other(&slideshows, &tabs, &videoWall, &bareRoot);
  other.enterSlideshowMode();
  EXPECT_EQ(other.getConfigStore(), nullptr);
}

TEST_F(SlideshowStoreTest, QmlSeesTheInterfaceAndFollowsTheCurrentSlideshow) {
  make();
  QQmlEngine engine;
  // The engine does not take ownership of a context property; the store stays with the fixture and
  // outlives the engine, which is local to this test.
  engine.rootContext()->setContextProperty("slideshowStore", store.get());
  QQmlComponent component(&engine);
  component.setData(R"(
import QtQml
QtObject {
  property string className: slideshowStore.toString()
  property string shown: slideshowStore.id + "/" + slideshowStore.name
  property bool noEditor: slideshowStore.configStore === null
  property int rows: slideshowStore.slideshows.count
})",
                    QUrl());
  std::unique_ptr<QObject> object(component.create());
  ASSERT_TRUE(object) << component.errorString().toStdString();
  // The text of a QObject in QML is its class name followed by its address in brackets, so just
  // the start can be compared.
  EXPECT_TRUE(object->property("className").toString().startsWith("desktop::videowall::SlideshowStore("))
      << object->property("className").toString().toStdString();
  EXPECT_TRUE(object->property("noEditor").toBool());
  EXPECT_EQ(object->property("shown").toString(), "/");

  store->enterSlideshowMode();
  store->openSlideshow("{b}");
  EXPECT_EQ(object->property("shown").toString(), "{b}/Beta");
  // The id stays the same and the name alone changes, so the binding follows only if the refresh
  // notifies QML about the current slideshow again.
  slideshows.publish({slideshowOf("{b}", "Renamed")});
  EXPECT_EQ(object->property("shown").toString(), "{b}/Renamed");
}

}  // namespace
}  // namespace desktop::videowall
