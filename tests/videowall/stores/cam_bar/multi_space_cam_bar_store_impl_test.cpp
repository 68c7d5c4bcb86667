/*
 * Drives a MultiSpaceCamBarStoreImpl through its three states, a list of spaces, the channels of
 * one space and a search, and checks the resulting signals, child stores and log output. The
 * fixture registers factories in a StoreContext, so the tested object receives child stores the
 * tests can watch or emit from. A table covers the transitions, and the single tests after it
 * cover the space name, forwarded cells, drags and the delayed release of replaced stores. Order
 * matters inside a test: recording starts after the setup operations, and posted deletions run
 * when a test sends them or when the fixture ends.
 */
#include "videowall/stores/cam_bar/multi_space_cam_bar_store_impl.h"
#include "videowall/stores/cam_bar/spaces_cam_bar_store.h"
#include "videowall/stores/test_stores.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <QPointer>
#include <QSignalSpy>

namespace desktop::videowall {
namespace {

using State = CambarStateClass::CambarState;

// A channel store that records the id it was given.
class FakeChannelsStore : public ChannelsCamBarStore {
public:
  using ChannelsCamBarStore::ChannelsCamBarStore;

  QAbstractItemModel* getChannels() override { return nullptr; }
  bool isChannelsNotFound() override { return true; }
  QObject* subscribeToPreview(QString, QString) const override { return nullptr; }
  QObject* createPlayerStore(QString, QString) override { return nullptr; }
  void setDragCursor(bool) override {}
  void toggleZombies() override {}
  void setSectionState(QString, bool) override {}
  void collapseAllSections() override {}
  void expandAllSections() override {}
  void addSectionToGrid(QString) override {}
  QString spaceId() const override { return id; }
  void setSpaceId(QString value) override { id = value; }
  void setGroupingMode(GroupingMode) override {}
  GroupingMode groupingMode() const override { return GroupingMode::Rooms; }

  QString id;
};

// The factories must be registered before a test builds its store, because construction already
// asks for the first page. The destructor body runs before the members are destroyed, so the
// application object still exists when the pending deletions are sent.
class CamBarStoreTest : public ::testing::Test {
protected:
  CamBarStoreTest() {
    registerStoreFactory<ISpacesCamBarStore>(*context, [this](AbstractStore* parent) -> ISpacesCamBarStore* {
      auto* store = new SpacesCamBarStore(parent);
      // The store is also the context object of the connection, so the lambda, which writes into
      // this fixture, is disconnected when the store dies.
      QObject::connect(store, &SpacesCamBarStore::newDataRequested, store,
              [this](const SpacesCamBarStore::Pagination& p) { requests << p; });
      return store;
    });
    registerStoreFactory<SearchCamBarStore>(*context,
                                            [](AbstractStore* parent) { return new SearchCamBarStore(parent); });
    registerStoreFactory<ChannelsCamBarStore>(*context, [this](AbstractStore* parent) -> ChannelsCamBarStore* {
      auto* store = new FakeChannelsStore(parent);
      // The list holds QPointers, so an entry turns null when its store is deleted instead of
      // dangling; last() is the most recently made channel store.
      madeChannels << store;
      return store;
    });
  }

  // Stores the camera bar replaced are released with deleteLater; the program's event loop frees
  // them, here the end of the test does.
  ~CamBarStoreTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // Every signal of the store, in order, as "name argument".
  void record(MultiSpaceCamBarStore& store) {
    // The state is written as its number, which the transition table repeats: 0 is Spaces, 1 is
    // Channels and 2 is Search.
    QObject::connect(&store, &MultiSpaceCamBarStore::cambarStateChanged, &store,
            [this](State s) { events << QString("cambarStateChanged %1").arg(static_cast<int>(s)); });
    // A store argument is reduced to "store" or "null", since the table cannot know the address of
    // an object made during the test.
    QObject::connect(&store, &MultiSpaceCamBarStore::channelsStoreChanged, &store, [this](ChannelsCamBarStore* s) {
      events << QString("channelsStoreChanged ") + (s ? "store" : "null");
    });
    QObject::connect(&store, &MultiSpaceCamBarStore::searchStoreChanged, &store, [this](SearchCamBarStore* s) {
      events << QString("searchStoreChanged ") + (s ? "store" : "null");
    });
    QObject::connect(&store, &MultiSpaceCamBarStore::activeSpaceNameChanged, &store,
            [this](QString name) { events << "activeSpaceNameChanged " + name; });
  }

  // QCoreApplication refers to argc and argv for its whole life, so they are members declared
  // before it. Members are destroyed in reverse order, which ends root before the context, the
  // settings and the application it depends on.
  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  test::FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  test::RootStore root{context};
  QList<SpacesCamBarStore::Pagination> requests;
  QList<QPointer<FakeChannelsStore>> madeChannels;
  QStringList events;
};

TEST_F(CamBarStoreTest, ConstructionAsksForTheFirstPage) {
  MultiSpaceCamBarStoreImpl store(&root);
  ASSERT_EQ(requests.size(), 1);
  // Presence is checked apart from the value, because an unset token would read as an empty string
  // too.
  EXPECT_TRUE(requests[0].has_forward_inclusive_pagination_token());
  EXPECT_EQ(requests[0].forward_inclusive_pagination_token(), "");
  EXPECT_EQ(store.cambarState(), State::Spaces);
  EXPECT_NE(store.getSpacesCambarStore(), nullptr);
  EXPECT_EQ(store.getChannelsCambarStore(), nullptr);
  EXPECT_EQ(store.getSearchCambarStore(), nullptr);
}

// One row of the table. Operations are text in the form that apply parses. An empty log means that
// messages are not checked; otherwise some critical message must begin with it.
struct Transition {
  const char* name;
  QStringList before;  // operations that lead to the starting state
  QString operation;
  State expected;
  QStringList signalsInOrder;
  QString log;
};

class CamBarTransitionTest : public CamBarStoreTest, public ::testing::WithParamInterface<Transition> {
protected:
  // The argument is cut off by the length of the prefix: mid(10) of "openSpace s1" is "s1", and
  // mid(5) of "name Home" is "Home". The name and error operations emit from the last channel
  // store, so an openSpace must come before them. Text that matches no branch does nothing.
  void apply(MultiSpaceCamBarStoreImpl& store, const QString& operation) {
    if (operation == "openSpacesList") {
      store.openSpacesList();
    } else if (operation == "openSearch") {
      store.openSearch();
    } else if (operation.startsWith("openSpace ")) {
      store.openSpace(operation.mid(10));
    } else if (operation.startsWith("name ")) {
      Q_EMIT madeChannels.last()->spaceNameChanged(operation.mid(5));
    } else if (operation == "error") {
      Q_EMIT madeChannels.last()->errorOccurred();
    }
  }
};

TEST_P(CamBarTransitionTest, StateSignalsAndChildStores) {
  const Transition& t = GetParam();
  MultiSpaceCamBarStoreImpl store(&root);
  for (const QString& op : t.before) {
    apply(store, op);
  }
  // Needed for refused operations: with s1 open, "openSpace s2" must leave the id at s1.
  const QString spaceBefore = store.spaceId();
  // Connecting after the setup operations keeps their signals out of the compared list.
  record(store);
  test::QtMessageCapture messages;
  apply(store, t.operation);
  EXPECT_EQ(store.cambarState(), t.expected);
  EXPECT_EQ(events, t.signalsInOrder);
  if (!t.log.isEmpty()) {
    const auto& logged = messages.messages();
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const auto& m) {
      return m.type == QtCriticalMsg && m.text.startsWith(t.log);
    })) << t.log.toStdString();
  }
  // The invariant of every state.
  EXPECT_EQ(store.getChannelsCambarStore() != nullptr, t.expected == State::Channels);
  EXPECT_EQ(store.getSearchCambarStore() != nullptr, t.expected == State::Search);
  if (t.expected == State::Channels) {
    EXPECT_EQ(static_cast<FakeChannelsStore*>(store.getChannelsCambarStore())->id, store.spaceId());
    // An empty log marks an accepted openSpace, so the id is the text after the prefix; a log
    // marks a refusal, which must keep the earlier id.
    if (t.log.isEmpty()) {
      EXPECT_EQ(store.spaceId(), t.operation.mid(10));
    } else {
      EXPECT_EQ(store.spaceId(), spaceBefore);
    }
  } else {
    EXPECT_EQ(store.spaceId(), "");
    EXPECT_EQ(store.activeSpaceName(), "");
  }
}

// Child store signals come before cambarStateChanged, so a listener to the state finds the child
// stores already switched. Returning to the list reports null for both child stores, whichever was
// open. ChannelsError sets the name Home first and therefore also expects a name signal with an
// empty argument, while ChannelsOpenSpacesList has no name to clear and expects none.
INSTANTIATE_TEST_SUITE_P(
    Table, CamBarTransitionTest,
    ::testing::Values(
        Transition{"SpacesOpenSpace", {}, "openSpace s1", State::Channels,
                   {"channelsStoreChanged store", "cambarStateChanged 1"}, {}},
        Transition{"SpacesOpenSearch", {}, "openSearch", State::Search,
                   {"searchStoreChanged store", "cambarStateChanged 2"}, {}},
        Transition{"SpacesOpenSpacesList", {}, "openSpacesList", State::Spaces, {}, {}},
        Transition{"ChannelsOpenSpacesList", {"openSpace s1"}, "openSpacesList", State::Spaces,
                   {"channelsStoreChanged null", "searchStoreChanged null",
                    "cambarStateChanged 0"},
                   {}},
        Transition{"ChannelsError", {"openSpace s1", "name Home"}, "error", State::Spaces,
                   {"activeSpaceNameChanged ", "channelsStoreChanged null", "searchStoreChanged null",
                    "cambarStateChanged 0"},
                   {}},
        Transition{"ChannelsOpenSpace", {"openSpace s1"}, "openSpace s2", State::Channels, {},
                   "Cannot open space from another space:"},
        Transition{"ChannelsOpenSearch", {"openSpace s1"}, "openSearch", State::Channels, {},
                   "Cannot open search from state: Channels"},
        Transition{"SearchOpenSpace", {"openSearch"}, "openSpace s2", State::Channels,
                   {"searchStoreChanged null", "channelsStoreChanged store", "cambarStateChanged 1"}, {}},
        Transition{"SearchOpenSpacesList", {"openSearch"}, "openSpacesList", State::Spaces,
                   {"channelsStoreChanged null", "searchStoreChanged null", "cambarStateChanged 0"}, {}},
        Transition{"SearchOpenSearch", {"openSearch"}, "openSearch", State::Search, {},
                   "Cannot open search from state: Search"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CamBarStoreTest, ActiveSpaceNameFollowsTheChannelStore) {
  MultiSpaceCamBarStoreImpl store(&root);
  store.openSpace("s1");
  EXPECT_EQ(store.activeSpaceName(), "");
  QSignalSpy named(&store, &MultiSpaceCamBarStore::activeSpaceNameChanged);
  Q_EMIT madeChannels.last()->spaceNameChanged("Home");
  // The second "Home" equals the name already held and gives no further signal, which keeps the
  // count at 1.
  Q_EMIT madeChannels.last()->spaceNameChanged("Home");
  EXPECT_EQ(store.activeSpaceName(), "Home");
  EXPECT_EQ(named.count(), 1);
  store.openSpacesList();
  EXPECT_EQ(store.activeSpaceName(), "");
}

TEST_F(CamBarStoreTest, SectionCellsAreForwardedUnchanged) {
  MultiSpaceCamBarStoreImpl store(&root);
  store.openSpace("s1");
  QSignalSpy loaded(&store, &MultiSpaceCamBarStore::cellsLoaded);
  // e2 stands before e1 so that any sorting on the way would show in the comparison.
  const QList<VideoWallCell> cells{{"e2", "c2", "s1"}, {"e1", "c1", "s1"}};
  Q_EMIT madeChannels.last()->addSectionToWallRequested(cells);
  ASSERT_EQ(loaded.count(), 1);
  EXPECT_EQ(loaded[0][0].value<QList<VideoWallCell>>(), cells);
}

TEST_F(CamBarStoreTest, AChannelStoreThatFailsStaysAliveUntilTheEventLoop) {
  MultiSpaceCamBarStoreImpl store(&root);
  store.openSpace("s1");
  QPointer<FakeChannelsStore> failing = madeChannels.last();
  // Another receiver of the same emission still finds the store.
  bool aliveInEmission = false;
  // Direct connections run in the order they were made, so a handler attached during openSpace has
  // already run when this lambda looks at the pointer.
  QObject::connect(failing, &ChannelsCamBarStore::errorOccurred, &root, [&] { aliveInEmission = !failing.isNull(); });
  Q_EMIT failing->errorOccurred();
  EXPECT_TRUE(aliveInEmission);
  EXPECT_FALSE(failing.isNull());
  // The store has left the object tree although it still lives, so the posted deletion is what
  // frees it.
  EXPECT_EQ(failing->parent(), nullptr);
  EXPECT_EQ(store.cambarState(), State::Spaces);
  // Deferred deletes are sent by event type, because processEvents leaves them queued.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(failing.isNull());
}

TEST_F(CamBarStoreTest, ALeftSearchStoreIsReleasedLater) {
  MultiSpaceCamBarStoreImpl store(&root);
  store.openSearch();
  QPointer<SearchCamBarStore> search = store.getSearchCambarStore();
  store.openSpace("s1");
  EXPECT_FALSE(search.isNull());
  EXPECT_EQ(store.getSearchCambarStore(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(search.isNull());
}

TEST_F(CamBarStoreTest, DragsOfAWholeSpace) {
  MultiSpaceCamBarStoreImpl store(&root);
  QSignalSpy started(&store, &MultiSpaceCamBarStore::dragStarted);
  QSignalSpy finished(&store, &MultiSpaceCamBarStore::dragFinished);
  store.startDrag("s9");
  store.drop(Qt::CopyAction);
  store.drop(Qt::MoveAction);
  store.drop(Qt::IgnoreAction);
  ASSERT_EQ(started.count(), 1);
  EXPECT_EQ(started[0][0], "s9");
  ASSERT_EQ(finished.count(), 3);
  // A move alone reports true; a copy and an ignored drop both report false.
  EXPECT_EQ(finished[0][0], false);
  EXPECT_EQ(finished[1][0], true);
  EXPECT_EQ(finished[2][0], false);
}

}  // namespace
}  // namespace desktop::videowall
