/*
 * Checks WindowStore, the store behind one video wall window, from two sides: its static
 * createTab, which lays out a grid from a map, and a live window over a tabs service and recording
 * child stores. A test signs a user in on the saved tabs, opens the window, then acts through the
 * window, the service or a child store's signals. It reads the outcome from the window's tab list
 * and from what the fakes recorded. The child stores come from factories that run while the window
 * is being built, so settings such as the number of spaces must be in place before open().
 */
#include "../saved_tabs.h"
#include "../window_store_fakes.h"
#include "window_stores_fixture.h"

#include "videowall/stores/wall/search_layout_store_impl.h"
#include "videowall/stores/wall/toolbar_store.h"
#include "videowall/stores/wall/window_store.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QRegularExpression>
#include <QSignalSpy>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using orvo::desktop::videowall::v1::types::Tab;
using test::savedTab;

// Ids in row order, so that comparing with a list checks the order of the tabs as well as which
// ones are there.
QStringList ids(QAbstractListModel* model) {
  return test::column(model, "id");
}

// The spans of 5 cannot fit the 2 x 2 grids that take these maps. If createTab read them, the cell
// counts and spans expected below would come out wrong.
QVariantMap cellMap(const QString& space, const QString& edge, const QString& channel) {
  return {{"spaceID", space}, {"videoEdgeID", edge}, {"channelGUID", channel}, {"rowSpan", 5}, {"columnSpan", 5}};
}

// Holds one user's tabs and one window over them. The pointers to the fakes stay null until the
// window's constructor runs the factories, and the window is the parent of what they make, so a
// test must not use them after the window is gone.
class WindowStoreTest : public test::WindowStoresTest {
protected:
  // Only registers the factories. Each lambda captures this and reads the members when it is
  // called, which is how a test can still change spaces or spacesLoading after this constructor
  // has run. Opening another window makes new fakes and repoints the members to them.
  WindowStoreTest() {
    context->registerFactory<ITabStore>([this](AbstractStore* parent) -> ITabStore* {
      tabStore = new test::RecordingTabStore(parent);
      return tabStore;
    });
    context->registerFactory<SlideshowStore>([this](AbstractStore* parent) -> SlideshowStore* {
      slideshow = new test::FakeSlideshowStore(parent);
      return slideshow;
    });
    context->registerFactory<MultiSpaceCamBarStore>([this](AbstractStore* parent) -> MultiSpaceCamBarStore* {
      camBar = new test::FakeCamBarStore(parent);
      // The fake takes its spaces before the window gets the store, so the window's first look at
      // them already sees the state that the test asked for.
      camBar->spacesStore->spaces = spaces;
      camBar->spacesStore->setIsLoading(spacesLoading);
      return camBar;
    });
    // The toolbar store and the search layout store are the real ones, so tests that use them
    // cover their work with the window too. Only their service side comes from the saved tabs.
    context->registerFactory<IToolbarStore>(
        [this](AbstractStore* parent) -> IToolbarStore* { return new ToolbarStore(&tabs.ipc, parent); });
    context->registerFactory<SearchLayoutStore>(
        [this](AbstractStore* parent) -> SearchLayoutStore* { return new SearchLayoutStoreImpl(tabs.service, parent); });
  }

  // Does not sign anyone in: tabs signed in before this call are there when the window is built,
  // those signed in later reach it as a change. The initial ids name the tab and the space to
  // start with.
  void open(std::optional<std::string> initialTabId = std::nullopt,
            std::optional<std::string> initialSpaceId = std::nullopt) {
    window = std::make_unique<WindowStore>(context, "w1", "u1_", tabs.service, nullptr, std::move(initialTabId),
                                           std::move(initialSpaceId));
    // In Fatal mode the tester aborts the run as soon as the tab list breaks the item model
    // contract, for example with a wrong row range in an insert or remove. Every test that opens a
    // window this way therefore checks the model's signals too.
    tester = std::make_unique<QAbstractItemModelTester>(window->tabs(),
                                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
  }

  // Wall of three tabs a, b, c; spaces known.
  void openThree(std::optional<std::string> initialTabId = std::nullopt) {
    tabs.signIn({savedTab("a", "Alpha"), savedTab("b", "Beta"), savedTab("c", "Gamma")});
    open(std::move(initialTabId));
  }

  // Empty when no tab is selected, because the tab data is then an empty map.
  QString selectedId() const { return window->getTabData().value("id").toString(); }

  // A tab dragged to another place, as the wall's tab bar does: it moves the row, then reports the move.
  void moveRow(int from, int to) {
    // Goes through the meta-object, as the list's move is called by name. The row has already
    // moved when moveTab runs, so the window has to work out the stored order from the list as it
    // then stands. A failed assertion here leaves only this helper, not the calling test.
    ASSERT_TRUE(QMetaObject::invokeMethod(window->tabs(), "move", Q_ARG(int, from), Q_ARG(int, to), Q_ARG(int, 1)));
    window->moveTab(from, to);
  }

  // Declared before the window, which is given a reference to the service in it: members are
  // destroyed in reverse order, so the window goes first.
  test::SavedTabs tabs;
  int spaces = 1;
  bool spacesLoading = false;
  test::RecordingTabStore* tabStore = nullptr;
  test::FakeSlideshowStore* slideshow = nullptr;
  test::FakeCamBarStore* camBar = nullptr;
  std::unique_ptr<WindowStore> window;
  // Declared after the window so that it is destroyed before the model it watches.
  std::unique_ptr<QAbstractItemModelTester> tester;
};

// Each case compares the number of cells, their spans and how many carry a channel. The layout
// rule is that slots are walked in order, a big cell takes up the slots it covers, and every slot
// still free gets a cell of span 1.
TEST(WindowStoreCreateTab, FillsTheGridInOrder) {
  struct Case {
    const char* name;
    QVariantMap data;
    int cells;
    std::vector<int> spans;  // per cell; empty: all 1
    int channels;            // cells that carry a channel, from the front
  };
  const QVariantList three{cellMap("s", "e", "c1"), cellMap("s", "e", "c2"), cellMap("s", "e", "c3")};
  QVariantList six = three;
  six << cellMap("s", "e", "c4") << cellMap("s", "e", "c5") << cellMap("s", "e", "c6");
  // In a 4 x 4 grid the 2 x 2 cell covers 4 of the 16 slots, which leaves 12 single cells and the
  // big one: 13. Area 5 is the second slot of the second row. The five slots before it are single
  // cells, so the big cell is the sixth, at index 5.
  std::vector<int> sixthBig(13, 1);
  sixthBig[5] = 2;
  // The cell maps never change the size of the grid: three maps in four slots leave one empty
  // cell, and of six maps the last two are dropped. Without rows or columns there are no cells at
  // all. A span of 0 or -3 counts as 1; taken as it is, it would not move the walk forward.
  const Case cases[] = {
      {"4x4 with a 2x2 cell at area 5", {{"rows", 4}, {"columns", 4}, {"bigCells", QVariantMap{{"5", 2}}}}, 13,
       sixthBig, 0},
      {"2x2 with three cell maps", {{"rows", 2}, {"columns", 2}, {"cells", three}}, 4, {}, 3},
      {"2x2 with six cell maps", {{"rows", 2}, {"columns", 2}, {"cells", six}}, 4, {}, 4},
      {"rows 0", {{"rows", 0}, {"columns", 3}, {"cells", three}}, 0, {}, 0},
      {"columns 0", {{"rows", 3}, {"columns", 0}}, 0, {}, 0},
      {"a span of 0 still ends", {{"rows", 2}, {"columns", 2}, {"bigCells", QVariantMap{{"0", 0}}}}, 4, {}, 0},
      {"a negative span still ends", {{"rows", 2}, {"columns", 2}, {"bigCells", QVariantMap{{"1", -3}}}}, 4, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Tab tab = WindowStore::createTab(c.data);
    // Must stop the test on a mismatch, since the loop below indexes the expected spans by cell.
    ASSERT_EQ(tab.cells_size(), c.cells);
    for (int i = 0; i < tab.cells_size(); ++i) {
      const int span = c.spans.empty() ? 1 : c.spans[static_cast<size_t>(i)];
      EXPECT_EQ(tab.cells(i).row_span(), span) << i;
      EXPECT_EQ(tab.cells(i).column_span(), span) << i;
      EXPECT_EQ(tab.cells(i).id(), "");
      // Ties the two together: the first c.channels cells have a channel and the rest have none.
      // With three maps in four cells, cells 0 to 2 are filled and cell 3 is empty.
      EXPECT_EQ(tab.cells(i).channel_guid().empty(), i >= c.channels) << i;
    }
  }
  // The channels land in order with their ids; the cell maps' own spans are not read.
  const Tab three3 = WindowStore::createTab({{"rows", 2}, {"columns", 2}, {"cells", three}});
  EXPECT_EQ(three3.cells(2).channel_guid(), "c3");
  EXPECT_EQ(three3.cells(2).video_edge_id(), "e");
  EXPECT_EQ(three3.cells(2).space_id(), "s");
  EXPECT_EQ(three3.cells(3).space_id(), "");
}

TEST(WindowStoreCreateTab, CopiesTheHeaderAndMakesABracedIdWhenNoneIsGiven) {
  const Tab named = WindowStore::createTab(
      {{"id", "{given}"}, {"name", "Hall"}, {"rows", 1}, {"columns", 2}, {"template", "custom"}});
  EXPECT_EQ(named.id(), "{given}");
  EXPECT_EQ(named.name(), "Hall");
  EXPECT_EQ(named.rows(), 1);
  EXPECT_EQ(named.columns(), 2);
  EXPECT_EQ(named.template_name(), "custom");
  const QRegularExpression braced("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$");
  const Tab fresh = WindowStore::createTab({{"rows", 1}, {"columns", 1}});
  EXPECT_TRUE(braced.match(QString::fromStdString(fresh.id())).hasMatch()) << fresh.id();
  // The id is made anew on each call, so two tabs made without one cannot be mistaken for each
  // other.
  EXPECT_NE(WindowStore::createTab({}).id(), fresh.id());
}

// Covers both directions of the wiring: the stores are children of the window, and signals of the
// camera bar reach the tab store through it.
TEST_F(WindowStoreTest, ChildStoresAreMadeThroughTheContextAndWired) {
  open(std::nullopt, "space-9");
  ASSERT_NE(tabStore, nullptr);
  EXPECT_EQ(window->tabStore(), tabStore);
  EXPECT_EQ(window->camBarStore(), camBar);
  EXPECT_EQ(window->slideshowStore(), slideshow);
  ASSERT_NE(window->toolbarStore(), nullptr);
  for (QObject* child : {static_cast<QObject*>(tabStore), static_cast<QObject*>(camBar),
                         static_cast<QObject*>(slideshow), static_cast<QObject*>(window->toolbarStore())}) {
    EXPECT_EQ(child->parent(), window.get());
  }
  EXPECT_EQ(camBar->openedSpace, "space-9");
  EXPECT_EQ(window->activeCamBarSpaceId(), std::optional<std::string>("space-9"));
  EXPECT_EQ(window->windowId(), "w1");
  EXPECT_EQ(window->userKey(), "u1_");
  EXPECT_EQ(window->mode(), "wall");

  // Cells loaded in the camera bar are pushed to the tab store as one list.
  Q_EMIT camBar->cellsLoaded({VideoWallCell{"e", "c", "s"}});
  ASSERT_EQ(tabStore->pushed.size(), 1);
  EXPECT_EQ(tabStore->pushed[0], (QList<VideoWallCell>{VideoWallCell{"e", "c", "s"}}));
  camBar->startDrag("s2");
  // The number recorded with a drop tells a move from a copy: 1 for MoveAction, 0 for CopyAction.
  camBar->drop(Qt::MoveAction);
  camBar->drop(Qt::CopyAction);
  EXPECT_EQ(tabStore->events, (QStringList{"beginSpaceDrag s2", "spaceDropped 1", "spaceDropped 0"}));

  // The window asks the camera bar each time instead of keeping the initial space: with nothing
  // open there, it reports no space.
  camBar->openedSpace.clear();
  EXPECT_EQ(window->activeCamBarSpaceId(), std::nullopt);
}

// Only the tab store has a factory here. The window cannot do without its other child stores, so
// the constructor throws instead of leaving a null member behind.
TEST_F(WindowStoreTest, AMissingFactoryEndsConstruction) {
  auto bare = std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp);
  bare->registerFactory<ITabStore>([](AbstractStore* parent) -> ITabStore* { return new test::RecordingTabStore(parent); });
  EXPECT_THROW(WindowStore(bare, "w", "u", tabs.service, nullptr, std::nullopt, std::nullopt), std::runtime_error);
}

// All factories but the one for the search layout store are registered. That store is made on
// demand, so the window can be built without it, and the failed opening leaves the pointer null
// and sends no signal.
TEST_F(WindowStoreTest, APopupWithoutItsFactoryIsNotOpened) {
  auto partial = std::make_shared<StoreContext>(&userSettings, Application::kVideoWallApp);
  partial->registerFactory<ITabStore>([](AbstractStore* parent) -> ITabStore* { return new test::RecordingTabStore(parent); });
  partial->registerFactory<SlideshowStore>(
      [](AbstractStore* parent) -> SlideshowStore* { return new test::FakeSlideshowStore(parent); });
  partial->registerFactory<MultiSpaceCamBarStore>(
      [](AbstractStore* parent) -> MultiSpaceCamBarStore* { return new test::FakeCamBarStore(parent); });
  partial->registerFactory<IToolbarStore>(
      [this](AbstractStore* parent) -> IToolbarStore* { return new ToolbarStore(&tabs.ipc, parent); });
  WindowStore store(partial, "w", "u", tabs.service, nullptr, std::nullopt, std::nullopt);
  QSignalSpy popups(&store, &WindowStore::searchLayoutStoreChanged);
  store.openSearchLayoutPopup();
  EXPECT_EQ(store.searchLayoutStore(), nullptr);
  EXPECT_EQ(popups.count(), 0);
}

TEST_F(WindowStoreTest, WindowStateFollowsReadinessAndSpaces) {
  // The window opens before the session's tabs are known: setContext first announces a service that
  // is not ready, then the user's list.
  spaces = 0;
  // The spy is made after this call, so it counts only the changes that follow: Loading to
  // NoSpaces, to Wall, and back to NoSpaces, three in all.
  open();
  QSignalSpy states(window.get(), &WindowStore::windowStateChanged);
  EXPECT_EQ(window->windowState(), WindowState::State::Loading);
  tabs.signIn({savedTab("a", "Alpha")});
  EXPECT_EQ(window->windowState(), WindowState::State::NoSpaces);
  EXPECT_TRUE(window->getTabData().isEmpty());

  camBar->spacesStore->setSize(2);
  EXPECT_EQ(window->windowState(), WindowState::State::Wall);
  // Entering Wall loads the selected tab.
  EXPECT_EQ(selectedId(), "a");
  EXPECT_EQ(tabStore->data.value("id"), "a");

  // Opened here to show that leaving the wall closes the popup as well.
  window->openSearchLayoutPopup();
  QPointer<SearchLayoutStore> popup = window->searchLayoutStore();
  ASSERT_FALSE(popup.isNull());
  camBar->spacesStore->setSize(0);
  EXPECT_EQ(window->windowState(), WindowState::State::NoSpaces);
  EXPECT_EQ(window->searchLayoutStore(), nullptr);
  // The window lets go of the popup at once, but its deletion is only posted. No event loop runs
  // in the test, so the posted deletions must be delivered by hand before the pointer can be seen
  // to be null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(popup.isNull());
  EXPECT_EQ(states.count(), 3);

  // A write from QML only stores the value.
  window->setProperty("windowState", QVariant::fromValue(WindowState::State::NoSpaces));
  EXPECT_EQ(states.count(), 3);
  window->setProperty("windowState", QVariant::fromValue(WindowState::State::NoChannels));
  EXPECT_EQ(states.count(), 4);
  EXPECT_EQ(window->windowState(), WindowState::State::NoChannels);
}

TEST_F(WindowStoreTest, LoadingSpacesKeepTheWindowLoadingUntilTheyReport) {
  // Set before the window opens, because the factory hands it to the camera bar's spaces.
  spacesLoading = true;
  openThree();
  EXPECT_EQ(window->windowState(), WindowState::State::Loading);
  EXPECT_TRUE(window->getTabData().isEmpty());
  EXPECT_TRUE(tabStore->received.isEmpty());
  camBar->spacesStore->setIsLoading(false);
  EXPECT_EQ(window->windowState(), WindowState::State::Wall);
  EXPECT_EQ(selectedId(), "a");
  // The tab is handed to the tab store once. A second delivery would be a needless reload of the
  // same grid.
  EXPECT_EQ(tabStore->received.size(), 1);
}

// An empty list is still a wall, not a loading window: the selected index is -1 and there is no
// active tab.
TEST_F(WindowStoreTest, AUserWithoutTabsHasNoSelection) {
  tabs.signIn({});
  open();
  EXPECT_EQ(window->windowState(), WindowState::State::Wall);
  EXPECT_EQ(window->getSelectedTabIndex(), -1);
  EXPECT_TRUE(window->getTabData().isEmpty());
  EXPECT_EQ(window->searchLayoutStore(), nullptr);
  EXPECT_EQ(window->activeTabId(), std::nullopt);

  // Nothing to step through: nothing changes, nothing is emitted.
  QSignalSpy selected(window.get(), &WindowStore::selectedTabIndexChanged);
  window->selectNextTab(true);
  window->selectNextTab(false, false);
  slideshow->tick();
  EXPECT_EQ(selected.count(), 0);
  EXPECT_EQ(window->getSelectedTabIndex(), -1);

  // The first tab added is selected once the service reports it.
  window->addTab({{"name", "First"}, {"rows", 1}, {"columns", 1}});
  ASSERT_EQ(window->tabs()->rowCount(), 1);
  EXPECT_EQ(window->getSelectedTabIndex(), 0);
  EXPECT_EQ(window->getTabData().value("name"), "First");
  EXPECT_EQ(tabStore->data.value("name"), "First");
}

// A tab stored before grids were bounded, or written by another program: the window shows it within
// the 10 x 10 grid, its first 100 cells, spans within the grid.
TEST_F(WindowStoreTest, AStoredGridBeyondTenByTenIsShownBounded) {
  // The row span of 40 is larger even than the stored grid of 30 rows, so it has to be cut to the
  // 10 rows shown, while the column span of 2 fits and stays.
  Tab big = savedTab("big", "Big", 30, 30);
  big.mutable_cells(0)->set_row_span(40);
  big.mutable_cells(0)->set_column_span(2);
  tabs.signIn({big});
  open();
  const QVariantMap shown = tabStore->data;
  EXPECT_EQ(shown.value("rows").toInt(), 10);
  EXPECT_EQ(shown.value("columns").toInt(), 10);
  const QVariantList cells = shown.value("cells").toList();
  // The first cell covers two columns of all ten rows: 100 - 20 + 1 slots are left for cells.
  ASSERT_EQ(cells.size(), 81);
  EXPECT_EQ(cells[0].toMap().value("rowSpan").toInt(), 10);
  EXPECT_EQ(cells[0].toMap().value("columnSpan").toInt(), 2);
  // The last of the 80 single cells that follow the big one.
  EXPECT_EQ(cells[80].toMap().value("rowSpan").toInt(), 1);
  EXPECT_EQ(window->tabs()->rowCount(), 1);
}

// A desktop tab may hold fewer cells than its grid has slots: the slots left are shown as empty cells,
// as in a tab that the user made of that size, so that a camera can be put there.
TEST_F(WindowStoreTest, SlotsThatNoStoredCellCoversAreShownAsEmptyCells) {
  struct Row {
    const char* name;
    int rows;
    int columns;
    std::vector<std::pair<int, int>> spans;  // row and column span of each stored cell, which shows a camera
    std::vector<std::string> shown;          // "channel:row span x column span", "-" for an empty cell
  };
  // The expected list has one entry for each stored cell plus one for each slot left over. A cell
  // of 2 rows by 1 column covers two of the four slots of a 2 x 2 grid, so two empty cells follow
  // it; in the full grid 2 + 1 + 1 slots are taken and nothing is added.
  const std::vector<Row> table{
      {"two cells of a 2 x 2", 2, 2, {{1, 1}, {1, 1}}, {"c0:1x1", "c1:1x1", "-:1x1", "-:1x1"}},
      {"a cell over the left column of a 2 x 2", 2, 2, {{2, 1}}, {"c0:2x1", "-:1x1", "-:1x1"}},
      {"no cell in a 1 x 2", 1, 2, {}, {"-:1x1", "-:1x1"}},
      {"a full 2 x 2", 2, 2, {{1, 2}, {1, 1}, {1, 1}}, {"c0:1x2", "c1:1x1", "c2:1x1"}},
  };
  std::vector<Tab> stored;
  for (const Row& row : table) {
    Tab tab = savedTab(row.name, row.name, row.rows, row.columns);
    // Drops the cells that savedTab may have put in, so that the tab stores exactly the spans of
    // the row.
    tab.clear_cells();
    for (size_t i = 0; i < row.spans.size(); ++i) {
      auto* cell = tab.add_cells();
      cell->set_row_span(row.spans[i].first);
      cell->set_column_span(row.spans[i].second);
      cell->set_space_id("s1");
      cell->set_video_edge_id("e1");
      cell->set_channel_guid("c" + std::to_string(i));
    }
    stored.push_back(tab);
  }
  tabs.signIn(stored);
  open();
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].name);
    // Selecting a tab hands its grid to the tab store, which is where the completed cells are
    // read. The check of the id makes sure that the data is that of this row and not left from the
    // one before.
    window->setSelectedTabIndex(static_cast<int>(i));
    const QVariantMap shown = tabStore->data;
    ASSERT_EQ(shown.value("id").toString().toStdString(), table[i].name);
    std::vector<std::string> cells;
    for (const QVariant& item : shown.value("cells").toList()) {
      const QVariantMap cell = item.toMap();
      const std::string channel = cell.value("channelGUID").toString().toStdString();
      cells.push_back((channel.empty() ? "-" : channel) + ":" + std::to_string(cell.value("rowSpan").toInt()) + "x" +
                      std::to_string(cell.value("columnSpan").toInt()));
    }
    EXPECT_EQ(cells, table[i].shown);
  }
}

TEST_F(WindowStoreTest, SelectionTable) {
  openThree();
  QSignalSpy selected(window.get(), &WindowStore::selectedTabIndexChanged);
  EXPECT_EQ(window->getSelectedTabIndex(), 0);
  EXPECT_EQ(ids(window->tabs()), (QStringList{"a", "b", "c"}));

  struct Step {
    const char* name;
    std::function<void()> act;
    int index;
    QString id;
  };
  // The steps build on each other: each starts from the tab that the one before selected, so their
  // order matters. Stepping wraps at both ends, from 0 back to 2 and from 2 on to 0, while setting
  // an index clamps it, 7 to 2 and -4 to 0.
  const std::vector<Step> steps{
      {"backward from the first", [&] { window->selectNextTab(false); }, 2, "c"},
      {"forward from the third", [&] { window->selectNextTab(true); }, 0, "a"},
      {"slideshow step", [&] { slideshow->tick(); }, 1, "b"},
      {"clamped above", [&] { window->setSelectedTabIndex(7); }, 2, "c"},
      {"clamped below", [&] { window->setSelectedTabIndex(-4); }, 0, "a"},
      {"picked in the popup", [&] {
         window->openSearchLayoutPopup();
         Q_EMIT window->searchLayoutStore()->tabIndexSelected("b");
       }, 1, "b"},
      {"an unknown id in the popup", [&] { Q_EMIT window->searchLayoutStore()->tabIndexSelected("zz"); }, 1, "b"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    EXPECT_EQ(window->getSelectedTabIndex(), step.index);
    EXPECT_EQ(selectedId(), step.id);
    EXPECT_EQ(tabStore->data.value("id"), step.id);
    EXPECT_EQ(window->activeTabId(), std::optional<std::string>(step.id.toStdString()));
  }
  // Seven steps, six signals: the unknown id is the one that announces nothing.
  EXPECT_EQ(selected.count(), 6);
  // The selection leaves the popup open.
  EXPECT_NE(window->searchLayoutStore(), nullptr);
}

// The selection keeps its index where it can: removing c at index 2 leaves two tabs, so it falls
// back to index 1. Removing the tab that the tab store shows also resets that store, as its edits
// belong to a tab that is gone.
TEST_F(WindowStoreTest, RemovingTheSelectedTabSelectsTheOneThatTakesItsPlace) {
  openThree("c");
  EXPECT_EQ(selectedId(), "c");
  // The last: the new last one.
  window->removeTab("c");
  EXPECT_EQ(ids(window->tabs()), (QStringList{"a", "b"}));
  EXPECT_EQ(selectedId(), "b");
  EXPECT_EQ(tabStore->resets, 1);

  // Added through the service, as if from outside the window, so that b has a neighbour behind it
  // again: a, b, d.
  tabs.service.addTab(savedTab("d", "Delta"));
  window->setSelectedTabIndex(1);
  ASSERT_EQ(selectedId(), "b");
  // A middle one: the tab that moves into its index.
  window->removeTab("b");
  EXPECT_EQ(ids(window->tabs()), (QStringList{"a", "d"}));
  EXPECT_EQ(window->getSelectedTabIndex(), 1);
  EXPECT_EQ(selectedId(), "d");
  EXPECT_EQ(tabStore->data.value("id"), "d");

  // Another tab than the tab store's: its changes stay.
  window->removeTab("a");
  EXPECT_EQ(tabStore->resets, 2);
  // The selection follows the tab and not the index: d moves from row 1 to row 0 and stays
  // selected.
  EXPECT_EQ(selectedId(), "d");
}

// The window keeps a row that the stored list no longer has for as long as the tab store holds
// unsaved edits of it.
TEST_F(WindowStoreTest, ATabDeletedElsewhereStaysWhileTheUserHasUnsavedEditsOfIt) {
  // Another instance on the settings file deleted the tab, and a save here took that in.
  const auto deletedElsewhere = [this](const std::string& id) {
    auto* stored = tabs.settings.settings.mutable_tabs()->mutable_user_tabs(0)->mutable_tabs();
    for (int index = 0; index < stored->size(); ++index) {
      if (stored->Get(index).id() == id) {
        stored->DeleteSubrange(index, 1);
      }
    }
    Q_EMIT tabs.settings.storedChangesTakenIn();
    QCoreApplication::processEvents();
  };
  openThree("b");
  tabStore->setUnsaved(true);
  deletedElsewhere("b");
  EXPECT_EQ(ids(window->tabs()), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(selectedId(), "b");
  EXPECT_EQ(tabStore->data.value("id"), "b");
  EXPECT_TRUE(window->hasUnsavedChanges());

  // Discarded, the edits take the tab along: it goes as it did elsewhere.
  window->discardChanges();
  EXPECT_EQ(ids(window->tabs()), (QStringList{"a", "c"}));
  EXPECT_EQ(selectedId(), "c");
  EXPECT_EQ(tabStore->data.value("id"), "c");

  // Nothing unsaved: the tab goes at once.
  deletedElsewhere("c");
  EXPECT_EQ(ids(window->tabs()), (QStringList{"a"}));
  EXPECT_EQ(selectedId(), "a");
}

TEST_F(WindowStoreTest, MovingTabsWhileADeletedOneIsKeptStoresTheOrderTheWindowShows) {
  // Window rows a, b, c; b was deleted elsewhere and stays for the user's unsaved edits, so the stored
  // list is a, c. A move is of window rows: the stored tabs take the order the moved rows show.
  struct Case {
    int from;
    int to;
    std::vector<std::string> stored;
  };
  // Worked out by moving the window's rows and then leaving out b. For 0 to 1 the rows become b,
  // a, c, so a stays before c; for 0 to 2 they become b, c, a, so the stored order turns to c, a.
  // Using window rows as indexes into the stored list would go wrong, since that list has only two
  // entries.
  const Case cases[] = {
      {2, 0, {"c", "a"}},  // c to the front
      {0, 1, {"a", "c"}},  // a past the kept tab: still before c
      {0, 2, {"c", "a"}},  // a to the end
      {1, 0, {"a", "c"}},  // the kept tab itself: nothing stored moves
      {1, 2, {"a", "c"}},
  };
  for (const Case& step : cases) {
    SCOPED_TRACE(testing::Message() << step.from << " -> " << step.to);
    // Each case needs a fresh window. The tester goes first because it watches the window's model,
    // and the stored lists are emptied so that the sign-in in openThree starts again from a, b, c.
    tester.reset();
    window.reset();
    tabs.settings.settings.mutable_tabs()->clear_user_tabs();
    openThree("b");
    // Must come before the deletion below is announced, or b would go at once and there would be
    // no kept row to move.
    tabStore->setUnsaved(true);
    auto* stored = tabs.settings.settings.mutable_tabs()->mutable_user_tabs(0)->mutable_tabs();
    // Index 1 is b, the tab that the window has open.
    stored->DeleteSubrange(1, 1);
    Q_EMIT tabs.settings.storedChangesTakenIn();
    QCoreApplication::processEvents();
    ASSERT_EQ(ids(window->tabs()), (QStringList{"a", "b", "c"}));

    moveRow(step.from, step.to);
    std::vector<std::string> order;
    for (const Tab& tab : tabs.service.getTabs()) {
      order.push_back(tab.id());
    }
    EXPECT_EQ(order, step.stored);
  }
}

// Stepping by hand restarts the slideshow, but only if it is running and the caller does not pass
// false as the second argument.
TEST_F(WindowStoreTest, SelectNextTabRestartsARunningSlideshow) {
  openThree();
  window->selectNextTab(true);
  EXPECT_EQ(slideshow->starts, 0);
  slideshow->setRunning(true);
  window->selectNextTab(true);
  EXPECT_EQ(slideshow->starts, 1);
  window->selectNextTab(true, false);
  EXPECT_EQ(slideshow->starts, 1);
  // QML's one-argument form restarts.
  QMetaObject::invokeMethod(window.get(), "selectNextTab", Q_ARG(bool, false));
  EXPECT_EQ(slideshow->starts, 2);
}

// With one tab, stepping leads back to index 0. The slideshow skips that, while selectNextTab
// announces the selection again even though the index stays the same.
TEST_F(WindowStoreTest, ASingleTabIsNotSteppedBySlideshowButIsReannouncedByNextTab) {
  tabs.signIn({savedTab("a", "Alpha")});
  open();
  QSignalSpy selected(window.get(), &WindowStore::selectedTabIndexChanged);
  slideshow->tick();
  EXPECT_EQ(selected.count(), 0);
  window->selectNextTab(true);
  EXPECT_EQ(selected.count(), 1);
  EXPECT_EQ(window->getSelectedTabIndex(), 0);
}

// The window swaps the contents of one list between the wall's tabs and the slideshow's, and has
// to remember the wall's tab b meanwhile. The mode changes only twice, on entering and on leaving;
// opening or closing the slideshow as the wall does not change it.
TEST_F(WindowStoreTest, SlideshowModeKeepsAndRestoresTheWallTab) {
  openThree("b");
  ASSERT_EQ(selectedId(), "b");
  QSignalSpy modes(window.get(), &WindowStore::modeChanged);

  slideshow->setIsSlideshowMode(true);
  EXPECT_EQ(window->mode(), "slideshow");
  EXPECT_EQ(window->tabs()->rowCount(), 0);
  EXPECT_EQ(window->getSelectedTabIndex(), -1);
  EXPECT_EQ(window->activeTabId(), std::nullopt);

  // The wall's list does not come back while the slideshow mode is on.
  tabs.service.addTab(savedTab("d", "Delta"));
  EXPECT_EQ(window->tabs()->rowCount(), 0);

  // A slideshow opened as the wall shows its own tabs from the first.
  slideshow->showAsWall(true, {SlideshowTab{"layout", savedTab("s1", "One"), {}},
                               SlideshowTab{"layout", savedTab("s2", "Two"), {}}});
  EXPECT_EQ(ids(window->tabs()), (QStringList{"s1", "s2"}));
  EXPECT_EQ(selectedId(), "s1");
  // Each slideshow tab is cached when it is shown, not all of them when the list arrives: s2 joins
  // only after the tick.
  EXPECT_EQ(slideshow->cached, (QStringList{"s1"}));
  slideshow->tick();
  EXPECT_EQ(selectedId(), "s2");
  EXPECT_EQ(slideshow->cached, (QStringList{"s1", "s2"}));
  // While the slideshow shows, the window would save its wall tab.
  EXPECT_EQ(window->activeTabId(), std::optional<std::string>("b"));

  // The wall closed: the list is emptied.
  slideshow->showAsWall(false, {});
  EXPECT_EQ(window->tabs()->rowCount(), 0);

  slideshow->setIsSlideshowMode(false);
  EXPECT_EQ(window->mode(), "wall");
  EXPECT_EQ(ids(window->tabs()), (QStringList{"a", "b", "c", "d"}));
  EXPECT_EQ(selectedId(), "b");
  EXPECT_EQ(window->activeTabId(), std::optional<std::string>("b"));
  EXPECT_EQ(modes.count(), 2);
}

TEST_F(WindowStoreTest, TabOperationsGoThroughTheTabsService) {
  openThree();
  window->updateTab({{"id", "b"}, {"name", "Beta 2"}, {"rows", 2}, {"columns", 2}});
  EXPECT_EQ(tabs.service.getTabs()[1].name(), "Beta 2");
  // The map gives a 2 x 2 grid without cells, so the update fills it with four empty ones.
  EXPECT_EQ(tabs.service.getTabs()[1].cells_size(), 4);
  EXPECT_EQ(window->tabs()->data(window->tabs()->index(1), window->tabs()->roleNames().key("name")), "Beta 2");

  QSignalSpy selected(window.get(), &WindowStore::selectedTabIndexChanged);
  moveRow(0, 2);
  EXPECT_EQ(tabs.service.getTabs()[2].id(), "a");
  EXPECT_EQ(ids(window->tabs()), (QStringList{"b", "c", "a"}));
  // Moving a tab is not a selection, so no change of the selected index is announced.
  EXPECT_EQ(selected.count(), 0);

  // Saved as a new tab from the tab store's grid; the new tab becomes the selected one.
  tabStore->cellsStorage = QVariantList{
      QVariantMap{{"channelGUID", "c1"}, {"videoEdgeID", "e1"}, {"spaceID", "s1"}, {"rowSpan", 2}, {"columnSpan", 2},
                  {"id", "{cell}"}},
      QVariantMap{{"channelGUID", ""}, {"videoEdgeID", ""}, {"spaceID", ""}, {"rowSpan", 1}, {"columnSpan", 1}}};
  // Set directly, without a signal. The zero resets and saves further down show that saving as a
  // new tab neither saves nor discards the edits of the open one.
  tabStore->unsaved = true;
  window->saveTabAs("Copy");
  const QList<Tab> saved = tabs.service.getTabs();
  ASSERT_EQ(saved.size(), 4);
  const Tab& copy = saved.back();
  EXPECT_EQ(copy.name(), "Copy");
  EXPECT_EQ(copy.template_name(), "1x1");
  EXPECT_EQ(copy.rows(), 1);
  // The cells are stored as the tab store lists them, even though two cells with a span of 2 do
  // not fit a 1 x 1 grid. Only the cell's id is left out.
  ASSERT_EQ(copy.cells_size(), 2);
  EXPECT_EQ(copy.cells(0).channel_guid(), "c1");
  EXPECT_EQ(copy.cells(0).row_span(), 2);
  EXPECT_EQ(copy.cells(0).id(), "");
  EXPECT_EQ(selectedId(), QString::fromStdString(copy.id()));
  EXPECT_EQ(tabStore->resets, 0);
  EXPECT_EQ(tabStore->saves, 0);

  // Duplicate-name check of the layout popups.
  EXPECT_TRUE(window->tabExists("Beta 2"));
  EXPECT_TRUE(window->tabExists("Copy"));
  EXPECT_FALSE(window->tabExists("b"));
  EXPECT_FALSE(window->tabExists("beta 2"));
}

TEST_F(WindowStoreTest, UnsavedChangesAreRelayedOnAChange) {
  openThree();
  QSignalSpy available(window.get(), &WindowStore::unsavedChangesAvailable);
  tabStore->setUnsaved(true);
  // The repeated value must not be announced again, so the count stays at 1.
  tabStore->setUnsaved(true);
  EXPECT_EQ(available.count(), 1);
  EXPECT_TRUE(window->hasUnsavedChanges());
  window->saveChanges();
  EXPECT_EQ(tabStore->saves, 1);
  window->discardChanges();
  EXPECT_EQ(tabStore->resets, 1);
  EXPECT_EQ(available.count(), 2);
  EXPECT_FALSE(window->hasUnsavedChanges());
}

// The popup's list is a filtered view that follows the window's tabs while it is open.
TEST_F(WindowStoreTest, SearchPopupListsTheTabsWhileOpen) {
  openThree();
  QSignalSpy popups(window.get(), &WindowStore::searchLayoutStoreChanged);
  window->openSearchLayoutPopup();
  SearchLayoutStore* popup = window->searchLayoutStore();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->parent(), window.get());
  QAbstractItemModelTester popupTester(popup->getTabs(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(popup->getFilter(), "");
  EXPECT_EQ(ids(popup->getTabs()), (QStringList{"a", "b", "c"}));
  // The filter finds text anywhere in the name and ignores case: MM matches Gamma, and later
  // Hammer, but neither Alpha nor Beta.
  popup->setFilter("MM");
  EXPECT_EQ(ids(popup->getTabs()), (QStringList{"c"}));
  window->addTab({{"id", "d"}, {"name", "Hammer"}, {"rows", 1}, {"columns", 1}});
  EXPECT_EQ(ids(popup->getTabs()), (QStringList{"c", "d"}));

  QPointer<SearchLayoutStore> first = popup;
  window->closeSearchLayoutPopup();
  EXPECT_EQ(window->searchLayoutStore(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  // One signal for opening and one for closing; the later deletion of the popup adds none.
  EXPECT_EQ(popups.count(), 2);

  // Each opening starts with an empty filter and the full list.
  window->openSearchLayoutPopup();
  EXPECT_EQ(window->searchLayoutStore()->getFilter(), "");
  EXPECT_EQ(window->searchLayoutStore()->getTabs()->rowCount(), 4);
}

// Views keep their place only if the list is changed row by row. The persistent index shows this:
// it stays on b and goes from row 1 to row 0 when a is removed, whereas a reset would make it
// invalid.
TEST_F(WindowStoreTest, TabListIsPatchedByIdWithoutReset) {
  openThree();
  QSignalSpy resets(window->tabs(), &QAbstractItemModel::modelReset);
  const QPersistentModelIndex beta(window->tabs()->index(1));
  tabs.service.addTab(savedTab("d", "Delta"));
  tabs.service.removeTab("a");
  auto renamed = savedTab("c", "Gamma 2");
  tabs.service.changeTab(renamed);
  EXPECT_EQ(ids(window->tabs()), (QStringList{"b", "c", "d"}));
  EXPECT_EQ(beta.row(), 0);
  EXPECT_EQ(resets.count(), 0);
}

TEST_F(WindowStoreTest, SidebarEmitsOnlyOnAChange) {
  openThree();
  QSignalSpy hidden(window.get(), &WindowStore::isSidebarHiddenChanged);
  // The sidebar starts out shown, so this call changes nothing, and of the three calls only the
  // second is announced.
  window->setSidebarHidden(false);
  window->setSidebarHidden(true);
  window->setSidebarHidden(true);
  EXPECT_EQ(hidden.count(), 1);
  EXPECT_TRUE(window->isSidebarHidden());
}

// Runs expressions in a real QML engine, so it covers what C++ calls cannot: names of properties,
// which methods can be invoked, and types that QML can read.
TEST_F(WindowStoreTest, QmlReachesTheInterface) {
  openThree();
  slideshow->setRunning(true);
  // Local to the test, so it is destroyed before the window that its context refers to.
  QQmlEngine engine;
  engine.rootContext()->setContextProperty("windowStore", window.get());
  // Reports a failed expression together with its source text. A misspelled property gives
  // undefined and no error in QML, so the callers also compare the results.
  const auto run = [&](const QString& code) {
    QQmlExpression expression(engine.rootContext(), nullptr, code);
    const QVariant result = expression.evaluate();
    EXPECT_FALSE(expression.hasError()) << code.toStdString() << ": " << expression.error().toString().toStdString();
    return result;
  };
  QSignalSpy states(window.get(), &WindowStore::windowStateChanged);

  // The overloads are told apart by argument count; the short one restarts the slideshow.
  run("windowStore.selectNextTab(true)");
  EXPECT_EQ(slideshow->starts, 1);
  run("windowStore.selectNextTab(true, false)");
  EXPECT_EQ(slideshow->starts, 1);
  // Two steps forward from index 0, one for each overload, lead to the third tab, Gamma.
  EXPECT_EQ(window->getSelectedTabIndex(), 2);
  EXPECT_EQ(run("windowStore.tabData.name").toString(), "Gamma");
  EXPECT_EQ(run("windowStore.tabs.count").toInt(), 3);
  EXPECT_EQ(run("windowStore.mode").toString(), "wall");
  EXPECT_TRUE(run("windowStore.tabExists('Beta')").toBool());
  EXPECT_EQ(run("windowStore.tabStore").value<QObject*>(), tabStore);
  EXPECT_EQ(run("windowStore.toolbarStore.isGlobalSoundEnabled").toBool(), false);
  run("windowStore.selectedTabIndex = 0");
  EXPECT_EQ(selectedId(), "a");
  // Writing the state back also shows that QML can carry the enum both ways; the value is the
  // same, so nothing is announced.
  run("windowStore.windowState = windowStore.windowState");
  EXPECT_EQ(states.count(), 0);
  run("windowStore.isSidebarHidden = true");
  EXPECT_TRUE(window->isSidebarHidden());
  run("windowStore.openSearchLayoutPopup()");
  EXPECT_EQ(run("windowStore.searchLayoutStore.tabs.count").toInt(), 3);
  run("windowStore.closeSearchLayoutPopup()");
  EXPECT_EQ(run("windowStore.searchLayoutStore").value<QObject*>(), nullptr);
}

}  // namespace
}  // namespace desktop::videowall
