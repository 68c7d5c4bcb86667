/*
 * Tests the edits of a video wall tab: replacing, clearing, moving and pushing cells, dropping a
 * whole space, and undo, redo, save and reset over them. Each test loads a tab through setData,
 * edits it, and compares the cell records with an expected layout, while a mirror of the model
 * checks that the change signals tell the same story. Prefetcher and tabs service are test
 * doubles, so a test decides when channels arrive and sees what was saved. Some work is deferred
 * to the event loop, hence the calls to spin before records or players are compared again.
 */
#include "tab_store_test_kit.h"

#include "videowall/support/qt_message_capture.h"
#include "videowall/support/spdlog_capture.h"

#include <QCursor>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::cellMap;
using test::decodedTab;
using test::layoutOf;
using test::tabMap;
using ::testing::Contains;
using ::testing::HasSubstr;
using CellType = GridCellType::Type;

VideoWallCell channel(const char* edge, const char* id, const char* space = "s1") {
  return {QString::fromUtf8(edge), QString::fromUtf8(id), QString::fromUtf8(space)};
}

// The shape of the application's override cursor; none when no cursor is set.
std::optional<Qt::CursorShape> overrideShape() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor ? std::optional(cursor->shape()) : std::nullopt;
}

// Matches the start of a message only, so a caller need not know the values logged after it. An
// empty text would match any message of the type.
bool logged(const test::QtMessageCapture& capture, QtMsgType type, const QString& text) {
  for (const auto& message : capture.messages()) {
    if (message.type == type && message.text.startsWith(text)) {
      return true;
    }
  }
  return false;
}

class TabStoreEditsTest : public test::TabStoreTest {
protected:
  // Loads every channel of the pool once: later tabs find their records loaded.
  void SetUp() override {
    // One row of seven cells, c1 to c7, which are all the e1 channels used by the tests below.
    store->setData(tabMap("pool", 1, 7,
                          {cellMap("s1/e1/c1"), cellMap("s1/e1/c2"), cellMap("s1/e1/c3"), cellMap("s1/e1/c4"),
                           cellMap("s1/e1/c5"), cellMap("s1/e1/c6"), cellMap("s1/e1/c7")}));
    subscribedThenLoaded({"s1/e1/c1", "s1/e1/c2", "s1/e1/c3", "s1/e1/c4", "s1/e1/c5", "s1/e1/c6", "s1/e1/c7"});
    // Players load asynchronously. Index 6 is the last cell of the pool, c7.
    ASSERT_TRUE(waitFor([&] { return cellType(6) == CellType::Loaded; }));
  }

  // Six cells of different spans: c1, c2, c3, two empty cells, c4.
  void loadGrid(const QString& id) {
    // The second argument of cellMap is the span, used for both rows and columns. The valid
    // indexes are 0 to 5, so 6 is the first one out of range.
    store->setData(tabMap(id, 3, 3,
                          {cellMap("s1/e1/c1"), cellMap("s1/e1/c2", 2), cellMap("s1/e1/c3"), cellMap(), cellMap(),
                           cellMap("s1/e1/c4", 3)}));
  }
};

// One edit of the six-cell grid and the layout it leaves.
struct EditCase {
  std::string name;
  std::function<void(TabStoreMultiSpace&)> edit;
  std::vector<std::string> layout;
  // Whether the edit leaves an undo step. If not, the records must stay exactly as they were.
  bool pushed;
  QtMsgType logType;
  // The start of the expected message; when empty, the log is not checked and logType has no
  // effect.
  std::string logLine;
};

TEST_F(TabStoreEditsTest, EachEditIsOneStepThatUndoAndRedoReplayWithoutAReset) {
  const std::vector<std::string> grid = {"e1_c1:1", "e1_c2:2", "e1_c3:1", "-:1", "-:1", "e1_c4:3"};
  // Layout entries read "channel:span", with "-" for an empty cell. Spans belong to the position,
  // not to the channel: move(1, 4) takes c2 from a cell of span 2 to one of span 1 and leaves
  // "-:2" behind. Pushed channels fill the empty cells in order and skip those already shown: of
  // c6, c2 and c7, c6 goes to 3 and c7 to 4.
  const std::vector<EditCase> cases = {
      {"replace an empty cell", [](auto& store) { store.replaceCell(3, "s1", "e1", "c5", "preview.jpg", {16, 9}); },
       {"e1_c1:1", "e1_c2:2", "e1_c3:1", "e1_c5:1", "-:1", "e1_c4:3"}, true, QtInfoMsg, "TabStoreMultiSpace::replaceCell snapshot"},
      {"replace a channel cell", [](auto& store) { store.replaceCell(1, "s1", "e1", "c5", {}, {}); },
       {"e1_c1:1", "e1_c5:2", "e1_c3:1", "-:1", "-:1", "e1_c4:3"}, true, QtInfoMsg, ""},
      {"replace with a channel shown elsewhere", [](auto& store) { store.replaceCell(3, "s1", "e1", "c2", {}, {}); },
       grid, false, QtWarningMsg, "Adding duplicated cell is forbidden"},
      {"replace with the channel the cell shows", [](auto& store) { store.replaceCell(1, "s1", "e1", "c2", {}, {}); },
       grid, false, QtWarningMsg, "Adding duplicated cell is forbidden"},
      {"replace out of range", [](auto& store) { store.replaceCell(6, "s1", "e1", "c5", {}, {}); }, grid, false, QtInfoMsg, ""},
      {"replace without a space", [](auto& store) { store.replaceCell(3, "", "e1", "c5", {}, {}); }, grid, false, QtInfoMsg, ""},
      {"clear a channel cell", [](auto& store) { store.clearCell(0); },
       {"-:1", "e1_c2:2", "e1_c3:1", "-:1", "-:1", "e1_c4:3"}, true, QtInfoMsg, ""},
      {"clear out of range", [](auto& store) { store.clearCell(-1); }, grid, false, QtInfoMsg, ""},
      {"swap cells of different spans", [](auto& store) { store.move(2, 5); },
       {"e1_c1:1", "e1_c2:2", "e1_c4:1", "-:1", "-:1", "e1_c3:3"}, true, QtInfoMsg, ""},
      {"swap a channel into an empty cell", [](auto& store) { store.move(1, 4); },
       {"e1_c1:1", "-:2", "e1_c3:1", "-:1", "e1_c2:1", "e1_c4:3"}, true, QtInfoMsg, ""},
      {"move onto itself", [](auto& store) { store.move(2, 2); }, grid, true, QtInfoMsg, ""},
      {"move out of range", [](auto& store) { store.move(0, 6); }, grid, false, QtInfoMsg, ""},
      {"push three channels, one already shown",
       [](auto& store) { store.pushCells({channel("e1", "c6"), channel("e1", "c2"), channel("e1", "c7")}); },
       {"e1_c1:1", "e1_c2:2", "e1_c3:1", "e1_c6:1", "e1_c7:1", "e1_c4:3"}, true, QtInfoMsg, "TabStoreMultiSpace::pushCells"},
      {"push only channels already shown", [](auto& store) { store.pushCells({channel("e1", "c1")}); }, grid, false,
       QtInfoMsg, ""},
      {"push nothing", [](auto& store) { store.pushCells({}); }, grid, false, QtInfoMsg, "TabStoreMultiSpace::pushCells empty"},
  };
  int tab = 0;
  for (const EditCase& item : cases) {
    SCOPED_TRACE(item.name);
    // Every case needs a new id. Loading the same id again would count as a change elsewhere, and
    // the unsaved edits of the last case would stay on the grid.
    loadGrid(QString::number(++tab));
    // Lets the work deferred by the load finish, so that the reset count and the records taken
    // next are settled.
    spin();
    const int resets = mirror->resets;
    ASSERT_EQ(layoutOf(storage()), grid);
    const QVariantList before = storage();
    // Installed after the load, so that only messages of the edit itself are captured.
    test::QtMessageCapture messages;

    item.edit(*store);
    const QVariantList after = storage();
    EXPECT_EQ(layoutOf(after), item.layout);
    EXPECT_EQ(store->canUndo(), item.pushed);
    expectMirrored();
    if (!item.logLine.empty()) {
      EXPECT_TRUE(logged(messages, item.logType, QString::fromStdString(item.logLine)));
    }
    if (!item.pushed) {
      // Compares whole records, not just layouts, so a refused edit may not even give a cell a new
      // id.
      EXPECT_EQ(after, before);
      continue;
    }
    // Moving a cell onto itself is an undo step although the grid stays the same, so that row need
    // not count as unsaved.
    EXPECT_TRUE(store->hasUnsavedChanges() || item.name == "move onto itself");

    store->undo();
    EXPECT_EQ(storage(), before);
    EXPECT_TRUE(store->canRedo());
    expectMirrored();
    spin();
    // The deferred refresh leaves the restored records as they were: same ids, same stores.
    EXPECT_EQ(storage(), before);

    store->redo();
    EXPECT_EQ(storage(), after);
    expectMirrored();
    spin();
    EXPECT_EQ(storage(), after);
    // The edit, its undo and its redo must all reach views as changes of single cells; a reset
    // would make them rebuild every cell.
    EXPECT_EQ(mirror->resets, resets);
  }
}

TEST_F(TabStoreEditsTest, ClearThenUndoBringsBackTheSameCellAndStore) {
  loadGrid("t1");
  // Kept to compare by address later: undo has to bring back this very player, not a new one for
  // the same channel.
  IPlayerStore* shown = cellStore(1);
  ASSERT_NE(shown, nullptr);
  const QString id = cellId(1);
  store->setSelectedIndex(1);
  store->clearCell(1);
  // A selection survives only on a channel cell with a player.
  EXPECT_EQ(store->selectedIndex(), -1);
  EXPECT_EQ(cellType(1), CellType::Empty);
  // Clearing takes the channel away but leaves the cell its span of 2.
  EXPECT_EQ(cell(1).value("rowSpan"), 2);
  EXPECT_EQ(store->channelsInGrid(), (QStringList{"e1_c1", "e1_c3", "e1_c4"}));
  store->undo();
  EXPECT_EQ(cellId(1), id);
  EXPECT_EQ(store->channelsInGrid(), (QStringList{"e1_c1", "e1_c2", "e1_c3", "e1_c4"}));
  // The id is back as soon as undo returns; the player is compared after the deferred work has
  // run.
  spin();
  EXPECT_EQ(cellStore(1), shown);
  EXPECT_EQ(cellType(1), CellType::Loaded);
}

TEST_F(TabStoreEditsTest, PushingOntoAFullGridChangesNothing) {
  store->setData(tabMap("full", 1, 2, {cellMap("s1/e1/c1"), cellMap("s1/e1/c2")}));
  test::QtMessageCapture messages;
  store->pushCells({channel("e1", "c3")});
  // With no empty cell there is nothing to place, so the push ends the same way as one given no
  // channels.
  EXPECT_TRUE(logged(messages, QtInfoMsg, "TabStoreMultiSpace::pushCells empty"));
  EXPECT_FALSE(store->canUndo());

  // The move puts one step on the undo stack, and the push that follows must leave it there while
  // changing nothing.
  store->move(0, 1);
  store->pushCells({channel("e1", "c3")});
  EXPECT_TRUE(store->canUndo());
  EXPECT_EQ(layoutOf(storage()), (std::vector<std::string>{"e1_c2:1", "e1_c1:1"}));
}

TEST_F(TabStoreEditsTest, ResetUndoesEveryEdit) {
  loadGrid("t1");
  const QVariantList loaded = storage();
  // Three edits of different kinds, the second building on the first, leave "-", c2, "-", c5, c1,
  // c4. One reset has to undo them all and also leave nothing to redo.
  store->replaceCell(3, "s1", "e1", "c5", {}, {});
  store->move(0, 4);
  store->clearCell(2);
  ASSERT_TRUE(store->hasUnsavedChanges());
  store->resetChanges();
  EXPECT_EQ(storage(), loaded);
  EXPECT_FALSE(store->canUndo());
  EXPECT_FALSE(store->canRedo());
  EXPECT_FALSE(store->hasUnsavedChanges());
  expectMirrored();
}

// A change of the tab stored elsewhere while the user's edits of it are unsaved.
struct ChangeElsewhereCase {
  std::string name;
  QVariantMap stored;
};

TEST_F(TabStoreEditsTest, EditsStayOnTheirGridOverAChangeElsewhereUntilSavedOrDiscarded) {
  // The same grid as the one loaded below, so that only the template differs.
  QVariantMap otherTemplate = tabMap("t1", 1, 2, {cellMap("s1/e1/c1"), cellMap("s1/e1/c2")});
  otherTemplate.insert(QStringLiteral("template"), QStringLiteral("template_2"));
  const std::vector<ChangeElsewhereCase> cases{
      {"renamed", tabMap("t1", 1, 2, {cellMap("s1/e1/c1"), cellMap("s1/e1/c2")}, QStringLiteral("Elsewhere"))},
      {"another grid", tabMap("t1", 2, 2, {cellMap("s1/e1/c1"), cellMap("s1/e1/c2"), cellMap(), cellMap("s1/e1/c3")},
                              QStringLiteral("Elsewhere"))},
      {"another template", otherTemplate},
  };
  for (const bool save : {true, false}) {
    for (const ChangeElsewhereCase& item : cases) {
      SCOPED_TRACE(item.name + (save ? ", saved" : ", discarded"));
      // Loading another tab first makes the next load of t1 a tab switch. Otherwise it could be
      // taken for a change elsewhere, with the state of the last round still in place.
      store->setData(tabMap("t0", 1, 1, {cellMap()}));
      store->setData(tabMap("t1", 1, 2, {cellMap("s1/e1/c1"), cellMap("s1/e1/c2")}));
      store->clearCell(0);
      // Drops the saves of earlier rounds, so that the first entry below is the save of this one.
      tabs.changed.clear();

      store->setData(item.stored);
      // The name follows the change elsewhere at once, but the grid stays as the user edited it:
      // c1 cleared, still one row of two.
      EXPECT_EQ(layoutOf(storage()), (std::vector<std::string>{"-:1", "e1_c2:1"}));
      EXPECT_EQ(std::pair(store->getRows(), store->getColumns()), std::pair(1, 2));
      EXPECT_TRUE(store->hasUnsavedChanges());
      EXPECT_EQ(store->getName(), item.stored.value("name").toString());
      expectMirrored();

      if (save) {
        store->saveChanges();
        ASSERT_EQ(tabs.changed.size(), 1u);
        // The user's grid with the cleared cell, under the name stored elsewhere.
        EXPECT_EQ(decodedTab(tabs.changed[0]),
                  "id: \"t1\"\nname: \"" + item.stored.value("name").toString().toStdString() +
                      "\"\ntemplate_name: \"custom\"\nrows: 1\ncolumns: 2\n"
                      "cells {\n  row_span: 1\n  column_span: 1\n}\n"
                      "cells {\n  row_span: 1\n  column_span: 1\n  space_id: \"s1\"\n  video_edge_id: \"e1\"\n"
                      "  channel_guid: \"c2\"\n}\n");
        // Hands the saved tab back as the service would. It matches the user's grid, so nothing
        // counts as unsaved any more.
        store->setData(tabMap(tabs.changed[0]));
        EXPECT_FALSE(store->hasUnsavedChanges());
        EXPECT_EQ(layoutOf(storage()), (std::vector<std::string>{"-:1", "e1_c2:1"}));
      } else {
        store->resetChanges();
        EXPECT_FALSE(store->hasUnsavedChanges());
        // Discarding leads to the state stored elsewhere, not to the grid first loaded: for
        // "another grid" that is two rows of two.
        EXPECT_EQ(std::pair(store->getRows(), store->getColumns()),
                  std::pair(item.stored.value("rows").toInt(), item.stored.value("columns").toInt()));
        EXPECT_EQ(store->getTemplateName(), item.stored.value("template").toString());
        EXPECT_EQ(layoutOf(storage()), layoutOf(item.stored.value("cells").toList()));
      }
      expectMirrored();
    }
  }
}

TEST_F(TabStoreEditsTest, TheUsersOwnSaveOfAnotherGridIsTheSavedStateItHandsBack) {
  store->setData(tabMap("t1", 1, 2, {cellMap("s1/e1/c1"), cellMap("s1/e1/c2")}));
  store->clearCell(0);
  // Passes the saved tab back into the store while saveChanges is still running, so the store has
  // to cope with being called again from within its own save.
  tabs.handBack = [this](const test::Tab& tab) { store->setData(tabMap(tab)); };
  store->saveChanges(QVariantMap{{"name", "Wide"}, {"rows", 1}, {"columns", 3}, {"template", "template_3"}});
  // Removed again so that no later save calls into the store through this.
  tabs.handBack = nullptr;
  ASSERT_EQ(tabs.changed.size(), 1u);
  EXPECT_EQ(std::pair(store->getRows(), store->getColumns()), std::pair(1, 3));
  // Widening from two columns to three keeps the cleared cell and c2 in place and adds an empty
  // cell at the end.
  EXPECT_EQ(layoutOf(storage()), (std::vector<std::string>{"-:1", "e1_c2:1", "-:1"}));
  EXPECT_FALSE(store->hasUnsavedChanges());
  expectMirrored();
}

// How the dragged space's channels and the drop meet.
struct DropCase {
  std::string name;
  // False means that the channels are delivered only after the drop or the cancel.
  bool channelsBeforeDrop;
  bool accepted;
};

TEST_F(TabStoreEditsTest, ASpaceLandsOnAnAcceptedDropWhetherItsChannelsComeBeforeOrAfterIt) {
  const std::vector<std::string> grid = {"e1_c1:1", "e1_c2:2", "e1_c3:1", "-:1", "-:1", "e1_c4:3"};
  for (const DropCase& item : {DropCase{"channels first", true, true}, DropCase{"drop first", false, true},
                               DropCase{"cancel first, channels later", false, false}}) {
    SCOPED_TRACE(item.name);
    loadGrid(QString::fromStdString(item.name));
    prefetcher->requests.clear();
    // The counter runs on across the rounds, so later checks compare against this start value.
    const int clears = prefetcher->clears;
    const QList<VideoWallCell> space = {channel("e1", "c3"), channel("e2", "d1", "s2"), channel("e2", "d2", "s2")};
    // A cursor someone else set before the drag: the drag takes back its own only.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));

    store->beginSpaceDrag("s2");
    EXPECT_EQ(prefetcher->requests, std::vector<QString>{"s2"});
    EXPECT_EQ(overrideShape(), Qt::ClosedHandCursor);
    store->updateHighlightedCells(1);
    if (item.channelsBeforeDrop) {
      prefetcher->deliver(space);
      // c3 is shown already, at 2: the two new channels go to 1 and 3.
      EXPECT_EQ(store->highlightedCells(), (QList<int>{1, 3}));
      store->spaceDropped(item.accepted);
    } else {
      // Until the channels arrive, every cell from the pointer on could take one.
      EXPECT_EQ(store->highlightedCells(), (QList<int>{1, 2, 3, 4, 5}));
      store->spaceDropped(item.accepted);
      EXPECT_FALSE(store->canUndo());
      EXPECT_TRUE(store->highlightedCells().isEmpty());
      // An accepted drop still waits for the channels; a cancelled one asks for nothing more.
      EXPECT_EQ(prefetcher->clears, item.accepted ? clears : clears + 1);
      prefetcher->deliver(space);
    }
    // The drop starts at 1 and c3 is left out because the grid shows it. So d1 replaces c2 and
    // takes over its span of 2, index 2 keeps c3, and d2 fills the empty cell at 3.
    const std::vector<std::string> landed = {"e1_c1:1", "e2_d1:2", "e1_c3:1", "e2_d2:1", "-:1", "e1_c4:3"};
    EXPECT_EQ(layoutOf(storage()), item.accepted ? landed : grid);
    EXPECT_EQ(store->canUndo(), item.accepted);
    EXPECT_TRUE(store->highlightedCells().isEmpty());
    EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    // Takes off the cursor set at the start of the round, and any other still stacked, so that the
    // next round begins with none.
    while (QGuiApplication::overrideCursor() != nullptr) {
      QGuiApplication::restoreOverrideCursor();
    }
    // Each drag stops its prefetch exactly once, whether at the landing or at the cancel.
    EXPECT_EQ(prefetcher->clears, clears + 1);
    expectMirrored();

    // One step; a later delivery of the same space no longer lands.
    if (item.accepted) {
      EXPECT_EQ(cell(1).value("spaceID"), "s2");
      // A single undo must restore the whole grid, both placed channels included, and leave no
      // further step.
      store->undo();
    }
    EXPECT_EQ(layoutOf(storage()), grid);
    EXPECT_FALSE(store->canUndo());
    prefetcher->deliver(space);
    EXPECT_FALSE(store->canUndo());
    EXPECT_EQ(layoutOf(storage()), grid);
  }
}

// A pending drop belongs to the tab it was made on: switching tabs ends it, so that its channels,
// arriving later, change no tab.
TEST_F(TabStoreEditsTest, ADropAcceptedThenATabSwitchThenTheChannelsChangesNoOtherTab) {
  loadGrid("a");
  store->beginSpaceDrag("s2");
  store->updateHighlightedCells(3);
  store->spaceDropped(true);
  // Taken after the accepted drop, so the one stop expected below can only come from the tab
  // switch.
  const int clears = prefetcher->clears;

  loadGrid("b");
  const QVariantList before = storage();
  EXPECT_EQ(prefetcher->clears, clears + 1);
  prefetcher->deliver({channel("e2", "d1", "s2"), channel("e2", "d2", "s2")});
  EXPECT_EQ(storage(), before);
  EXPECT_FALSE(store->canUndo());
  EXPECT_FALSE(store->hasUnsavedChanges());
  EXPECT_TRUE(store->highlightedCells().isEmpty());

  // The same tab coming back (saved elsewhere) keeps a pending drop, which lands there.
  store->beginSpaceDrag("s2");
  store->updateHighlightedCells(3);
  store->spaceDropped(true);
  // The id is the one already shown, so this is no tab switch, and the drop goes on waiting at 3.
  loadGrid("b");
  prefetcher->deliver({channel("e2", "d1", "s2")});
  EXPECT_EQ(layoutOf(storage()),
            (std::vector<std::string>{"e1_c1:1", "e1_c2:2", "e1_c3:1", "e2_d1:1", "-:1", "e1_c4:3"}));
  EXPECT_TRUE(store->canUndo());
}

TEST_F(TabStoreEditsTest, AFailedDropOrAGridDragChangesNothing) {
  loadGrid("t1");
  const QVariantList before = storage();
  store->beginSpaceDrag("s2");
  prefetcher->deliver({channel("e2", "d1", "s2")});
  store->updateHighlightedCells(3);
  // One new channel is known, so only one cell is highlighted.
  EXPECT_EQ(store->highlightedCells(), QList<int>{3});
  store->spaceDropped(false);
  EXPECT_EQ(storage(), before);
  EXPECT_TRUE(store->highlightedCells().isEmpty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // A cell dragged inside the grid ends with a move and endDrag.
  store->beginDrag();
  store->updateHighlightedCells(2);
  // The channel delivered for the earlier drag is forgotten, so every cell from the pointer to the
  // end is highlighted again.
  EXPECT_EQ(store->highlightedCells(), (QList<int>{2, 3, 4, 5}));
  // The move does the edit; endDrag after it only clears the highlight and the cursor and leaves
  // the moved cell where it is.
  store->move(0, 3);
  store->endDrag();
  EXPECT_TRUE(store->highlightedCells().isEmpty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(layoutOf(storage()), (std::vector<std::string>{"-:1", "e1_c2:2", "e1_c3:1", "e1_c1:1", "-:1", "e1_c4:3"}));
}

TEST_F(TabStoreEditsTest, ADropWithoutADragIsAFailedCheckThatChangesNothing) {
  loadGrid("t1");
  const QVariantList before = storage();
  test::SpdlogCapture log;
  // No beginSpaceDrag came before, so the store has to log the failed check and return, not end
  // the program.
  store->spaceDropped(true);
  EXPECT_THAT(log.lines(), Contains(HasSubstr("Check failed: !(_dragSnapshot.has_value()) - Drag operation was not "
                                              "started at")));
  EXPECT_EQ(storage(), before);
  EXPECT_FALSE(store->canUndo());
}

TEST_F(TabStoreEditsTest, HoveringHighlightsTheCellsADropWouldFill) {
  store->setData(tabMap("four", 2, 2, {cellMap("s1/e1/c1"), cellMap(), cellMap(), cellMap()}));
  // Without a drag the pointer has no effect, even on a valid cell.
  store->updateHighlightedCells(1);
  EXPECT_TRUE(store->highlightedCells().isEmpty()) << "no drag";
  store->beginDrag();
  prefetcher->deliver({channel("e2", "d1", "s2"), channel("e2", "d2", "s2")});
  // Two channels wait, but 3 is the last cell, so only one of them would fit.
  store->updateHighlightedCells(3);
  EXPECT_EQ(store->highlightedCells(), QList<int>{3});
  store->updateHighlightedCells(0);
  // A drop also fills cells that already show a channel: index 0 holds c1 and is still
  // highlighted, along with 1.
  EXPECT_EQ(store->highlightedCells(), (QList<int>{0, 1}));
  // The indexes end at 3, so a pointer at 4 is outside the grid and clears the highlight.
  store->updateHighlightedCells(4);
  EXPECT_TRUE(store->highlightedCells().isEmpty());
  // Only channels not yet shown count.
  prefetcher->deliver({channel("e1", "c1")});
  // The new delivery replaces the two channels from before. Its only channel, c1, is on the grid
  // already, so a drop would fill nothing.
  store->updateHighlightedCells(0);
  EXPECT_TRUE(store->highlightedCells().isEmpty());
  store->endDrag();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(TabStoreEditsTest, TheSavedGridFollowsTheEditsAndTheirUndo) {
  store->setData(tabMap("t1", 3, 3, {cellMap("s1/e1/c1", 2), cellMap("s1/e1/c2"), cellMap(), cellMap("s1/e1/c3")}));
  const int resets = mirror->resets;
  // After the replace and the move the cells hold c3, c2, c5 and c1. The clear of c2 is undone
  // before the save, so c2 must be in the saved tab.
  store->replaceCell(2, "s1", "e1", "c5", {}, {});
  store->move(0, 3);
  store->clearCell(1);
  store->undo();
  store->saveChanges();
  ASSERT_EQ(tabs.changed.size(), 1u);
  // The first cell is saved with its span of 2 although it now holds c3, which came from a cell of
  // span 1.
  EXPECT_EQ(decodedTab(tabs.changed[0]),
            "id: \"t1\"\nname: \"Tab\"\ntemplate_name: \"custom\"\nrows: 3\ncolumns: 3\n"
            "cells {\n  row_span: 2\n  column_span: 2\n  space_id: \"s1\"\n  video_edge_id: \"e1\"\n"
            "  channel_guid: \"c3\"\n}\n"
            "cells {\n  row_span: 1\n  column_span: 1\n  space_id: \"s1\"\n  video_edge_id: \"e1\"\n"
            "  channel_guid: \"c2\"\n}\n"
            "cells {\n  row_span: 1\n  column_span: 1\n  space_id: \"s1\"\n  video_edge_id: \"e1\"\n"
            "  channel_guid: \"c5\"\n}\n"
            "cells {\n  row_span: 1\n  column_span: 1\n  space_id: \"s1\"\n  video_edge_id: \"e1\"\n"
            "  channel_guid: \"c1\"\n}\n");
  // None of the edits, the undo or the save may reset the model.
  EXPECT_EQ(mirror->resets, resets);
  expectMirrored();
}

}  // namespace
}  // namespace desktop::videowall
