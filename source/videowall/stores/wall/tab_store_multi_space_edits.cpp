// The edits of a tab store's grid: replace, clear, swap, push and the drop of a whole space, each one
// step of the undo stack, and the cells a drop would fill.
#include "tab_cell_record.h"
#include "tab_store_multi_space.h"
#include "undo_command.h"
#include "videowall/checks/checks.h"

#include "qsyncable/qs_diff_runner.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace desktop::videowall {

using namespace tab_cell;

namespace {

// Rows are matched by their kId value instead of their position, so a cell that changes places is
// still recognised as the same cell.
QSDiffRunner keyedRunner() {
  QSDiffRunner runner;
  runner.setKeyField(kId);
  return runner;
}

}  // namespace

// The push is also what applies the edit: the stack runs the command's redo at once, which is why
// the callers below never write the new list to the model themselves. The stack owns the command
// from then on.
void TabStoreMultiSpace::pushCommand(QList<QSPatch> undoPatches, QList<QSPatch> redoPatches) {
  _undoStack.push(new UndoCommand(&_cellsModel, std::move(undoPatches), std::move(redoPatches),
                                  [this] { handleUndoRedo(); }, [this] { handleUndoRedo(); }));
}

// Turns two whole grid states into one undo step. The undo patches lead from the new list back to
// the old one, so their arguments are reversed, and both diffs are computed before the push
// changes the model.
void TabStoreMultiSpace::updateUndoStack(const QVariantList& oldList, const QVariantList& newList) {
  const QSDiffRunner runner = keyedRunner();
  pushCommand(runner.compare(newList, oldList), runner.compare(oldList, newList));
  updateChannelsInGrid();
}

// The channel list is refreshed at once, the cell states only when control is back in the event
// loop and the patches have been applied. With this as the context, the pending call lapses if the
// store is destroyed first.
void TabStoreMultiSpace::handleUndoRedo() {
  updateChannelsInGrid();
  QTimer::singleShot(0, this, [this] { refreshCellStates(); });
}

void TabStoreMultiSpace::refreshCellStates() {
  // Patches bring records back as they were; their state and store may have moved on since.
  for (auto& [key, player] : _players) {
    updateCellStatesOf(key, player);
  }
}

// Resets the selection to -1 once its row no longer shows a channel with a player. Index 5 in a
// grid cut down to 4 cells is dropped, and so is the index of a cell that has just been cleared.
void TabStoreMultiSpace::checkSelection() {
  const int index = selectedIndex();
  if (index < 0) {
    setSelectedIndex(-1);
  } else if (index >= _cellsModel.count()) {
    setSelectedIndex(-1);
  } else if (!_players.contains(keyOf(_cellsModel.get(index)))) {
    setSelectedIndex(-1);
  }
}

void TabStoreMultiSpace::undo() {
  _undoStack.undo();
  handleUndoRedo();
}

void TabStoreMultiSpace::redo() {
  _undoStack.redo();
  handleUndoRedo();
}

// Puts a channel into one cell as a single undo step. Nothing happens for an index outside the
// grid, an empty id or a channel the grid already shows, the target cell included.
void TabStoreMultiSpace::replaceCell(int index, const QString& spaceId, const QString& edgeId,
                                     const QString& channelId, const QString& preview, QSize aspectRatio) {
  if (index < 0 || index >= _cellsModel.count() || spaceId.isEmpty() || edgeId.isEmpty() || channelId.isEmpty()) {
    return;
  }
  qInfo() << "TabStoreMultiSpace::replaceCell _cellsModel1 " << _cellsModel.storage();
  // The edit is made on a copy, because updateUndoStack needs the untouched model as the old side
  // of the diff.
  QVariantList newList = _cellsModel.storage();
  QVariantMap record = newList[index].toMap();
  const QString key = channelKey(edgeId, channelId);
  if (!recordsOf(newList, key).isEmpty()) {
    qWarning() << "Adding duplicated cell is forbidden";
    return;
  }
  // This may add a player to _players straight away, before the model changes, so all refusals
  // have to come earlier.
  constructPlayerObject(record, spaceId, edgeId, channelId, preview, aspectRatio);
  newList[index] = record;
  qInfo() << "TabStoreMultiSpace::replaceCell _cellsModel2 " << _cellsModel.storage();
  qInfo() << "TabStoreMultiSpace::replaceCell snapshot " << newList;
  updateUndoStack(_cellsModel.storage(), newList);
}

// Skips the diff, since one row changes: the undo patch carries the full old record, the redo
// patch the empty one.
void TabStoreMultiSpace::clearCell(int index) {
  if (index < 0 || index >= _cellsModel.count()) {
    return;
  }
  const QVariantMap newRecord = emptyCellRecord();
  // An update writes only the keys it carries: the spans stay.
  pushCommand({QSPatch::createUpdate(index, _cellsModel.get(index))}, {QSPatch::createUpdate(index, newRecord)});
  // pushCommand is called directly here, without updateUndoStack, so the channel list has to be
  // refreshed separately.
  updateChannelsInGrid();
}

// Swaps the content of two cells as one undo step. If a 1x1 cell and a 2x2 cell trade places, the
// channels change sides while the large cell stays where it was. kId travels with the content, so
// the stores that a player keeps by cell id still belong to the right channel.
void TabStoreMultiSpace::move(int first, int second) {
  const int count = _cellsModel.count();
  if (first < 0 || first >= count || second < 0 || second >= count) {
    return;
  }
  QVariantList newList = _cellsModel.storage();
  QVariantMap a = newList[first].toMap();
  QVariantMap b = newList[second].toMap();
  // The content moves, the grid's shape does not.
  for (const QString& key : {kType, kPlayerStore, kId, kVideoEdgeId, kChannelGuid, kSpaceId, kCellPreviewAspectRatio,
                             kCellPreviewSource}) {
    // A key that one record lacks reaches the other as an invalid QVariant.
    const QVariant value = a.value(key);
    a.insert(key, b.value(key));
    b.insert(key, value);
  }
  newList[first] = a;
  newList[second] = b;
  updateUndoStack(_cellsModel.storage(), newList);
}

// Adds channels to free cells in grid order, leaving occupied cells alone, all in one undo step.
// With the grid A, free, B, free and the cells B, C, D, the second place passes over B and takes
// C, and the last one takes D.
void TabStoreMultiSpace::pushCells(const QList<VideoWallCell>& cells) {
  qInfo() << "TabStoreMultiSpace::pushCells";
  const QStringList inGrid = channelsInGrid();
  if (inGrid.size() >= _cellsModel.count() || cells.isEmpty()) {
    qInfo() << "TabStoreMultiSpace::pushCells empty";
    return;
  }
  qsizetype free = _cellsModel.count() - inGrid.size();
  qsizetype next = 0;
  bool filled = false;
  QVariantList newList = _cellsModel.storage();
  for (qsizetype position = 0; position < newList.size() && free > 0 && next < cells.size(); ++position) {
    QVariantMap record = newList[position].toMap();
    if (isChannelRecord(record)) {
      continue;
    }
    while (next < cells.size()) {
      // The index advances for passed-over channels too, so each offered channel is considered
      // once.
      const VideoWallCell& cell = cells[next++];
      if (inGrid.contains(channelKey(cell.edgeId, cell.channelId))) {
        continue;
      }
      constructPlayerObject(record, cell.spaceId, cell.edgeId, cell.channelId, QString(), kDefaultAspectRatio);
      newList[position] = record;
      --free;
      filled = true;
      break;
    }
  }
  // Without this test a push that places nothing would still leave a step on the undo stack.
  if (filled) {
    updateUndoStack(_cellsModel.storage(), newList);
  }
}

// The drag methods below send their events through here: SpaceDrag::handle updates the snapshot
// and decides, and this method carries out the outcome by filling cells or clearing the
// prefetcher.
void TabStoreMultiSpace::handleDragEvent(const SpaceDrag::Event& event) {
  const SpaceDrag::Outcome outcome = SpaceDrag::handle(_dragSnapshot, event);
  if (outcome.place) {
    applyDragSnapshotChanges(*outcome.place);
  }
  if (outcome.stopPrefetch && _prefetcher) {
    _prefetcher->clear();
  }
}

void TabStoreMultiSpace::beginDrag() {
  qInfo() << "TabStoreMultiSpace::beginDrag";
  handleDragEvent(SpaceDrag::Begin{});
  // One cursor per drag, however often QML begins it: endDrag takes exactly this one back.
  if (!_dragCursorShown) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::ClosedHandCursor));
    _dragCursorShown = true;
  }
}

// The drag begins before the channels are requested, so the answer finds a snapshot to join, even
// if it comes at once.
void TabStoreMultiSpace::beginSpaceDrag(const QString& spaceId) {
  beginDrag();
  if (_prefetcher) {
    _prefetcher->requestChannels(spaceId);
  }
}

// The highlight is rebuilt because its size depends on the channels: until they are known, it runs
// to the end of the grid.
void TabStoreMultiSpace::storeDraggedCells(const QList<VideoWallCell>& cells) {
  handleDragEvent(SpaceDrag::ChannelsArrived{cells});
  showHighlightedCells();
}

void TabStoreMultiSpace::spaceDropped(bool success) {
  VIDEOWALL_CHECK_RETURN(_dragSnapshot.has_value(), "Drag operation was not started");
  // An accepted drop whose channels are still on their way stays pending on this tab.
  handleDragEvent(SpaceDrag::Dropped{success, _id});
  endDrag();
}

// Can be called with no drag running: the channel refresh and the cursor each have their own
// guard, and the highlight is simply emptied.
void TabStoreMultiSpace::endDrag() {
  qInfo() << "TabStoreMultiSpace::endDrag";
  if (_dragSnapshot) {
    updateChannelsInGrid();
  }
  handleDragEvent(SpaceDrag::Ended{});
  setHighlightedCells({});
  if (_dragCursorShown) {
    QGuiApplication::restoreOverrideCursor();
    _dragCursorShown = false;
  }
}

// Fills cells from the start index onwards and, unlike pushCells, overwrites other channels. Cells
// that already show a dragged channel stay, and dragged channels already in the grid are passed
// over. With the grid A, B, C, D, start 1 and the dragged channels C, E, F, the result is A, E, C,
// F. There is no wrap to the cells before the start, so channels that find no place are left out.
void TabStoreMultiSpace::applyDragSnapshotChanges(const SpaceDrag::Placement& placement) {
  qInfo() << "TabStoreMultiSpace::applyDragSnapshotChanges";
  const int start = placement.startIndex;
  const QList<VideoWallCell>& dragged = placement.cells;
  if (start < 0 || start >= _cellsModel.count() || dragged.isEmpty()) {
    qInfo() << "TabStoreMultiSpace::applyDragSnapshotChanges - replace can not be performed" << start
            << _cellsModel.count() << (dragged.isEmpty() ? "true" : "false");
    return;
  }
  QVariantList newList = _cellsModel.storage();
  qsizetype next = 0;
  bool filled = false;
  for (qsizetype position = start; position < newList.size() && next < dragged.size(); ++position) {
    QVariantMap record = newList[position].toMap();
    const QString edgeId = record.value(kVideoEdgeId).toString();
    const QString channelId = record.value(kChannelGuid).toString();
    const bool showsDragged = std::any_of(dragged.begin(), dragged.end(), [&](const VideoWallCell& cell) {
      return cell.edgeId == edgeId && cell.channelId == channelId;
    });
    if (showsDragged) {
      continue;
    }
    while (next < dragged.size()) {
      const VideoWallCell& cell = dragged[next++];
      if (isChannelAdded(channelKey(cell.edgeId, cell.channelId))) {
        continue;
      }
      constructPlayerObject(record, cell.spaceId, cell.edgeId, cell.channelId, QString(), kDefaultAspectRatio);
      newList[position] = record;
      filled = true;
      break;
    }
  }
  if (filled) {
    updateUndoStack(_cellsModel.storage(), newList);
  }
}

void TabStoreMultiSpace::updateHighlightedCells(int startIndex) {
  handleDragEvent(SpaceDrag::Hover{startIndex});
  showHighlightedCells();
}

void TabStoreMultiSpace::showHighlightedCells() {
  // After the drop nothing is highlighted, also while it waits for its channels.
  if (!_dragSnapshot || _dragSnapshot->dropPending()) {
    setHighlightedCells({});
    return;
  }
  const int startIndex = _dragSnapshot->startIndex();
  const int count = _cellsModel.count();
  if (startIndex < 0 || startIndex >= count || count == 0) {
    setHighlightedCells({});
    return;
  }
  const int maxCount = calculateMaxCellsToHighlight(*_dragSnapshot, startIndex, count);
  if (maxCount == 0) {
    setHighlightedCells({});
    return;
  }
  setHighlightedCells(buildHighlightedIndexList(startIndex, count, static_cast<unsigned long>(maxCount),
                                                collectDraggedCellIds(*_dragSnapshot)));
}

// While the channels are unknown, each cell from the start may be filled: start 3 in a grid of 9
// gives 6. Once they are known, only those not yet in the grid count, so 5 dragged channels with 2
// already shown give 3. That count may exceed the cells left, and buildHighlightedIndexList stops
// at the end.
int TabStoreMultiSpace::calculateMaxCellsToHighlight(const SpaceDrag& snapshot, int start, int end) const {
  if (!snapshot.cells()) {
    return end - start;
  }
  const QStringList inGrid = channelsInGrid();
  return static_cast<int>(std::count_if(snapshot.cells()->begin(), snapshot.cells()->end(),
                                        [&inGrid](const VideoWallCell& cell) {
                                          return !inGrid.contains(channelKey(cell.edgeId, cell.channelId));
                                        }));
}

QSet<QString> TabStoreMultiSpace::collectDraggedCellIds(const SpaceDrag& snapshot) const {
  QSet<QString> ids;
  for (const VideoWallCell& cell : snapshot.cells().value_or(QList<VideoWallCell>{})) {
    ids.insert(channelKey(cell.edgeId, cell.channelId));
  }
  return ids;
}

// Follows the same path as applyDragSnapshotChanges, so the highlight shows the cells a drop would
// fill. With start 1, end 6, a maximum of 2 and a dragged channel already in cell 2, the result is
// 1 and 3.
QList<int> TabStoreMultiSpace::buildHighlightedIndexList(int start, int end, unsigned long maxCount,
                                                         const QSet<QString>& ids) const {
  QList<int> indices;
  for (int i = start; i < end && static_cast<unsigned long>(indices.size()) < maxCount; ++i) {
    if (ids.isEmpty() || !ids.contains(getCellIdAt(i))) {
      indices.append(i);
    }
  }
  return indices;
}

}  // namespace desktop::videowall
