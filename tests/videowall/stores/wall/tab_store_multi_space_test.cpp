/*
 * Drives one tab store through a fake cloud, a fake window store and fake player stores, and
 * checks what its cell model shows, which tabs it writes back and which players live on. Most
 * tests take the same path: setData hands a tab over, the cloud reports its channels loaded, an
 * edit or a channel removal follows, and the tab found in tabs.changed goes back through setData
 * as the window store would return it. Subscriptions, load states and removals arrive through the
 * event loop, so the tests wait for a condition before they look at the result.
 */
#include "tab_store_test_kit.h"

#include "videowall/support/qt_message_capture.h"

#include "qsyncable/qs_list_model.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJSValue>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QVideoSink>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::cellMap;
using test::decodedTab;
using test::layoutOf;
using test::tabMap;
using test::RecordingPlayerStore;
using ::testing::ElementsAre;
using CellType = GridCellType::Type;

// Accepts the braced form with lower-case hex digits alone; the anchors make a longer string that
// merely contains a UUID fail. The pattern is static, so it is compiled once for all calls.
bool isBracedUuid(const QString& id) {
  static const QRegularExpression pattern(QStringLiteral("^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"));
  return pattern.match(id).hasMatch();
}

// Builds the stored form of a tab, the counterpart of the map that setData takes. Each cell is a
// path and one number, used for both spans: {"s1/e1/c1", 2} is a 2 x 2 cell showing c1 of edge e1
// in space s1. An empty path leaves the three ids unset, which is how an empty cell is stored.
test::Tab savedTab(const QString& id, int rows, int columns, const std::vector<std::pair<std::string, int>>& cells) {
  test::Tab tab;
  tab.set_id(id.toStdString());
  tab.set_name("Tab");
  tab.set_template_name("custom");
  tab.set_rows(rows);
  tab.set_columns(columns);
  for (const auto& [path, span] : cells) {
    test::Cell* cell = tab.add_cells();
    cell->set_row_span(span);
    cell->set_column_span(span);
    if (!path.empty()) {
      const test::ChannelSpaceReference key = test::reference(path);
      cell->set_space_id(key.space_id());
      cell->set_video_edge_id(key.channel_reference().video_edge_id());
      cell->set_channel_guid(key.channel_reference().channel_id());
    }
  }
  return tab;
}

// The 2 x 2 tab "t1" as saved with c2 in its second cell and the other three empty, as protoc decodes it.
const std::string kSavedWithOnlyC2 =
    "id: \"t1\"\nname: \"Tab\"\ntemplate_name: \"custom\"\nrows: 2\ncolumns: 2\n"
    "cells {\n  row_span: 1\n  column_span: 1\n}\n"
    "cells {\n  row_span: 1\n  column_span: 1\n  space_id: \"s1\"\n  video_edge_id: \"e1\"\n"
    "  channel_guid: \"c2\"\n}\n"
    "cells {\n  row_span: 1\n  column_span: 1\n}\n"
    "cells {\n  row_span: 1\n  column_span: 1\n}\n";

// Adds two ready-made starting states to the shared fixture. Their ASSERTs end just the helper,
// not the test that called it, so callers wrap them in ASSERT_NO_FATAL_FAILURE to stop when the
// state was not reached.
class TabStoreTest : public test::TabStoreTest {
protected:
  // The saved 2 x 2 tab "t1": channels c1, c2, c3 and an empty cell, shown with all three loaded.
  void showSavedTabOfThreeChannels() {
    // The tab goes into the fake window store as well as into the store under test. A channel
    // removal edits the tab kept there; with no such tab it is dropped, as
    // ARemovalOfAnUnknownTabIsDropped shows.
    tabs.tabs = {savedTab("t1", 2, 2, {{"s1/e1/c1", 1}, {"s1/e1/c2", 1}, {"s1/e1/c3", 1}, {"", 1}})};
    store->setData(tabMap(tabs.tabs[0]));
    subscribedThenLoaded({"s1/e1/c1", "s1/e1/c2", "s1/e1/c3"});
    ASSERT_TRUE(waitFor([&] { return cellType(2) == CellType::Loaded; }));
  }

  // The saved 2 x 2 tab "t1", as the desktop application may hand it over: c1, c2, c1 and an empty
  // cell, shown with both channels loaded; nothing changed yet.
  void showSavedTabWithC1Twice() {
    tabs.tabs = {savedTab("t1", 2, 2, {{"s1/e1/c1", 1}, {"s1/e1/c2", 1}, {"s1/e1/c1", 1}, {"", 1}})};
    // Some tests call this once per table row and then expect exactly one save, so the saves of
    // the row before must not count.
    tabs.changed.clear();
    store->setData(tabMap(tabs.tabs[0]));
    subscribedThenLoaded({"s1/e1/c1", "s1/e1/c2"});
    ASSERT_TRUE(waitFor([&] { return cellType(0) == CellType::Loaded && cellType(2) == CellType::Loaded; }));
  }
};

TEST_F(TabStoreTest, QmlSeesTheInterfaceAndItsStartValues) {
  // metaObject() is virtual and would name the concrete class if that had a meta-object of its
  // own. The interface's name therefore shows that QML sees the interface's properties, signals
  // and slots.
  EXPECT_STREQ(store->metaObject()->className(), "desktop::videowall::ITabStore");
  EXPECT_EQ(store->selectedIndex(), -1);
  EXPECT_TRUE(store->allPlayersPlayLive());
  EXPECT_EQ(store->getCamBarPlayerType(), CellType::Loading);
  // Read by name through the meta-object, as a binding does. This covers the property's
  // registration and the conversion of its enum type, which the direct getter above does not.
  EXPECT_EQ(store->property("camBarPlayerType").value<CellType>(), CellType::Loading);
  EXPECT_EQ(store->limitExceededValue(), 0);
  EXPECT_EQ(store->playerStore(), nullptr);
  EXPECT_EQ(store->getRows(), 0);
  EXPECT_FALSE(store->hasUnsavedChanges());
  // Views attach before the first tab: every role is known from the start.
  EXPECT_EQ(store->getCells()->roleNames().size(), 10);
}

TEST_F(TabStoreTest, ScriptsReachTheOverloadsSlotsAndProperties) {
  store->setData(tabMap("t1", 1, 2, {cellMap("s1/e1/c1"), cellMap()}));
  QQmlEngine engine;
  // newQObject wraps an object with JavaScript ownership unless told otherwise. Without this line
  // the engine could delete the store, which the fixture still uses, when it collects garbage or
  // is destroyed.
  QQmlEngine::setObjectOwnership(store, QQmlEngine::CppOwnership);
  engine.globalObject().setProperty("tabStore", engine.newQObject(store));
  // A script error fails the test with the code that caused it, yet the value is still returned.
  // Scripts that are meant to fail call engine.evaluate directly instead.
  const auto run = [&engine](const char* code) {
    const QJSValue value = engine.evaluate(QString::fromUtf8(code));
    EXPECT_FALSE(value.isError()) << code << ": " << value.toString().toStdString();
    return value;
  };

  run("tabStore.replaceCell(1, 's1', 'e1', 'c9', 'p.jpg', Qt.size(16, 9))");
  EXPECT_EQ(cell(1).value("cellPreviewAspectRatio").toSize(), QSize(16, 9));
  EXPECT_EQ(cell(1).value("cellPreviewSource"), "p.jpg");
  // An entry joins edge and channel id with an underscore and leaves the space out, so s1/e1/c9
  // becomes e1_c9.
  EXPECT_EQ(run("tabStore.channelsInGrid").toVariant().toStringList(), (QStringList{"e1_c1", "e1_c9"}));
  EXPECT_TRUE(run("tabStore.canUndo && tabStore.hasUnsavedChanges").toBool());
  EXPECT_EQ(run("tabStore.cells.count").toInt(), 2);
  EXPECT_EQ(run("tabStore.camBarPlayerType").toInt(), 2);
  // Each typeof gives "function" for a callable member and "undefined" for a missing one, so the
  // joined text covers three slots in one check.
  EXPECT_EQ(run("typeof tabStore.pushCells + typeof tabStore.spaceDropped + typeof tabStore.setGlobalSound").toString(),
            "functionfunctionfunction");

  // The plain save writes because replaceCell above left an unsaved edit; on an unchanged grid it
  // would write nothing. The second call picks the overload that takes a layout: a 1 x 1 grid has
  // one slot, so one cell is written and c9 finds no place.
  run("tabStore.saveChanges()");
  run("tabStore.saveChanges({name: 'One', rows: 1, columns: 1, template: '1x1'})");
  ASSERT_EQ(tabs.changed.size(), 2u);
  EXPECT_EQ(tabs.changed[0].cells_size(), 2);
  EXPECT_EQ(tabs.changed[1].cells_size(), 1);
  EXPECT_EQ(tabs.changed[1].name(), "One");

  run("tabStore.selectedIndex = 1");
  EXPECT_EQ(store->selectedIndex(), 1);
  // Assigning to a property without a setter throws a TypeError in the engine, so the failure is
  // visible to the script and not silently ignored.
  EXPECT_TRUE(engine.evaluate("tabStore.id = 'other'").isError()) << "id is read-only";
  EXPECT_EQ(store->getId(), "t1");
}

// The tab id decides how setData works. The same id changes the existing rows, so views keep their
// delegates and cell ids last; another id resets the model and gives each cell a new id.
TEST_F(TabStoreTest, TheSameTabIsPatchedAnotherTabIsReset) {
  QSignalSpy ids(store, &ITabStore::idChanged);
  // Cell 3 has the path "s1/e1/", a space and an edge without a channel. It counts as empty, so
  // channelsInGrid lists three channels for the four cells that carry ids.
  store->setData(tabMap("t1", 2, 3,
                        {cellMap("s1/e1/c1"), cellMap(), cellMap("s1/e1/c2", 2), cellMap("s1/e1/"), cellMap(),
                         cellMap("s1/e1/c3")}));
  EXPECT_EQ(ids.size(), 1);
  EXPECT_EQ(mirror->resets, 1);
  EXPECT_EQ(store->getRows(), 2);
  EXPECT_EQ(store->getColumns(), 3);
  EXPECT_EQ(store->channelsInGrid(), (QStringList{"e1_c1", "e1_c2", "e1_c3"}));
  // Every cell has an id of its own, a channel cell too: a tab may show a channel twice.
  EXPECT_TRUE(isBracedUuid(cellId(0))) << cellId(0).toStdString();
  EXPECT_TRUE(isBracedUuid(cellId(1))) << cellId(1).toStdString();
  // A partly filled cell is an empty cell that keeps its partial ids.
  EXPECT_TRUE(isBracedUuid(cellId(3)));
  EXPECT_EQ(cell(3).value("spaceID"), "s1");
  EXPECT_EQ(cell(3).value("videoEdgeID"), "e1");
  EXPECT_EQ(cellType(3), CellType::Empty);
  // A cell that has no loaded player still holds a map under this role instead of null, so a view
  // can read its visibility without a check. A loading cell and one over the limit hold the same
  // map.
  EXPECT_EQ(cell(3).value("playerStore").toMap(), (QVariantMap{{"visibility", "windowed"}}));
  EXPECT_EQ(cell(3).value("cellPreviewAspectRatio").toSize(), QSize(14, 9));
  EXPECT_EQ(cell(2).value("rowSpan"), 2);
  EXPECT_EQ(cellType(0), CellType::Loading);
  EXPECT_FALSE(store->hasUnsavedChanges());
  expectMirrored();

  const QString firstId = cellId(0);
  const QString emptyId = cellId(1);
  const QString partialId = cellId(3);
  // A persistent index follows its row through moves and turns invalid, with row -1, when the row
  // is removed or the model is reset. Its staying at rows 0 and 1 further down proves that these
  // cells were patched and not replaced by equal ones.
  const QPersistentModelIndex first = store->getCells()->index(0, 0);
  const QPersistentModelIndex empty = store->getCells()->index(1, 0);
  // The subscription follows the new grid through the event loop. Waiting for the first set here
  // makes sure the set checked after the next setData is a change and not the first subscription
  // arriving late.
  ASSERT_TRUE(waitFor([&] { return subscribedPaths() == std::set<std::string>{"s1/e1/c1", "s1/e1/c2", "s1/e1/c3"}; }));

  // Saved elsewhere: c2 left, c4 came.
  store->setData(tabMap("t1", 2, 3,
                        {cellMap("s1/e1/c1"), cellMap(), cellMap({}, 2), cellMap("s1/e1/"), cellMap("s1/e1/c4"),
                         cellMap("s1/e1/c3")}));
  EXPECT_EQ(ids.size(), 1);
  EXPECT_EQ(mirror->resets, 1);
  EXPECT_EQ(first.row(), 0);
  EXPECT_EQ(empty.row(), 1);
  EXPECT_EQ(cellId(0), firstId);
  EXPECT_EQ(cellId(1), emptyId);
  // A partly filled cell is not reused: it gets a new id.
  EXPECT_NE(cellId(3), partialId);
  EXPECT_TRUE(isBracedUuid(cellId(2)));
  EXPECT_EQ(store->channelsInGrid(), (QStringList{"e1_c1", "e1_c4", "e1_c3"}));
  expectMirrored();
  // The dropped channel's subscription ends with its player.
  EXPECT_TRUE(waitFor([&] { return subscribedPaths() == std::set<std::string>{"s1/e1/c1", "s1/e1/c3", "s1/e1/c4"}; }));

  // The new tab also shows c1 and an empty cell, but nothing is matched across tabs: the second
  // reset and the new id of the empty cell show that.
  store->setData(tabMap("t2", 1, 2, {cellMap(), cellMap("s1/e1/c1")}));
  EXPECT_EQ(ids.size(), 2);
  EXPECT_EQ(mirror->resets, 2);
  EXPECT_NE(cellId(0), emptyId);
  EXPECT_TRUE(isBracedUuid(cellId(0)));
  expectMirrored();

  // No cells: no channels and no players.
  store->setData(tabMap("t3", 0, 0, {}));
  EXPECT_EQ(store->getCells()->rowCount(), 0);
  EXPECT_TRUE(store->channelsInGrid().isEmpty());
  EXPECT_TRUE(waitFor([&] { return subscribedPaths().empty(); }));
}

// Whoever hands the tab over, the grid stays within 10 x 10 and holds no more cells than it has slots.
TEST_F(TabStoreTest, AGridBeyondTenByTenIsBounded) {
  // 900 cells fill the 30 x 30 grid exactly, so it is the size limit that cuts the list, to 10 x
  // 10 = 100 cells. In the second tab just the columns exceed the limit: 2 x 40 becomes 2 x 10,
  // and 20 of the 900 cells stay.
  QVariantList cells;
  for (int i = 0; i < 900; ++i) {
    cells.append(cellMap());
  }
  store->setData(tabMap("t1", 30, 30, cells));
  EXPECT_EQ(store->getRows(), 10);
  EXPECT_EQ(store->getColumns(), 10);
  EXPECT_EQ(store->getCells()->rowCount(), 100);
  store->setData(tabMap("t2", 2, 40, cells));
  EXPECT_EQ(store->getRows(), 2);
  EXPECT_EQ(store->getColumns(), 10);
  EXPECT_EQ(store->getCells()->rowCount(), 20);
  expectMirrored();
}

// A change of the grid and whether it counts as unsaved.
struct UnsavedCase {
  std::string name;
  std::function<void(TabStoreMultiSpace&, QSListModel&)> change;
  bool unsaved;
};

// The answer comes from comparing the grid with the tab as last handed over, not from noting that
// an edit took place: swapping two cells and swapping them back leaves nothing to save. Space ids,
// cell ids and the tab's name play no part in the comparison.
TEST_F(TabStoreTest, UnsavedChangesCompareChannelsAndSpansOnly) {
  const std::vector<UnsavedCase> cases = {
      {"space id of a cell", [](auto&, QSListModel& model) { model.setProperty(0, "spaceID", "s9"); }, false},
      {"tab name", [](TabStoreMultiSpace& store, auto&) { store.setName("Other"); }, false},
      {"cell id", [](auto&, QSListModel& model) { model.setProperty(1, "id", "{other}"); }, false},
      {"a row span", [](auto&, QSListModel& model) { model.setProperty(1, "rowSpan", 2); }, true},
      {"a column span", [](auto&, QSListModel& model) { model.setProperty(0, "columnSpan", 3); }, true},
      {"a channel", [](TabStoreMultiSpace& store, auto&) { store.replaceCell(1, "s1", "e1", "c9", {}, {}); }, true},
      {"a swap", [](TabStoreMultiSpace& store, auto&) { store.move(0, 1); }, true},
      {"a swap and back", [](TabStoreMultiSpace& store, auto&) { store.move(0, 1); store.move(0, 1); }, false},
  };
  for (const UnsavedCase& item : cases) {
    SCOPED_TRACE(item.name);
    // A new tab id per case makes the store reset its grid. With one id for all cases the tab
    // would be patched onto a grid that still carries the previous case's edit.
    store->setData(tabMap(QString::fromStdString(item.name), 1, 2, {cellMap("s1/e1/c1"), cellMap()}));
    ASSERT_FALSE(store->hasUnsavedChanges());
    item.change(*store, *static_cast<QSListModel*>(store->getCells()));
    EXPECT_EQ(store->hasUnsavedChanges(), item.unsaved);
  }
}

TEST_F(TabStoreTest, SavingWritesTheGridInModelOrderWithoutCellIds) {
  store->setData(tabMap("t1", 2, 2, {cellMap("s1/e1/c1", 2), cellMap(), cellMap("s1/e1/c2"), cellMap()}));
  store->saveChanges();
  EXPECT_TRUE(tabs.changed.empty()) << "nothing to save";

  // The swap exchanges the channels and leaves the spans with their slots. Before it the cells are
  // c1 with span 2 and an empty cell with span 1; afterwards the empty cell has span 2 and c1 has
  // span 1, as the saved text below shows.
  store->move(0, 1);
  store->saveChanges();
  ASSERT_EQ(tabs.changed.size(), 1u);
  // The text holds the fields that are set, so comparing all of it also proves that no cell id is
  // written: an id would show up as a further line.
  EXPECT_EQ(decodedTab(tabs.changed[0]),
            "id: \"t1\"\nname: \"Tab\"\ntemplate_name: \"custom\"\nrows: 2\ncolumns: 2\n"
            "cells {\n  row_span: 2\n  column_span: 2\n}\n"
            "cells {\n  row_span: 1\n  column_span: 1\n  space_id: \"s1\"\n  video_edge_id: \"e1\"\n"
            "  channel_guid: \"c1\"\n}\n"
            "cells {\n  row_span: 1\n  column_span: 1\n  space_id: \"s1\"\n  video_edge_id: \"e1\"\n"
            "  channel_guid: \"c2\"\n}\n"
            "cells {\n  row_span: 1\n  column_span: 1\n}\n");
  // Nothing changes until the saved tab comes back.
  EXPECT_TRUE(store->hasUnsavedChanges());
  // Handing the saved tab back makes it the state that edits are compared with and clears the undo
  // steps. The id is unchanged, so the reset count stays at the one from the first setData.
  store->setData(tabMap(tabs.changed[0]));
  EXPECT_FALSE(store->hasUnsavedChanges());
  EXPECT_FALSE(store->canUndo());
  EXPECT_EQ(mirror->resets, 1);
  expectMirrored();
}

// A new layout and the cells written for it: "path:span" per cell.
struct LayoutCase {
  std::string name;
  QVariantMap data;
  int rows;
  std::vector<std::string> cells;
};

TEST_F(TabStoreTest, SavingIntoANewLayoutFlowsTheChannelsIntoItsCells) {
  store->setData(tabMap("t1", 1, 3, {cellMap("s1/e1/c1"), cellMap(), cellMap("s1/e1/c2")}));
  // bigCells maps a slot's index, written as a string because the map's keys are strings, to the
  // span of the big cell that starts there.
  const auto layout = [](int rows, int columns, const QVariantMap& bigCells) {
    return QVariantMap{{"name", "New"},       {"rows", rows},         {"columns", columns},
                       {"template", "2x2"},   {"bigCells", bigCells}};
  };
  // Every case starts from c1, empty, c2, and cells are filled by position, so the empty one keeps
  // its place. A big cell takes span x span slots: in the 3 x 3 grid a cell of span 2 covers 4 of
  // the 9 slots, and the other 5 get a cell each, 6 in all. In the 2 x 2 grid it covers all 4
  // slots, so c2 is dropped. A span of 0 is written as 1.
  const std::vector<LayoutCase> cases = {
      {"2x2 with a big first cell", layout(2, 2, {{"0", 2}}), 2, {"s1/e1/c1:2"}},
      {"2x2 without big cells", layout(2, 2, {}), 2, {"s1/e1/c1:1", "-:1", "s1/e1/c2:1", "-:1"}},
      {"3x3 with a big cell after two slots", layout(3, 3, {{"2", 2}}), 3,
       {"s1/e1/c1:1", "-:1", "s1/e1/c2:2", "-:1", "-:1", "-:1"}},
      {"1x2 drops the surplus channel", layout(1, 2, {}), 1, {"s1/e1/c1:1", "-:1"}},
      {"no rows", layout(0, 2, {}), 0, {}},
      {"a big cell of span 0 still ends", layout(1, 2, {{"0", 0}}), 1, {"s1/e1/c1:1", "-:1"}},
  };
  for (const LayoutCase& item : cases) {
    SCOPED_TRACE(item.name);
    tabs.changed.clear();
    // Saving into a layout writes even though the grid has no unsaved edit, unlike the plain save.
    // The result is not handed back, so the store's grid stays 1 x 3 and the next case starts from
    // the same channels.
    store->saveChanges(item.data);
    ASSERT_EQ(tabs.changed.size(), 1u);
    const test::Tab& tab = tabs.changed[0];
    EXPECT_EQ(tab.id(), "t1");
    EXPECT_EQ(tab.name(), "New");
    EXPECT_EQ(tab.template_name(), "2x2");
    EXPECT_EQ(tab.rows(), item.rows);
    std::vector<std::string> cells;
    for (const test::Cell& cell : tab.cells()) {
      EXPECT_TRUE(cell.id().empty());
      EXPECT_EQ(cell.row_span(), cell.column_span());
      cells.push_back((cell.channel_guid().empty()
                           ? std::string("-")
                           : cell.space_id() + "/" + cell.video_edge_id() + "/" + cell.channel_guid()) +
                      ":" + std::to_string(cell.row_span()));
    }
    EXPECT_EQ(cells, item.cells);
  }
}

// A cell leaves its player store while the channel is over the limit and gets the same object back
// once it loads again. The list of created stores and the count of init calls must both stay at
// one, or the stream would be set up a second time.
TEST_F(TabStoreTest, LoadedLimitLoadedShowsTheSameStoreInitialisedOnce) {
  store->setData(tabMap("t1", 1, 2, {cellMap("s1/e1/c1"), cellMap()}));
  EXPECT_EQ(cellType(0), CellType::Loading);
  EXPECT_EQ(cell(0).value("playerStore").toMap(), (QVariantMap{{"visibility", "windowed"}}));
  subscribedThenLoaded({"s1/e1/c1"});
  ASSERT_TRUE(waitFor([&] { return cellType(0) == CellType::Loaded; }));
  IPlayerStore* shown = cellStore(0);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(shown, players[0].data());
  // A grid cell's store is initialised and nothing more; starting playback is left to others. The
  // camera bar's store, in contrast, also gets openLive.
  EXPECT_EQ(players[0]->calls, std::vector<std::string>{"init"});
  EXPECT_EQ(players[0]->initSpaceLocator, "s1");
  EXPECT_EQ(players[0]->initEdgeId, "e1");
  EXPECT_EQ(players[0]->initChannelId, "c1");
  EXPECT_FALSE(players[0]->initStartOptions.has_value());
  // The parent deletes the player with the tab store at the latest. An object with a parent is
  // also not taken over by the QML engine's garbage collector when a view reads it.
  EXPECT_EQ(shown->parent(), store);

  test::multispace::VideoWall overLimit;
  overLimit.set_channels_limit(1);
  *overLimit.add_limit_exceeded_channels()->mutable_channel_space_reference() = test::reference("s1/e1/c1");
  cloud.send(test::subscribeResponse(overLimit));
  ASSERT_TRUE(waitFor([&] { return cellType(0) == CellType::Limit; }));
  EXPECT_EQ(cell(0).value("playerStore").toMap(), (QVariantMap{{"visibility", "windowed"}}));
  EXPECT_EQ(store->limitExceededValue(), 1);

  loadChannels({"s1/e1/c1"});
  ASSERT_TRUE(waitFor([&] { return cellType(0) == CellType::Loaded; }));
  EXPECT_EQ(cellStore(0), shown);
  EXPECT_EQ(players.size(), 1u);
  EXPECT_EQ(initCount(), 1);
  expectMirrored();
  EXPECT_EQ(mirror->resets, 1);

  // A channel already loaded gets its store as its cell is filled.
  store->replaceCell(1, "s1", "e1", "c1b", {}, {});
  loadChannels({"s1/e1/c1", "s1/e1/c1b"});
  ASSERT_TRUE(waitFor([&] { return cellType(1) == CellType::Loaded; }));
  // The check right after setData has no wait: c1b was reported as loaded while t1 was shown, and
  // the store still knows that when another tab shows the channel. A cell that started out as
  // Loading here would make the picture flicker on each change of tab.
  store->setData(tabMap("t2", 1, 1, {cellMap("s1/e1/c1b")}));
  EXPECT_EQ(cellType(0), CellType::Loaded);
  EXPECT_NE(cellStore(0), nullptr);
}

// A desktop tab may show one camera in two cells. Each cell shows it, with a store of its own over the
// one subscription, since a store feeds one sink; a removal empties both.
TEST_F(TabStoreTest, AChannelInTwoCellsShowsInBothAndLeavesBoth) {
  tabs.tabs = {savedTab("t1", 2, 2, {{"s1/e1/c1", 1}, {"s1/e1/c2", 1}, {"s1/e1/c1", 1}, {"", 1}})};
  store->setData(tabMap(tabs.tabs[0]));
  EXPECT_EQ(cellType(0), CellType::Loading);
  EXPECT_EQ(cellType(2), CellType::Loading);
  subscribedThenLoaded({"s1/e1/c1", "s1/e1/c2"});
  ASSERT_TRUE(waitFor([&] { return cellType(0) == CellType::Loaded && cellType(2) == CellType::Loaded; }))
      << static_cast<int>(cellType(0)) << " " << static_cast<int>(cellType(2));
  IPlayerStore* first = cellStore(0);
  IPlayerStore* second = cellStore(2);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  // As the cells' views do: each hands its store its own sink, and neither takes the other's.
  QVideoSink firstSink;
  QVideoSink secondSink;
  first->setVideoSink(&firstSink);
  second->setVideoSink(&secondSink);
  EXPECT_EQ(first->videoSink(), &firstSink);
  EXPECT_EQ(second->videoSink(), &secondSink);
  // Three cells with a channel mean three initialised stores, two of them for c1, while the set of
  // subscribed paths holds just the two distinct channels.
  EXPECT_EQ(initCount(), 3);
  EXPECT_EQ(subscribedPaths(), (std::set<std::string>{"s1/e1/c1", "s1/e1/c2"}));
  expectMirrored();

  // Over the limit and back: both cells follow, each with its own store again.
  test::multispace::VideoWall overLimit;
  *overLimit.add_limit_exceeded_channels()->mutable_channel_space_reference() = test::reference("s1/e1/c1");
  cloud.send(test::subscribeResponse(overLimit));
  ASSERT_TRUE(waitFor([&] { return cellType(0) == CellType::Limit && cellType(2) == CellType::Limit; }));
  loadChannels({"s1/e1/c1"});
  ASSERT_TRUE(waitFor([&] { return cellType(0) == CellType::Loaded && cellType(2) == CellType::Loaded; }));
  // Comparing with the pointers taken before the limit shows that each cell gets its own store
  // back. Two stores swapped between the cells would pass a mere check for Loaded but leave each
  // store with the other cell's sink.
  EXPECT_EQ(cellStore(0), first);
  EXPECT_EQ(cellStore(2), second);
  EXPECT_EQ(initCount(), 3);

  // A QPointer turns null when its object is destroyed, so the deletion can be observed without
  // touching a dangling pointer.
  QPointer<IPlayerStore> firstGone = first;
  QPointer<IPlayerStore> secondGone = second;
  // No saveChanges follows: the removal itself makes the store write the tab without the channel.
  // The cell remains with its span and loses its ids, so the other cells keep their positions.
  removeChannel("s1/e1/c1");
  ASSERT_TRUE(waitFor([&] { return !tabs.changed.empty(); }));
  EXPECT_EQ(decodedTab(tabs.changed[0]), kSavedWithOnlyC2);
  EXPECT_EQ(layoutOf(storage()), (std::vector<std::string>{"-:1", "e1_c2:1", "-:1", "-:1"}));
  EXPECT_TRUE(waitFor([&] { return firstGone.isNull() && secondGone.isNull(); }));

  // The saved tab comes back as the grid shows it.
  store->setData(tabMap(tabs.changed[0]));
  EXPECT_EQ(layoutOf(storage()), (std::vector<std::string>{"-:1", "e1_c2:1", "-:1", "-:1"}));
  EXPECT_FALSE(store->hasUnsavedChanges());
  expectMirrored();
}

TEST_F(TabStoreTest, CellsOfAChannelShownTwiceKeepTheirStoresThroughAnEditAndItsSave) {
  // A cell's view stops the store it lets go and does not start the one it is handed: a cell that
  // still shows its channel after a save keeps the store that plays in it.
  struct Row {
    const char* name;
    std::function<void(ITabStore&)> edit;
    std::vector<std::pair<int, int>> kept;  // a cell that still shows c1, and the cell its store played in
  };
  // After cell 0 is cleared, cell 2 alone shows c1 and must keep its own store. After move(0, 3)
  // the channel shows in cells 2 and 3: the pair {2, 2} says that cell 2 keeps its store, and {3,
  // 0} that the store from cell 0 has moved along to cell 3.
  const std::vector<Row> rows{
      {"the first of the two cells cleared", [](ITabStore& tab) { tab.clearCell(0); }, {{2, 2}}},
      {"the first cell moved behind the second", [](ITabStore& tab) { tab.move(0, 3); }, {{2, 2}, {3, 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(showSavedTabWithC1Twice());
    const std::vector<QPointer<IPlayerStore>> before{cellStore(0), cellStore(1), cellStore(2), cellStore(3)};

    row.edit(*store);
    store->saveChanges();
    ASSERT_EQ(tabs.changed.size(), 1U);
    // As the window store hands the saved tab back.
    tabs.tabs = {tabs.changed[0]};
    store->setData(tabMap(tabs.changed[0]));
    // deleteLater destroys an object when control returns to the event loop, which has not
    // happened yet. Delivering those events now makes a store that was wrongly released show up as
    // a null pointer below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& [cell, from] : row.kept) {
      SCOPED_TRACE(cell);
      EXPECT_EQ(cellType(cell), CellType::Loaded);
      // Checked before the comparison, since a deleted store and a cell without a store would both
      // give null and count as equal.
      ASSERT_FALSE(before[static_cast<size_t>(from)].isNull());
      EXPECT_EQ(cellStore(cell), before[static_cast<size_t>(from)].data());
    }
    expectMirrored();
    // Leaves t1 for another tab, so the next row's setData starts with a reset and not with a
    // patch of the grid this row has edited.
    store->setData(tabMap(savedTab("other", 1, 1, {{"", 1}})));
  }
}

// Each cell is a record of its own: an edit of another cell, saved and handed back, neither takes the two
// cells of a channel shown twice out of the model nor changes them, so their views keep playing.
TEST_F(TabStoreTest, AnEditOfAnotherCellLeavesBothCellsOfAChannelShownTwiceAlone) {
  struct Row {
    const char* name;
    std::function<void()> edit;
    std::vector<std::string> layout;
  };
  // The first edit has no saveChanges because a removal saves by itself; the others save
  // explicitly. The space drop needs its order: the drag names the space, the highlight picks cell
  // 3, the prefetcher supplies the space's channel c3, and the drop then puts it into that cell.
  const std::vector<Row> rows{
      {"c2 removed at the cloud", [&] { removeChannel("s1/e1/c2"); }, {"e1_c1:1", "-:1", "e1_c1:1", "-:1"}},
      {"c2 cleared and saved",
       [&] {
         store->clearCell(1);
         store->saveChanges();
       },
       {"e1_c1:1", "-:1", "e1_c1:1", "-:1"}},
      {"a space dropped into the empty cell",
       [&] {
         store->beginSpaceDrag("s1");
         store->updateHighlightedCells(3);
         prefetcher->deliver({VideoWallCell{"e1", "c3", "s1"}});
         store->spaceDropped(true);
         store->saveChanges();
       },
       {"e1_c1:1", "e1_c2:1", "e1_c1:1", "e1_c3:1"}},
      {"a channel put into the empty cell",
       [&] {
         store->replaceCell(3, "s1", "e1", "c3", {}, {});
         store->saveChanges();
       },
       {"e1_c1:1", "e1_c2:1", "e1_c1:1", "e1_c3:1"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NO_FATAL_FAILURE(showSavedTabWithC1Twice());
    const QString ids[] = {cellId(0), cellId(2)};
    EXPECT_NE(ids[0], ids[1]);
    const QPointer<IPlayerStore> stores[] = {cellStore(0), cellStore(2)};
    // If a patch took one of these rows out and inserted an equal one, its index would become
    // invalid even though the layout looked the same. Both cells of c1 are tracked, since a match
    // by channel alone could mistake one for the other.
    const QPersistentModelIndex records[] = {store->getCells()->index(0, 0), store->getCells()->index(2, 0)};
    std::vector<int> changedRows;
    // dataChanged reports a range of rows, so each tracked row is tested against both ends. The
    // lambda refers to locals of this loop pass and the connection has no receiver to end it, so
    // it must be cut before the pass is over; otherwise a later setData would write into a vector
    // that no longer exists.
    const QMetaObject::Connection watch = QObject::connect(
        store->getCells(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
          for (const QPersistentModelIndex& record : records) {
            if (record.row() >= from.row() && record.row() <= to.row()) {
              changedRows.push_back(record.row());
            }
          }
        });
    const test::QtMessageCapture messages;

    row.edit();
    // The saves made inside the edit are already there; the removal sent by the cloud has yet to
    // arrive. One wait covers both.
    ASSERT_TRUE(waitFor([&] { return tabs.changed.size() == 1; }));
    // As the window store hands the saved tab back.
    tabs.tabs = {tabs.changed[0]};
    store->setData(tabMap(tabs.changed[0]));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QObject::disconnect(watch);

    EXPECT_EQ(layoutOf(storage()), row.layout);
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_EQ(records[0].row(), 0) << "the first cell of c1 left the model";
    EXPECT_EQ(records[1].row(), 2) << "the second cell of c1 left the model";
    EXPECT_THAT(changedRows, ::testing::IsEmpty());
    EXPECT_EQ(cellId(0), ids[0]);
    EXPECT_EQ(cellId(2), ids[1]);
    EXPECT_EQ(cellStore(0), stores[0].data());
    EXPECT_EQ(cellStore(2), stores[1].data());
    // Needed beside the comparisons above, which would also hold if the cell and the QPointer were
    // both null.
    EXPECT_FALSE(stores[0].isNull());
    EXPECT_FALSE(stores[1].isNull());
    // Messages of other categories are ignored; one from qsyncable, the library behind the cell
    // model, fails the row.
    for (const auto& message : messages.messages()) {
      EXPECT_NE(message.category, "qsyncable") << message.text.toStdString();
    }
    expectMirrored();
    store->setData(tabMap(savedTab("other", 1, 1, {{"", 1}})));
  }
}

TEST_F(TabStoreTest, TwoRemovalsInOneTurnGiveOneSaveWithBothCellsEmptied) {
  ASSERT_NO_FATAL_FAILURE(showSavedTabOfThreeChannels());
  QPointer<RecordingPlayerStore> removedStore = static_cast<RecordingPlayerStore*>(cellStore(0));

  test::multispace::Update first;
  *first.mutable_channel_removed()->mutable_channel_reference() = test::reference("s1/e1/c1").channel_reference();
  test::multispace::Update second;
  *second.mutable_channel_removed()->mutable_channel_reference() = test::reference("s1/e1/c3").channel_reference();
  // Both updates travel in one response, so they are handled in the same turn of the event loop
  // and have to end in one save. Two saves would let the first, which still contains c3, come back
  // and overwrite the grid.
  cloud.send(test::updatesResponse("s1", {first, second}));
  ASSERT_TRUE(waitFor([&] { return !tabs.changed.empty(); }));
  // The wait above ends at the first save. This extra time lets a second one appear before the
  // count is checked.
  spin(std::chrono::milliseconds(100));
  ASSERT_EQ(tabs.changed.size(), 1u);
  EXPECT_EQ(decodedTab(tabs.changed[0]), kSavedWithOnlyC2);
  // The cells no longer show the removed channels' stores, which go.
  EXPECT_EQ(layoutOf(storage()), (std::vector<std::string>{"-:1", "e1_c2:1", "-:1", "-:1"}));
  EXPECT_EQ(store->channelsInGrid(), QStringList{"e1_c2"});
  EXPECT_TRUE(waitFor([&] { return removedStore.isNull(); }));

  store->setData(tabMap(tabs.changed[0]));
  EXPECT_FALSE(store->hasUnsavedChanges());
  EXPECT_EQ(mirror->resets, 1);
  expectMirrored();
}

TEST_F(TabStoreTest, ARemovalKeepsTheUsersUnsavedEdits) {
  ASSERT_NO_FATAL_FAILURE(showSavedTabOfThreeChannels());

  // A moved cell and a changed span.
  store->move(0, 3);
  static_cast<QSListModel*>(store->getCells())->setProperty(1, "rowSpan", 2);
  ASSERT_TRUE(store->hasUnsavedChanges());
  // Cell 1 now has row span 2 and column span 1; the number in this short form follows the row
  // span. The two edits differ in kind, so the test covers both a moved channel and a changed
  // size.
  ASSERT_EQ(layoutOf(storage()), (std::vector<std::string>{"-:1", "e1_c2:2", "e1_c3:1", "e1_c1:1"}));

  // Two versions of the tab exist from here on. The saved one becomes c1, c2, empty, empty and is
  // written; the edited one becomes empty, c2 with row span 2, empty, c1 and stays on screen.
  // Writing the edited one would save changes the user has not confirmed.
  removeChannel("s1/e1/c3");
  ASSERT_TRUE(waitFor([&] { return !tabs.changed.empty(); }));

  // The saved tab loses the channel, and so do the edited cells; every other edit stays.
  EXPECT_EQ(decodedTab(tabs.changed[0]),
            "id: \"t1\"\nname: \"Tab\"\ntemplate_name: \"custom\"\nrows: 2\ncolumns: 2\n"
            "cells {\n  row_span: 1\n  column_span: 1\n  space_id: \"s1\"\n  video_edge_id: \"e1\"\n"
            "  channel_guid: \"c1\"\n}\n"
            "cells {\n  row_span: 1\n  column_span: 1\n  space_id: \"s1\"\n  video_edge_id: \"e1\"\n"
            "  channel_guid: \"c2\"\n}\n"
            "cells {\n  row_span: 1\n  column_span: 1\n}\n"
            "cells {\n  row_span: 1\n  column_span: 1\n}\n");
  EXPECT_EQ(layoutOf(storage()), (std::vector<std::string>{"-:1", "e1_c2:2", "-:1", "e1_c1:1"}));
  EXPECT_TRUE(store->hasUnsavedChanges());
  // The undo steps are gone although the edits remain. A step from before the removal would hold a
  // grid that still shows c3.
  EXPECT_FALSE(store->canUndo());
  expectMirrored();

  // The saved tab comes back without overwriting the edits.
  store->setData(tabMap(tabs.changed[0]));
  EXPECT_EQ(layoutOf(storage()), (std::vector<std::string>{"-:1", "e1_c2:2", "-:1", "e1_c1:1"}));
  EXPECT_TRUE(store->hasUnsavedChanges());
  EXPECT_EQ(cellType(3), CellType::Loaded);
  EXPECT_EQ(mirror->resets, 1);
  expectMirrored();

  // The user's own save now writes the edited grid: c1 in the last cell and row span 2 for c2,
  // still without c3.
  store->saveChanges();
  ASSERT_EQ(tabs.changed.size(), 2u);
  EXPECT_EQ(decodedTab(tabs.changed[1]),
            "id: \"t1\"\nname: \"Tab\"\ntemplate_name: \"custom\"\nrows: 2\ncolumns: 2\n"
            "cells {\n  row_span: 1\n  column_span: 1\n}\n"
            "cells {\n  row_span: 2\n  column_span: 1\n  space_id: \"s1\"\n  video_edge_id: \"e1\"\n"
            "  channel_guid: \"c2\"\n}\n"
            "cells {\n  row_span: 1\n  column_span: 1\n}\n"
            "cells {\n  row_span: 1\n  column_span: 1\n  space_id: \"s1\"\n  video_edge_id: \"e1\"\n"
            "  channel_guid: \"c1\"\n}\n");
}

TEST_F(TabStoreTest, EditsKeptByARemovalCanStillBeDiscarded) {
  ASSERT_NO_FATAL_FAILURE(showSavedTabOfThreeChannels());
  store->move(0, 3);
  removeChannel("s1/e1/c3");
  ASSERT_TRUE(waitFor([&] { return !tabs.changed.empty(); }));
  ASSERT_TRUE(store->hasUnsavedChanges());

  // Discarded before the saved tab comes back: the grid shows the tab as saved, without the channel.
  store->resetChanges();
  EXPECT_EQ(layoutOf(storage()), (std::vector<std::string>{"e1_c1:1", "e1_c2:1", "-:1", "-:1"}));
  EXPECT_FALSE(store->hasUnsavedChanges());
  EXPECT_EQ(cellType(0), CellType::Loaded);
  // The same tab arriving after the discard must change nothing; above all, it must not bring back
  // the moved c1.
  store->setData(tabMap(tabs.changed[0]));
  EXPECT_EQ(layoutOf(storage()), (std::vector<std::string>{"e1_c1:1", "e1_c2:1", "-:1", "-:1"}));
  EXPECT_FALSE(store->hasUnsavedChanges());
  EXPECT_EQ(mirror->resets, 1);
  expectMirrored();
}

// A removed channel that only an unsaved edit showed leaves the saved tab as it was, so the window store,
// which hands over only a changed tab, gives nothing back; the tab that comes next, here the layout
// saved into a larger grid, is shown as saved.
TEST_F(TabStoreTest, AfterTheRemovalOfAChannelThatOnlyAnEditShowedTheNextTabIsShownAsSaved) {
  tabs.tabs = {savedTab("t1", 2, 2, {{"s1/e1/c1", 1}, {"", 1}, {"", 1}, {"", 1}})};
  const std::string saved = decodedTab(tabs.tabs[0]);
  store->setData(tabMap(tabs.tabs[0]));
  subscribedThenLoaded({"s1/e1/c1"});
  ASSERT_TRUE(waitFor([&] { return cellType(0) == CellType::Loaded; }));
  // c2 is put into the grid without a save, so the tab in the window store still holds c1 alone.
  store->replaceCell(1, "s1", "e1", "c2", {}, {});
  subscribedThenLoaded({"s1/e1/c1", "s1/e1/c2"});
  ASSERT_TRUE(waitFor([&] { return cellType(1) == CellType::Loaded; }));

  removeChannel("s1/e1/c2");
  ASSERT_TRUE(waitFor([&] { return cellType(1) == CellType::Empty; }));
  EXPECT_EQ(decodedTab(tabs.tabs[0]), saved);
  // The channel was the one edit. With its cell empty again, the grid equals the saved tab and
  // nothing is left to save.
  EXPECT_FALSE(store->hasUnsavedChanges());

  // The layout save keeps the tab's id, so its return looks like the answer to an earlier save of
  // t1. The store must take over its 3 x 3 grid in full and not keep the 2 x 2 grid as if edits
  // were still to be protected.
  store->saveChanges(QVariantMap{{"name", "Tab"}, {"rows", 3}, {"columns", 3}, {"template", "template_3"}});
  ASSERT_FALSE(tabs.changed.empty());
  ASSERT_EQ(tabs.changed.back().rows(), 3);
  store->setData(tabMap(tabs.changed.back()));
  EXPECT_EQ(store->getRows(), 3);
  EXPECT_EQ(layoutOf(storage()),
            (std::vector<std::string>{"e1_c1:1", "-:1", "-:1", "-:1", "-:1", "-:1", "-:1", "-:1", "-:1"}));
  EXPECT_FALSE(store->hasUnsavedChanges());
  expectMirrored();
}

// A tab stored with fewer cells than slots is shown with an empty cell in each slot left, as the window
// store bounds it; the edits a removal keeps stay when that tab, saved without the channel, comes back.
TEST_F(TabStoreTest, ARemovalKeepsTheEditsOfATabStoredWithFewerCellsThanSlots) {
  // The stored tab has two cells while the grid shown has four. The store has to treat both as the
  // same tab when it decides whether the returning tab is the one its removal wrote.
  tabs.tabs = {savedTab("t1", 2, 2, {{"s1/e1/c1", 1}, {"s1/e1/c2", 1}})};
  store->setData(tabMap("t1", 2, 2, {cellMap("s1/e1/c1"), cellMap("s1/e1/c2"), cellMap(), cellMap()}));
  subscribedThenLoaded({"s1/e1/c1", "s1/e1/c2"});
  ASSERT_TRUE(waitFor([&] { return cellType(1) == CellType::Loaded; }));
  store->move(0, 3);
  ASSERT_EQ(layoutOf(storage()), (std::vector<std::string>{"-:1", "e1_c2:1", "-:1", "e1_c1:1"}));

  removeChannel("s1/e1/c2");
  ASSERT_TRUE(waitFor([&] { return !tabs.changed.empty(); }));
  // The removal empties the second stored cell and keeps the list at two; it does not write the
  // two cells that fill the grid on screen.
  ASSERT_EQ(tabs.changed[0].cells_size(), 2);
  EXPECT_TRUE(tabs.changed[0].cells(1).channel_guid().empty());
  store->setData(tabMap("t1", 2, 2, {cellMap("s1/e1/c1"), cellMap(), cellMap(), cellMap()}));
  // Both effects meet here: c2 is gone from cell 1, and the unsaved move that put c1 into cell 3
  // survives.
  EXPECT_EQ(layoutOf(storage()), (std::vector<std::string>{"-:1", "-:1", "-:1", "e1_c1:1"}));
  EXPECT_EQ(cellType(3), CellType::Loaded);
  EXPECT_TRUE(store->hasUnsavedChanges());
  expectMirrored();
}

// The tab is given to the store but not to the fake window store, so the removal finds no saved
// tab to edit. Nothing is written and the grid keeps showing the channel.
TEST_F(TabStoreTest, ARemovalOfAnUnknownTabIsDropped) {
  store->setData(tabMap("t1", 1, 1, {cellMap("s1/e1/c1")}));
  subscribedThenLoaded({"s1/e1/c1"});
  ASSERT_TRUE(waitFor([&] { return cellType(0) == CellType::Loaded; }));
  removeChannel("s1/e1/c1");
  // There is no event to wait for when nothing should happen, so a fixed time gives an unwanted
  // save the chance to appear.
  spin(std::chrono::milliseconds(300));
  EXPECT_TRUE(tabs.changed.empty());
  EXPECT_EQ(store->channelsInGrid(), QStringList{"e1_c1"});
}

TEST_F(TabStoreTest, TheCameraBarPlayerMakesOneStorePerLoadAndDeletesTheOneItReplaces) {
  settings.toggleGlobalSound();
  // Read after the toggle, and every check below is relative to it, so the test does not depend on
  // the setting's start value.
  const bool soundOn = settings.isGlobalSoundEnabled();
  QSignalSpy types(store, &ITabStore::camBarPlayerTypeChanged);
  store->prepareCamBarPlayer("s1", "e9", "c9");
  // The player is opened three times before the channel has loaded. The requests must not add up:
  // once it loads, a single store is created.
  store->openCamBarPlayer("s1", "e9", "c9");
  store->openCamBarPlayer("s1", "e9", "c9");
  store->openCamBarPlayer("s1", "e9", "c9");
  EXPECT_EQ(store->getCamBarPlayerType(), CellType::Loading);
  EXPECT_EQ(types.size(), 3);

  subscribedThenLoaded({"s1/e9/c9"});
  ASSERT_TRUE(waitFor([&] { return store->getCamBarPlayerType() == CellType::Loaded; }));
  spin(std::chrono::milliseconds(50));
  ASSERT_EQ(players.size(), 1u);
  QPointer<RecordingPlayerStore> first = players[0];
  EXPECT_EQ(store->playerStore(), first.data());
  EXPECT_EQ(first->calls, (std::vector<std::string>{"init", "openLive"}));
  EXPECT_EQ(first->visibility(), "expanded");
  // The store's mute flag is the inverse of the global sound setting. After the next toggle the
  // sound is the opposite of soundOn, so the flag then equals soundOn, and the open player has
  // followed the change.
  EXPECT_EQ(first->muteAudio(), !soundOn);
  settings.toggleGlobalSound();
  EXPECT_EQ(first->muteAudio(), soundOn);

  // Opened again: the shown store goes and one new store takes its place.
  store->openCamBarPlayer("s1", "e9", "c9");
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(store->playerStore(), players[1].data());
  EXPECT_TRUE(waitFor([&] { return first.isNull(); }));

  // A second load of the same channel replaces the store once more, and the replaced one goes.
  test::multispace::VideoWall overLimit;
  *overLimit.add_limit_exceeded_channels()->mutable_channel_space_reference() = test::reference("s1/e9/c9");
  cloud.send(test::subscribeResponse(overLimit));
  ASSERT_TRUE(waitFor([&] { return store->getCamBarPlayerType() == CellType::Limit; }));
  EXPECT_EQ(store->playerStore(), nullptr);
  // Here the camera bar differs from a grid cell: a cell gets its old store back after the limit,
  // while the bar creates a third one and deletes the second.
  loadChannels({"s1/e9/c9"});
  ASSERT_TRUE(waitFor([&] { return store->getCamBarPlayerType() == CellType::Loaded; }));
  spin(std::chrono::milliseconds(50));
  EXPECT_EQ(players.size(), 3u);
  EXPECT_TRUE(waitFor([&] { return players[1].isNull(); }));

  QSignalSpy closed(store, &ITabStore::camBarPlayerStoreClosed);
  QPointer<RecordingPlayerStore> last = players[2];
  // Closing reports the signal, clears the store and puts the type back to Loading, its start
  // value, all before the call returns; the player itself goes a little later.
  store->closeCamBarPlayer();
  EXPECT_EQ(closed.size(), 1);
  EXPECT_EQ(store->playerStore(), nullptr);
  EXPECT_EQ(store->getCamBarPlayerType(), CellType::Loading);
  EXPECT_TRUE(waitFor([&] { return last.isNull(); }));
}

// An open for a channel that was not prepared ends like a close: the closed signal is sent
// although nothing was open, the type stays Loading and no player is created.
TEST_F(TabStoreTest, OpeningAnUnpreparedCameraBarPlayerClosesIt) {
  QSignalSpy closed(store, &ITabStore::camBarPlayerStoreClosed);
  QSignalSpy types(store, &ITabStore::camBarPlayerTypeChanged);
  store->openCamBarPlayer("s1", "e9", "c9");
  EXPECT_EQ(closed.size(), 1);
  EXPECT_EQ(types.size(), 1);
  EXPECT_EQ(store->getCamBarPlayerType(), CellType::Loading);
  EXPECT_TRUE(players.empty());
}

TEST_F(TabStoreTest, ArchivePlaybackValuesAndControlsGoThroughTheService) {
  playback.speeds = {2.0, 0.5, 1.0};
  playback.windowsWithPlayers = {"w1"};
  Q_EMIT playback.simultaneousPlayersChanged();
  EXPECT_FALSE(store->allPlayersPlayLive());
  // The list shown comes from the values the signal carries, not from the three speeds set on the
  // fake above. Each is formatted with one decimal and an x, so 2.0 becomes "2.0x".
  Q_EMIT playback.availableVideoPlaybackSpeedsChanged({0.5, 2.0});
  EXPECT_EQ(store->availableVideoPlaybackSpeeds(),
            (QVariantList{QVariantMap{{"playingSpeed", "0.5x"}}, QVariantMap{{"playingSpeed", "2.0x"}}}));
  Q_EMIT playback.simultaneousVideoPlaybackSpeedChanged(2.0);
  EXPECT_EQ(store->videoPlaybackSpeed(), 2.0);
  // The first value of the timeline view becomes the filter mask. It is also passed on to the
  // service, which explains "mask 7" at the head of the recorded calls.
  Q_EMIT playback.syncTimelineView({7, 0, 0.0});
  EXPECT_EQ(store->videoPlaybackFilterMask(), 7);

  store->setVideoPlaybackFilterMask(5);
  // Pause is built on the service's toggle, so it must act just while the archive plays. This
  // first call leaves no entry; the two "togglePlay" entries come from the pause after
  // archivePlaying is set and from the explicit toggle. Without that condition a pause on a
  // stopped archive would start it.
  store->videoPlaybackPause();
  playback.archivePlaying = true;
  store->videoPlaybackPause();
  store->videoPlaybackTogglePlay();
  // One call of the store makes two on the service, first setting the speed and then applying it,
  // and the expected list fixes that order.
  store->updateVideoPlaybackSpeed(0.5);
  store->advancePosition(-3000);
  EXPECT_EQ(playback.calls, (std::vector<std::string>{"mask 7", "mask 5", "togglePlay", "togglePlay", "speed 0.5",
                                                      "applyPlayingSpeed", "advance -3000"}));
}

TEST_F(TabStoreTest, TheLimitAndGlobalSoundMirrorTheirSources) {
  test::multispace::VideoWall limit;
  limit.set_channels_limit(16);
  // The limit arrives in the answer to a subscription, and an empty grid has none. A tab with a
  // channel is therefore shown first, and the answer is sent once the subscription exists.
  store->setData(tabMap("t1", 1, 1, {cellMap("s1/e1/c1")}));
  ASSERT_TRUE(waitFor([&] { return !subscribedPaths().empty(); }));
  cloud.send(test::subscribeResponse(limit));
  EXPECT_TRUE(waitFor([&] { return store->limitExceededValue() == 16; }));
  QSignalSpy sound(store, &ITabStore::isGlobalSoundEnabledChanged);
  store->setGlobalSound(true);
  // Setting the value it already has must not send the signal again, so the spy counts one change
  // for two calls.
  store->setGlobalSound(true);
  EXPECT_TRUE(store->isGlobalSoundEnabled());
  EXPECT_EQ(sound.size(), 1);
}

}  // namespace
}  // namespace desktop::videowall
