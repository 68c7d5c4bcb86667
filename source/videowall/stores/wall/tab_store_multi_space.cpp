#include "tab_store_multi_space.h"

#include "tab_cell_record.h"
#include "videowall/model/tab_layout.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service.h"
#include "videowall/services/simultaneous_playback_service/i_simultaneous_playback_service.h"
#include "videowall/services/tabs_service/tabs_service.h"
#include "videowall/services/user_settings_service/user_settings_service.h"

#include "orvo/desktop/videowall/v1/types/tab.pb.h"
#include "qsyncable/qs_diff_runner.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QScopedValueRollback>
#include <QUuid>

#include <algorithm>
#include <map>
#include <utility>

namespace desktop::videowall {

using orvo::desktop::videowall::v1::types::Cell;
using orvo::desktop::videowall::v1::types::Tab;
using namespace tab_cell;

namespace {

// The same channels with the same spans, cell by cell: what a save would write.
bool sameCells(const QVariantList& first, const QVariantList& second) {
  if (first.size() != second.size()) {
    return false;
  }
  static const QStringList compared = {kChannelGuid, kVideoEdgeId, kRowSpan, kColumnSpan};
  for (qsizetype i = 0; i < first.size(); ++i) {
    const QVariantMap one = first[i].toMap();
    const QVariantMap other = second[i].toMap();
    for (const QString& key : compared) {
      if (one.value(key) != other.value(key)) {
        return false;
      }
    }
  }
  return true;
}

// A tab's cells that its grid has slots for.
QVariantList cellsOf(const QVariantMap& data, int rows, int columns) {
  return data.value(QStringLiteral("cells")).toList().mid(0, qsizetype{rows} * columns);
}

}  // namespace

TabStoreMultiSpace::TabStoreMultiSpace(TabsService* tabs, UserSettingsService* userSettings,
                                       ISimultaneousPlaybackService* playback, MultiSpaceVideoWallService* videoWall,
                                       std::unique_ptr<SpaceChannelsPrefetcher> prefetcher, const QString& windowId,
                                       AbstractStore* parent)
    : ITabStore(parent),
      _windowId(windowId),
      _tabsService(tabs),
      _userSettingsService(userSettings),
      _playbackService(playback),
      _videoWallService(videoWall),
      _prefetcher(std::move(prefetcher)) {
  // Views attach before the first tab arrives: they must see every role from the start.
  _cellsModel.setRoleNames(cellRoleNames());

  connect(&_undoStack, &QUndoStack::canUndoChanged, this, &ITabStore::canUndoChanged);
  connect(&_undoStack, &QUndoStack::canRedoChanged, this, &ITabStore::canRedoChanged);
  connect(&_undoStack, &QUndoStack::indexChanged, this, &ITabStore::hasUnsavedChangesChanged);
  connect(&_undoStack, &QUndoStack::indexChanged, this, [this] { checkSelection(); });

  connect(_videoWallService, &MultiSpaceVideoWallService::limitExceededValueChanged, this,
          &ITabStore::setLimitExceededValue);
  setLimitExceededValue(_videoWallService->getLimitExceededValue());

  connectPlayback();

  if (_prefetcher) {
    connect(_prefetcher.get(), &SpaceChannelsPrefetcher::channelsPrefetched, this,
            [this](const QList<VideoWallCell>& cells) { storeDraggedCells(cells); });
  }
}

TabStoreMultiSpace::~TabStoreMultiSpace() {
  // The commands patch the model: none may run while the members go.
  _undoStack.clear();
  _prefetcher.reset();
  _dragSnapshot.reset();
  _camBarPlayer.reset();
  _pendingRemovals.clear();
  _players.clear();
}

QString TabStoreMultiSpace::getName() const {
  return _name;
}

QString TabStoreMultiSpace::getId() const {
  return _id;
}

QString TabStoreMultiSpace::getTemplateName() const {
  return _templateName;
}

QVariant TabStoreMultiSpace::getCellsStorage() const {
  return _cellsModel.storage();
}

int TabStoreMultiSpace::getRows() const {
  return _rows;
}

int TabStoreMultiSpace::getColumns() const {
  return _columns;
}

bool TabStoreMultiSpace::canUndo() const {
  return _undoStack.canUndo();
}

bool TabStoreMultiSpace::canRedo() const {
  return _undoStack.canRedo();
}

bool TabStoreMultiSpace::hasUnsavedChanges() const {
  return _savedGrid != shownGrid() || !sameCells(_cellsModel.storage(), _savedCells);
}

QAbstractListModel* TabStoreMultiSpace::getCells() {
  return &_cellsModel;
}

void TabStoreMultiSpace::setData(QVariantMap data) {
  const QString id = data.value(QStringLiteral("id")).toString();
  const bool tabChanged = id != _id;
  if (!tabChanged && keepsEditsOver(data)) {
    // The tab changed elsewhere (another instance on the settings file stored it) while the user edits
    // its cells: the edits stay, unsaved against the tab as stored now, so that their save is the later.
    // A grid changed elsewhere is the saved state too: the edits stay on the grid they were made on.
    setName(data.value(QStringLiteral("name")).toString());
    _savedGrid = gridOf(data);
    _savedCells = cellsOf(data, _savedGrid.rows, _savedGrid.columns);
    Q_EMIT hasUnsavedChangesChanged();
    return;
  }
  _undoStack.clear();
  setSelectedIndex(-1);

  if (tabChanged) {
    _id = id;
    Q_EMIT idChanged();
  }
  handleDragEvent(SpaceDrag::TabShown{id});
  setName(data.value(QStringLiteral("name")).toString());
  // However the tab came, the grid is no larger than the wall shows, and has no more cells than slots.
  const Grid grid = gridOf(data);
  const QVariantList cells = cellsOf(data, grid.rows, grid.columns);
  if (_keepEditsOnReload && !tabChanged && sameCells(cells, _savedCells)) {
    // The tab saved by a removal flush: the grid already shows it with the user's edits on top, which
    // stay unsaved against the new baseline (on the grid they were made on). The window store hands
    // over only a changed tab, so a flush that left the saved tab as it was gets no such echo: the next
    // tab is another.
    _keepEditsOnReload = false;
    _savedCells = cells;
    Q_EMIT hasUnsavedChangesChanged();
    return;
  }
  setRows(grid.rows);
  setColumns(grid.columns);
  _templateName = grid.templateName;
  _keepEditsOnReload = false;
  setCellsList(cells, tabChanged);
}

TabStoreMultiSpace::Grid TabStoreMultiSpace::gridOf(const QVariantMap& data) {
  return {std::clamp(data.value(QStringLiteral("rows")).toInt(), 0, model::kMaxGridSize),
          std::clamp(data.value(QStringLiteral("columns")).toInt(), 0, model::kMaxGridSize),
          data.value(QStringLiteral("template")).toString()};
}

TabStoreMultiSpace::Grid TabStoreMultiSpace::shownGrid() const {
  return {_rows, _columns, _templateName};
}

bool TabStoreMultiSpace::keepsEditsOver(const QVariantMap& data) const {
  // The echo of a removal flush has its own handling.
  if (_keepEditsOnReload || _storingOwnGrid || !hasUnsavedChanges()) {
    return false;
  }
  // The user's own save hands the grid over as it shows it: that one is the new saved state.
  const Grid grid = gridOf(data);
  const QVariantList cells = cellsOf(data, grid.rows, grid.columns);
  return grid != shownGrid() || !sameCells(cells, _cellsModel.storage());
}

void TabStoreMultiSpace::setName(const QString& name) {
  if (_name != name) {
    _name = name;
    Q_EMIT nameChanged();
  }
}

void TabStoreMultiSpace::setRows(int rows) {
  if (_rows != rows) {
    _rows = rows;
    Q_EMIT rowsChanged();
  }
}

void TabStoreMultiSpace::setColumns(int columns) {
  if (_columns != columns) {
    _columns = columns;
    Q_EMIT columnsChanged();
  }
}

bool TabStoreMultiSpace::isChannelAdded(const QString& key) const {
  return channelsInGrid().contains(key);
}

QString TabStoreMultiSpace::getCellIdAt(int index) const {
  const QVariantMap record = _cellsModel.get(index);
  return record.value(kVideoEdgeId).toString() + QLatin1Char('_') + record.value(kChannelGuid).toString();
}

QString TabStoreMultiSpace::emptyCellId(int index) const {
  if (index >= 0 && index < _cellsModel.count()) {
    const QVariantMap record = _cellsModel.get(index);
    const QString id = record.value(kId).toString();
    if (record.value(kVideoEdgeId).toString().isEmpty() &&
        record.value(kChannelGuid).toString().isEmpty() && record.value(kSpaceId).toString().isEmpty() &&
        !id.isEmpty()) {
      return id;
    }
  }
  return newCellId();
}

void TabStoreMultiSpace::identifyCells(QVariantList& list, bool resetAll) const {
  const QVariantList shown = _cellsModel.storage();
  const auto keyAt = [](const QVariantList& records, qsizetype i) {
    return i < records.size() ? keyOf(records[i].toMap()) : QString();
  };
  // The ids of the channel cells shown that do not stay at their place, per channel, in grid order.
  QHash<QString, QStringList> leftOver;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const QString key = keyAt(shown, i);
    if (!key.isEmpty() && keyAt(list, i) != key) {
      leftOver[key].append(shown[i].toMap().value(kId).toString());
    }
  }
  for (qsizetype i = 0; i < list.size(); ++i) {
    QVariantMap record = list[i].toMap();
    const QString key = keyOf(record);
    QString id;
    if (key.isEmpty()) {
      id = resetAll ? newCellId() : emptyCellId(static_cast<int>(i));
    } else if (keyAt(shown, i) == key) {
      id = shown[i].toMap().value(kId).toString();
    } else if (QStringList& ids = leftOver[key]; !ids.isEmpty()) {
      id = ids.takeFirst();
    } else {
      id = newCellId();
    }
    record.insert(kId, id);
    list[i] = record;
  }
}

void TabStoreMultiSpace::setCellsList(QVariantList list, bool resetAll) {
  identifyCells(list, resetAll);
  dropStoresOfCellsGone(list);
  for (qsizetype i = 0; i < list.size(); ++i) {
    QVariantMap record = list[i].toMap();
    if (isChannelRecord(record)) {
      constructPlayerObject(record, record.value(kSpaceId).toString(), record.value(kVideoEdgeId).toString(),
                            record.value(kChannelGuid).toString(), QString(), kDefaultAspectRatio);
    } else {
      // A partly filled cell is empty too; its partial ids stay in the record.
      record.insert(kPlayerStore, placeholder());
      record.insert(kType, QVariant::fromValue(GridCellType::Type::Empty));
      record.insert(kCellPreviewAspectRatio, kDefaultAspectRatio);
      record.insert(kCellPreviewSource, QString());
    }
    list[i] = record;
  }

  if (resetAll) {
    _cellsModel.setStorage(list);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  } else {
    QSDiffRunner runner;
    runner.setKeyField(kId);
    runner.patch(&_cellsModel, runner.compare(_cellsModel.storage(), list));
  }
  updateChannelsInGrid();

  const QStringList inGrid = channelsInGrid();
  std::vector<QString> gone;
  for (const auto& [key, player] : _players) {
    if (!inGrid.contains(key)) {
      gone.push_back(key);
    }
  }
  for (const QString& key : gone) {
    dropPlayer(key);
  }

  _savedGrid = shownGrid();
  _savedCells = _cellsModel.storage();
  Q_EMIT hasUnsavedChangesChanged();
}

void TabStoreMultiSpace::updateChannelsInGrid() {
  QStringList keys;
  const QVariantList records = _cellsModel.storage();
  for (const QVariant& item : records) {
    const QVariantMap record = item.toMap();
    if (isChannelRecord(record) && !record.value(kId).toString().isEmpty()) {
      keys.append(keyOf(record));
    }
  }
  setChannelsInGrid(keys);
}

void TabStoreMultiSpace::saveChanges() {
  if (!hasUnsavedChanges()) {
    return;
  }
  Tab tab;
  tab.set_id(_id.toStdString());
  tab.set_name(_name.toStdString());
  tab.set_template_name(_templateName.toStdString());
  tab.set_rows(_rows);
  tab.set_columns(_columns);
  const QVariantList records = _cellsModel.storage();
  for (const QVariant& item : records) {
    const QVariantMap record = item.toMap();
    Cell* cell = tab.add_cells();
    cell->set_row_span(record.value(kRowSpan).toInt());
    cell->set_column_span(record.value(kColumnSpan).toInt());
    cell->set_video_edge_id(record.value(kVideoEdgeId).toString().toStdString());
    cell->set_channel_guid(record.value(kChannelGuid).toString().toStdString());
    cell->set_space_id(record.value(kSpaceId).toString().toStdString());
  }
  _tabsService->changeTab(tab);
}

void TabStoreMultiSpace::saveChanges(QVariantMap data) {
  // Keys of bigCells count the grid slots that the cells before the big cell cover.
  std::map<int, int> bigCells;
  const QVariantMap big = data.value(QStringLiteral("bigCells")).toMap();
  for (auto it = big.cbegin(); it != big.cend(); ++it) {
    bool isNumber = false;
    const int area = it.key().toInt(&isNumber);
    if (isNumber && it.key() == QString::number(area) && it.value().isValid()) {
      bigCells.emplace(area, it.value().toInt());
    }
  }
  // The current channels flow into the new cells in model order, empty cells included.
  std::vector<model::ChannelAssignment> assignments;
  const QVariantList records = _cellsModel.storage();
  for (const QVariant& item : records) {
    const QVariantMap record = item.toMap();
    assignments.push_back({record.value(kSpaceId).toString().toStdString(),
                           record.value(kVideoEdgeId).toString().toStdString(),
                           record.value(kChannelGuid).toString().toStdString()});
  }
  Tab tab = model::fillTab(data.value(QStringLiteral("rows")).toInt(), data.value(QStringLiteral("columns")).toInt(),
                           bigCells, assignments, _id.toStdString());
  tab.set_id(_id.toStdString());
  tab.set_name(data.value(QStringLiteral("name")).toString().toStdString());
  tab.set_template_name(data.value(QStringLiteral("template")).toString().toStdString());
  const QScopedValueRollback storing(_storingOwnGrid, true);
  _tabsService->changeTab(tab);
}

void TabStoreMultiSpace::resetChanges() {
  _undoStack.setIndex(0);
  _undoStack.clear();
  // Edits that a removal kept have no history left: the saved cells bring the grid back.
  if (hasUnsavedChanges()) {
    _keepEditsOnReload = false;
    // Edits kept over a grid stored elsewhere give way to that grid.
    setRows(_savedGrid.rows);
    setColumns(_savedGrid.columns);
    _templateName = _savedGrid.templateName;
    setCellsList(_savedCells, false);
  }
}

void TabStoreMultiSpace::setGlobalSound(bool enabled) {
  setIsGlobalSoundEnabled(enabled);
}

}  // namespace desktop::videowall
