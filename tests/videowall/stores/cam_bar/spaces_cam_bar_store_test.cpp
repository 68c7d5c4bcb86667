/*
 * Tests the paged list of spaces, the search store that delays requests while the user types, and
 * the prefetcher that collects the channels of a space. The list tests play both sides of the
 * paging: scrolling makes the store emit newDataRequested with a token, and updateSpaceItems hands
 * back a page with its limit and direction. The search tests build their spaces store through a
 * registered factory and record the phrase at each request. The prefetcher tests deliver snapshots
 * through a fake service that shows which subscriptions are still held.
 */
#include "videowall/stores/cam_bar/search_cam_bar_store.h"
#include "videowall/stores/cam_bar/space_channels_prefetcher_impl.h"
#include "videowall/stores/cam_bar/spaces_cam_bar_store.h"
#include "videowall/stores/cam_bar_fakes.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"

#include <gtest/gtest.h>

#include <memory>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

namespace desktop::videowall {
namespace {

using Pagination = SpacesCamBarStore::Pagination;
using orvo::desktop::SpacesCambarModel;

class SpacesRoot : public AbstractStore {
public:
  using AbstractStore::AbstractStore;
};

// The texts derive from the number: 1 gives the id "space1", the name "Space 1" and the token
// "tokenspace1". Of the hub statuses used here, 0 and 1 count as online and 2 as offline.
CambarSpace space(int n, int32_t hubStatus = 1) {
  const QString id = QString("space%1").arg(n);
  return {id, "Space " + QString::number(n), "hub" + QString::number(n), "icon" + id, "preview" + id, "token" + id,
          hubStatus};
}

// The second argument is a count, not an end: spaces(47, 91) gives spaces 47 to 137.
std::vector<CambarSpace> spaces(int first, int count) {
  std::vector<CambarSpace> result;
  for (int n = first; n < first + count; ++n) {
    result.push_back(space(n));
  }
  return result;
}

// Must stay in step with the token that space builds; it returns std::string because the request's
// token fields hold that type.
std::string tokenOf(int n) {
  return "tokenspace" + std::to_string(n);
}

class SpacesTest : public ::testing::Test {
protected:
  SpacesTest() {
    QObject::connect(&store, &SpacesCamBarStore::newDataRequested, &store, [this](const Pagination& p) { requests << p; });
  }

  // The view creates rows from..to one by one.
  void scroll(int from, int to) {
    // Both ends are included and the direction follows from their order, so scroll(28, 0) counts
    // down. The store tells the direction of scrolling from successive rows, so the rows have to
    // be reported one at a time.
    for (int row = from; from <= to ? row <= to : row >= to; row += from <= to ? 1 : -1) {
      store.lastCreatedItem(row);
    }
  }

  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  test::FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  SpacesRoot root{context};
  SpacesCamBarStore store{&root};
  // Declared after the store because it attaches to the store's model; a broken rule in the
  // model's signals then ends the run at once.
  QAbstractItemModelTester tester{store.getSpacesModel(), QAbstractItemModelTester::FailureReportingMode::Fatal};
  QList<Pagination> requests;
};

TEST_F(SpacesTest, RolesOfARow) {
  store.updateSpaceItems({space(1, 0), space(2, 2)}, 91, true);
  QAbstractListModel* model = store.getSpacesModel();
  const QHash<int, QByteArray> roles = model->roleNames();
  // Qt::UserRole is 256, so the model's own roles start at 257 and end at 263; 264 below is the
  // first one it does not know.
  EXPECT_EQ(roles.value(257), "spaceId");
  EXPECT_EQ(roles.value(263), "paginationToken");
  EXPECT_EQ(model->data(model->index(0), 257), "space1");
  EXPECT_EQ(model->data(model->index(0), 258), "Space 1");
  EXPECT_EQ(model->data(model->index(0), 259), "iconspace1");
  EXPECT_EQ(model->data(model->index(0), 260), "previewspace1");
  EXPECT_EQ(model->data(model->index(0), 261), "hub1");
  EXPECT_EQ(model->data(model->index(0), 262), true);  // unknown hub status counts as online
  EXPECT_EQ(model->data(model->index(1), 262), false);
  EXPECT_EQ(model->data(model->index(0), 263), "tokenspace1");
  test::QtMessageCapture messages;
  EXPECT_FALSE(model->data(model->index(0), 264).isValid());
  auto* own = static_cast<SpacesCambarModel*>(model);
  // The model has two rows, so index(5, 0) yields an invalid index, for which data must return
  // nothing.
  EXPECT_FALSE(own->data(own->index(5, 0), 257).isValid());
  int count = -1;
  // Calling by name proves that rowCount can be invoked through the meta-object system without a
  // parent argument, which is how QML reaches it.
  QMetaObject::invokeMethod(own, "rowCount", Q_RETURN_ARG(int, count));
  EXPECT_EQ(count, 2);
}

TEST_F(SpacesTest, UpdatesMoveInsertAndRemoveOnlyWhatChanged) {
  auto* model = static_cast<SpacesCambarModel*>(store.getSpacesModel());
  store.updateSpaceItems(spaces(0, 5), 91, true);
  QList<QPersistentModelIndex> kept;
  for (int r = 0; r < 5; ++r) {
    kept << QPersistentModelIndex(model->index(r));
  }
  QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
  QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
  QSignalSpy counted(model, &SpacesCambarModel::rowCountChanged);
  store.updateSpaceItems(spaces(0, 5), 91, true);
  // Rows that stay are reported as changed even when their content is equal, one signal for each
  // of the five. rowCountChanged also comes without a change in the count.
  EXPECT_EQ(changed.count(), 5);
  EXPECT_EQ(inserted.count() + removed.count() + moved.count(), 0);
  ASSERT_EQ(counted.count(), 1);
  EXPECT_EQ(counted[0][0], 5);
  // Space 3 moves to the front, space 1 goes, space 9 comes.
  store.updateSpaceItems({space(3), space(0), space(2), space(9), space(4)}, 91, true);
  EXPECT_EQ(moved.count(), 1);
  EXPECT_EQ(removed.count(), 1);
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(kept[3].row(), 0);
  EXPECT_EQ(kept[0].row(), 1);
  EXPECT_FALSE(kept[1].isValid());
  EXPECT_EQ(kept[4].row(), 4);
  // A repeated id is kept once.
  store.updateSpaceItems({space(7), space(7), space(8)}, 91, true);
  EXPECT_EQ(store.size(), 2);
  test::QtMessageCapture messages;
  // The arguments are the first and last row, both included. The first call has its end before its
  // start, and the second ends at row 2 while the last row is 1; both must leave the list alone
  // and log a message.
  model->removeItems(1, 0);
  model->removeItems(0, 2);
  EXPECT_EQ(store.size(), 2);
  ASSERT_EQ(messages.messages().size(), 2u);
  EXPECT_EQ(messages.messages()[0].text, "Invalid index");
}

TEST_F(SpacesTest, FirstAnswersSetTheEnds) {
  // An empty token asks for the first page forward, while a real one, as at the end of this test,
  // asks for the neighborhood of that token.
  store.loadSpaces("");
  ASSERT_EQ(requests.size(), 1);
  EXPECT_TRUE(requests[0].has_forward_inclusive_pagination_token());
  EXPECT_TRUE(store.isLoading());
  // A short first page: nothing more in either direction.
  store.updateSpaceItems(spaces(0, 30), 91, true);
  EXPECT_FALSE(store.isLoading());
  EXPECT_FALSE(store.canFetchMoreForward());
  scroll(0, 29);
  scroll(28, 0);
  EXPECT_EQ(requests.size(), 1);
  store.loadSpaces("tok");
  EXPECT_EQ(requests.last().neighborhood_pagination_token(), "tok");
}

TEST_F(SpacesTest, ForwardTriggerAndAnchors) {
  store.loadSpaces("");
  store.updateSpaceItems(spaces(0, 100), 91, true);
  // Full first page: forward open, backward closed (the list was empty).
  scroll(0, 3);
  scroll(85, 87);  // a jump records row 85 without fetching
  EXPECT_EQ(requests.size(), 1);
  // With 100 rows, row 87 asks for nothing and row 88, twelve before the end, does.
  store.lastCreatedItem(88);
  ASSERT_EQ(requests.size(), 2);
  // The anchor is row 47, so rows 47 to 99, 53 of them, come back with the answer and the visible
  // part of the list survives.
  EXPECT_EQ(requests[1].forward_inclusive_pagination_token(), tokenOf(47));
  // While the request is out nothing else is asked.
  scroll(89, 99);
  EXPECT_EQ(requests.size(), 2);
  // The answer keeps spaces 47..99 and adds the next ones.
  store.updateSpaceItems(spaces(47, 91), 91, true);
  EXPECT_EQ(store.size(), 91);
  // Scrolling back to the top asks backward, anchored on row 52.
  scroll(40, 12);
  ASSERT_EQ(requests.size(), 3);
  // The list now starts at space 47, so row 52 is space 99. That mirrors the forward case: rows 0
  // to 52 are again 53 rows to keep.
  EXPECT_EQ(requests[2].backward_inclusive_pagination_token(), tokenOf(47 + 52));
  // The answer holds spaces 9 to 99 and so ends with the anchor.
  store.updateSpaceItems(spaces(9, 91), 91, false);
  EXPECT_EQ(store.size(), 91);
  EXPECT_EQ(store.getSpacesModel()->data(store.getSpacesModel()->index(0), 257), "space9");
}

TEST_F(SpacesTest, AnchorsOfSmallLists) {
  store.updateSpaceItems(spaces(0, 40), 40, false);  // backward answer: neither end closed
  store.lastCreatedItem(30);
  store.lastCreatedItem(31);
  // The explicit fetch adds nothing to the scroll calls: one request comes out of the three calls
  // together.
  store.fetchMoreForward();
  ASSERT_EQ(requests.size(), 1);
  // With 40 rows there are fewer than the 53 to keep, so the forward anchor is held at row 0.
  EXPECT_EQ(requests[0].forward_inclusive_pagination_token(), tokenOf(0));
  store.updateSpaceItems(spaces(0, 10), 10, false);
  store.lastCreatedItem(9);
  store.lastCreatedItem(8);
  ASSERT_EQ(requests.size(), 2);
  // Row 52 does not exist among ten rows, so the backward anchor is the last one, row 9.
  EXPECT_EQ(requests[1].backward_inclusive_pagination_token(), tokenOf(9));
}

TEST_F(SpacesTest, SearchPhraseEmptiesAndAsksForTheFirstPage) {
  store.updateSpaceItems(spaces(0, 10), 91, true);
  // The old results go at once, before an answer arrives, and the request starts over with an
  // empty token.
  store.setSearchPhrase("lake");
  EXPECT_EQ(store.size(), 0);
  EXPECT_EQ(store.getSearchPhrase(), "lake");
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0].forward_inclusive_pagination_token(), "");
  store.updateSpaceItems(spaces(0, 10), 91, true);
  // Unlike setSearchPhrase, this clears the list and the phrase without asking for anything.
  store.clearItems();
  EXPECT_EQ(store.size(), 0);
  EXPECT_EQ(store.getSearchPhrase(), "");
  EXPECT_EQ(requests.size(), 1);
  // A write of the property only sets it.
  store.setProperty("searchPhrase", "sea");
  EXPECT_EQ(store.getSearchPhrase(), "sea");
  EXPECT_EQ(requests.size(), 1);
}

TEST_F(SpacesTest, AFailureAnswerClosesTheForwardEnd) {
  store.updateSpaceItems(spaces(0, 91), 91, true);
  store.setIsLoading(true);
  // An empty answer is shorter than its limit, so it ends the loading and closes the forward end
  // like any short page.
  store.updateSpaceItems({}, 91, true);
  EXPECT_EQ(store.size(), 0);
  EXPECT_FALSE(store.isLoading());
  // The list was not empty before: the backward end stays open.
  EXPECT_TRUE(store.canFetchMoreBackward());
  // Even with the backward end open, an empty list has no row to anchor a request on, so none is
  // sent.
  store.lastCreatedItem(0);
  EXPECT_TRUE(requests.isEmpty());
}

class SearchTest : public ::testing::Test {
protected:
  SearchTest() {
    registerStoreFactory<ISpacesCamBarStore>(*context, [this](AbstractStore* parent) -> ISpacesCamBarStore* {
      auto* made = new SpacesCamBarStore(parent);
      // The phrase is read at the moment of the request, which shows that the search store set it
      // before the page was asked for.
      QObject::connect(made, &SpacesCamBarStore::newDataRequested, made, [this, made](const Pagination&) {
        requests << made->getSearchPhrase();
      });
      return made;
    });
  }

  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  test::FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  SpacesRoot root{context};
  QStringList requests;
};

TEST_F(SearchTest, ThreeLettersGiveOneRequestAfterTheLast) {
  SearchCamBarStore search(&root);
  EXPECT_NE(search.spacesStore(), nullptr);
  EXPECT_TRUE(requests.isEmpty());
  search.setSearchPhrase("l");
  // The waits are shorter than the 300 ms pause, so a new letter arrives before the request for
  // the previous phrase is due.
  QTest::qWait(100);
  search.setSearchPhrase("la");
  QTest::qWait(100);
  search.setSearchPhrase("lak");
  QElapsedTimer sinceLastLetter;
  sinceLastLetter.start();
  // By twice the pause after the last letter the request has gone: the event loop runs due timers
  // in the order of their deadlines, however late a busy machine runs them.
  qsizetype requestsAtTwiceThePause = -1;
  QTimer::singleShot(2 * 300, &search, [&] { requestsAtTwiceThePause = requests.size(); });
  // Nothing before the pause (300 ms) after the last letter has passed, then the whole phrase once.
  // A coarse timer may end up to 5 % early; a busy machine only makes it late.
  QTRY_COMPARE_WITH_TIMEOUT(requests.size(), 1, 5000);
  // The bound is 300 ms less 5 %, which is 285, less another 20 ms of tolerance, so anything from
  // 265 ms passes.
  EXPECT_GE(sinceLastLetter.elapsed(), 300 * 95 / 100 - 20);
  QTRY_VERIFY_WITH_TIMEOUT(requestsAtTwiceThePause >= 0, 5000);
  EXPECT_EQ(requestsAtTwiceThePause, 1);
  // A further wait longer than the pause would reveal a second, late request.
  QTest::qWait(400);
  EXPECT_EQ(requests, QStringList{"lak"});
  // Down to empty: the results go without a request.
  static_cast<SpacesCamBarStore*>(search.spacesStore())->updateSpaceItems(spaces(0, 3), 91, true);
  search.setSearchPhrase("");
  QTRY_COMPARE_WITH_TIMEOUT(search.spacesStore()->size(), 0, 2000);
  EXPECT_EQ(requests.size(), 1);
}

TEST_F(SearchTest, UpdateStateReplacesTheSpacesStoreLater) {
  SearchCamBarStore search(&root);
  QSignalSpy state(&search, &SearchCamBarStore::searchCambarStateChanged);
  // The store starts in Spaces, so setting that state again emits no signal.
  search.updateState(SearchCambarStateClass::SearchCambarState::Spaces);
  EXPECT_EQ(state.count(), 0);
  search.setSearchPhrase("x");
  // The pointer is taken before the state change, since spacesStore() returns null afterwards and
  // the old object could not be watched any more.
  QPointer<ISpacesCamBarStore> first = search.spacesStore();
  search.updateState(SearchCambarStateClass::SearchCambarState::Channels);
  EXPECT_EQ(search.spacesStore(), nullptr);
  EXPECT_EQ(search.searchPhrase(), "");
  EXPECT_EQ(state.count(), 1);
  // Still there for a handler that may be running in it; gone once the event loop is back.
  EXPECT_FALSE(first.isNull());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  search.updateState(SearchCambarStateClass::SearchCambarState::Spaces);
  EXPECT_NE(search.spacesStore(), nullptr);
}

TEST_F(SearchTest, AQmlBindingFollowsTheSpacesStoreThatUpdateStatePuts) {
  SearchCamBarStore search(&root);
  QQmlEngine engine;
  // The context property has to exist before create(), because the binding is evaluated while the
  // object is built.
  engine.rootContext()->setContextProperty("search", &search);
  QQmlComponent component(&engine);
  component.setData("import QtQml\nQtObject { property QtObject bound: search.spacesStore }", QUrl());
  // create() passes ownership to the caller. The pointer is declared after the engine, so the
  // object is destroyed while its engine still exists.
  std::unique_ptr<QObject> view(component.create());
  ASSERT_NE(view, nullptr) << component.errorString().toStdString();
  const auto bound = [&] { return view->property("bound").value<QObject*>(); };
  EXPECT_EQ(bound(), search.spacesStore());
  // The QML property would also turn null when the old store is deleted. Checking before the
  // deferred delete is sent proves that a change signal updated the binding.
  search.updateState(SearchCambarStateClass::SearchCambarState::Channels);
  // The old store is only released yet, not deleted: the binding must have let go by itself.
  EXPECT_EQ(bound(), nullptr);
  search.updateState(SearchCambarStateClass::SearchCambarState::Spaces);
  ASSERT_NE(search.spacesStore(), nullptr);
  EXPECT_EQ(bound(), search.spacesStore());
}

// Channel c1 of the recorder has camera A as primary source, so the camera supplies that cell and
// the recorder does not. Channel c2 is its own source. The camera's channel lists the recorder's
// source first, so a search has to look past it to the primary one. Expected are the cells nvr/c2
// and camA/ch0, although the camera's edge is offline.
Cambar prefetchFixture() {
  Cambar cambar;
  Cambar::VideoEdge recorder{"nvr", "Recorder", {}, false, std::nullopt, Cambar::Online};
  Cambar::Channel viaRecorder{"c1", "", "", "A", false, false, false, {{"camA", "ch0", {}, {}, Cambar::Primary, 0}}};
  Cambar::Channel own{"c2", "", "", "B", true, true, false, {{"nvr", "c2", {}, {}, Cambar::Primary, 0}}};
  recorder.channels = {viaRecorder, own};
  Cambar::VideoEdge camera{"camA", "A", {}, true, std::nullopt, Cambar::Offline};
  Cambar::Channel cameraChannel{"ch0", "", "", "A", false, false, false,
                                {{"nvr", "c1", {}, {}, Cambar::Nvr, 0}, {"camA", "ch0", {}, {}, Cambar::Primary, 0}}};
  Cambar::Channel zombie{"z", "", "", "Z", true, true, true, {{"camA", "z", {}, {}, Cambar::Primary, 0}}};
  camera.channels = {cameraChannel, zombie};
  cambar.videoEdges = {recorder, camera};
  return cambar;
}

TEST(SpaceChannelsPrefetcher, EmitsAtOnceForALoadedSpaceAndNeverForADroppedOne) {
  test::FakeStreamCambarService service;
  // Holding this subscription keeps s1 alive in the fake service for the rest of the test, apart
  // from what the prefetcher holds.
  auto open = service.subscribe("s1");  // the space is open in a camera bar, already loaded
  service.live("s1")->deliver(prefetchFixture());
  SpaceChannelsPrefetcherImpl prefetcher(&service);
  QSignalSpy prefetched(&prefetcher, &SpaceChannelsPrefetcher::channelsPrefetched);
  prefetcher.requestChannels("s1");
  // No event loop runs in between, so the signal must have come from within requestChannels
  // itself.
  ASSERT_EQ(prefetched.count(), 1);
  EXPECT_EQ(prefetched[0][0].value<QList<VideoWallCell>>(),
            (QList<VideoWallCell>{{"nvr", "c2", "s1"}, {"camA", "ch0", "s1"}}));
  // A second space while the first still loads: nothing of the first arrives afterwards.
  prefetcher.requestChannels("s2");
  test::FakeCamBarSubscription* second = service.live("s2");
  ASSERT_NE(second, nullptr);
  prefetcher.requestChannels("s3");
  // A new request gives up the subscription of the one before it, so the service has no live one
  // for s2 left.
  EXPECT_EQ(service.live("s2"), nullptr);
  // s1 can still receive data through the subscription held above, but the prefetcher must no
  // longer listen to it.
  service.live("s1")->deliver(prefetchFixture());
  EXPECT_EQ(prefetched.count(), 1);
  service.live("s3")->deliver(prefetchFixture());
  ASSERT_EQ(prefetched.count(), 2);
  EXPECT_EQ(prefetched[1][0].value<QList<VideoWallCell>>()[0].spaceId, "s3");
  prefetcher.clear();
  EXPECT_EQ(service.live("s3"), nullptr);
}

TEST(SpaceChannelsPrefetcher, OnlyZombiesOrForeignSourcesGiveNothing) {
  test::FakeStreamCambarService service;
  SpaceChannelsPrefetcherImpl prefetcher(&service);
  QSignalSpy prefetched(&prefetcher, &SpaceChannelsPrefetcher::channelsPrefetched);
  prefetcher.requestChannels("s1");
  // The space is not loaded yet, so there is nothing to report, not even an empty list.
  EXPECT_EQ(prefetched.count(), 0);
  Cambar cambar = prefetchFixture();
  // This leaves the recorder with c1, whose primary source lies on another edge, and the next line
  // leaves the camera with its zombie.
  cambar.videoEdges[0].channels.pop_back();
  cambar.videoEdges[1].channels.erase(cambar.videoEdges[1].channels.begin());
  service.live("s1")->deliver(cambar);
  // The signal still comes, with an empty list, so a receiver can tell that the request is
  // finished.
  ASSERT_EQ(prefetched.count(), 1);
  EXPECT_TRUE(prefetched[0][0].value<QList<VideoWallCell>>().isEmpty());
}

}  // namespace
}  // namespace desktop::videowall
