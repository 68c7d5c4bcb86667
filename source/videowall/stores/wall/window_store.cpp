/*
 * Keeps one window's list of tabs, its selection and what its body shows in step with the tabs
 * service, the slideshow store and the camera bar. A list from the service goes through
 * onTabsUpdated and syncTabs, slideshow entries through syncSlideshowsTabs; both patch the same
 * rows, clamp the selected index and end in updateTabData, which hands the selected row to the tab
 * store through setTabData. The index, the selected id and the tab map describe one selection, and
 * updateTabData is where the id and the map follow the index.
 */
#include "window_store.h"

#include "videowall/model/session_rules.h"
#include "videowall/model/tab_layout.h"
#include "videowall/services/tabs_service/tabs_service.h"
#include "videowall/stores/wall/search_layout_store.h"

#include <qsyncable/qs_diff_runner.h>

#include <QDebug>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace desktop::videowall {

namespace {

using orvo::desktop::videowall::v1::types::Cell;
using orvo::desktop::videowall::v1::types::Tab;

const QString kWallMode = QStringLiteral("wall");
const QString kSlideshowMode = QStringLiteral("slideshow");

std::string text(const QVariant& value) {
  return value.toString().toStdString();
}

}  // namespace

WindowStore::WindowStore(std::shared_ptr<StoreContext> context, QString windowId, std::string userKey,
                         TabsService& tabsService, ChannelPreviewService* channelPreviewService,
                         std::optional<std::string> initialTabId, std::optional<std::string> initialCamBarSpaceId,
                         KeptTabOf keptTabOf)
    : AbstractStore(std::move(context)),
      _userKey(std::move(userKey)),
      _keptTabOf(std::move(keptTabOf)),
      _channelPreviewService(channelPreviewService),
      _tabsService(tabsService) {
  _mode.setValue(kWallMode);
  _windowId.setValue(windowId);
  // Views attach before the first tab arrives.
  _tabs.setRoleNames({"id", "name", "columns", "rows", "template", "cells"});

  // The context parameter was moved into the base class and must not be used any more;
  // this->context() reads the one the base holds.
  _tabStore = this->context()->createStore<ITabStore>(this);
  _slideshowStore = this->context()->createStore<SlideshowStore>(this);
  _camBarStore = this->context()->createStore<MultiSpaceCamBarStore>(this);
  _toolbarStore = this->context()->createStore<IToolbarStore>(this);

  connect(_camBarStore, &MultiSpaceCamBarStore::cellsLoaded, _tabStore, &ITabStore::pushCells);
  connect(_camBarStore, &MultiSpaceCamBarStore::dragStarted, _tabStore, &ITabStore::beginSpaceDrag);
  connect(_camBarStore, &MultiSpaceCamBarStore::dragFinished, _tabStore, &ITabStore::spaceDropped);

  ISpacesCamBarStore* spaces = _camBarStore->getSpacesCambarStore();
  connect(spaces, &ISpacesCamBarStore::sizeChanged, this, &WindowStore::updateMultiSpaceWindowState);
  connect(spaces, &ISpacesCamBarStore::isLoadingChanged, this, &WindowStore::updateMultiSpaceWindowState);
  // The window leaves Loading with the first list of tabs. setContext announces the empty list of a
  // service that is not ready before the user's list, so the first announcement that counts is the
  // first one of a ready service.
  _firstTabsUpdate = connect(&_tabsService, &TabsService::tabsUpdated, this, [this] {
    if (_tabsService.isReady()) {
      disconnect(_firstTabsUpdate);
    }
    updateMultiSpaceWindowState();
  });
  connect(&_tabsService, &TabsService::tabsUpdated, this, &WindowStore::onTabsUpdated);
  if (!spaces->isLoading() && _tabsService.isReady()) {
    updateMultiSpaceWindowState();
  }

  // The binding reads the slideshow store's bindable property, so mode follows it without a
  // connection. Writing a bindable property drops its binding: after a call of setMode, mode stays
  // at the written value.
  _mode.setBinding([slideshow = _slideshowStore] {
    return slideshow->bindableIsSlideshowMode().value() ? kSlideshowMode : kWallMode;
  });

  connect(this, &WindowStore::selectedTabIndexChanged, this, &WindowStore::updateTabData);
  connect(_tabStore, &ITabStore::hasUnsavedChangesChanged, this, &WindowStore::onTabChangesAvailable);
  connect(_slideshowStore, &SlideshowStore::currentSlideshowChanged, this, &WindowStore::syncSlideshowsTabs);
  connect(_slideshowStore, &SlideshowStore::isSlideshowModeChanged, this, &WindowStore::onSlideshowModeChanged);
  connect(_slideshowStore, &SlideshowStore::next, this, &WindowStore::onSlideshowNext);
  connect(_tabStore, &ITabStore::idChanged, this, &WindowStore::onTabStoreIdChanged);
  // After updateTabData, which takes the selected row's id.
  connect(this, &WindowStore::selectedTabIndexChanged, this, &WindowStore::activeIdsChanged);
  connect(this, &WindowStore::tabDataChanged, this, &WindowStore::activeIdsChanged);
  connect(_camBarStore, &MultiSpaceCamBarStore::cambarStateChanged, this, &WindowStore::activeIdsChanged);

  syncTabs(initialTabId);
  if (initialCamBarSpaceId) {
    _camBarStore->openSpace(QString::fromStdString(*initialCamBarSpaceId));
  }
}

WindowState::State WindowStore::windowState() const {
  return _windowState;
}

void WindowStore::assignWindowState(WindowState::State state) {
  if (state == _windowState) {
    return;
  }
  _windowState = state;
  Q_EMIT windowStateChanged();
}

void WindowStore::setWindowState(WindowState::State state) {
  if (state == _windowState) {
    return;
  }
  // The state has to be stored before updateTabData runs, since that returns unless the state is
  // Wall. Views hear of the change last, when the popup is closed or the tab data is loaded.
  _windowState = state;
  if (state != WindowState::State::Wall) {
    closeSearchLayoutPopup();
  } else {
    updateTabData();
  }
  Q_EMIT windowStateChanged();
}

// Readiness is tested before the spaces, so an empty space list still shows Loading until the tabs
// service is ready. The number of tabs plays no part.
void WindowStore::updateMultiSpaceWindowState() {
  if (!_tabsService.isReady()) {
    setWindowState(WindowState::State::Loading);
  } else if (_camBarStore->getSpacesCambarStore()->size() <= 0) {
    setWindowState(WindowState::State::NoSpaces);
  } else {
    setWindowState(WindowState::State::Wall);
  }
}

bool WindowStore::isSidebarHidden() const {
  return _isSidebarHidden;
}

void WindowStore::setSidebarHidden(bool hidden) {
  if (hidden == _isSidebarHidden) {
    return;
  }
  _isSidebarHidden = hidden;
  Q_EMIT isSidebarHiddenChanged();
}

QAbstractListModel* WindowStore::tabs() {
  return &_tabs;
}

int WindowStore::getSelectedTabIndex() const {
  return _selectedTabIndex;
}

// An index outside the rows lands on the nearest one: with three rows, 5 becomes 2 and -1 becomes
// 0.
void WindowStore::setSelectedTabIndex(int index) {
  const int rows = _tabs.rowCount();
  const int selected = rows == 0 ? -1 : std::clamp(index, 0, rows - 1);
  if (selected == _selectedTabIndex) {
    return;
  }
  qDebug() << "set tab index" << selected;
  _selectedTabIndex = selected;
  Q_EMIT selectedTabIndexChanged(selected);
}

QVariantMap WindowStore::getTabData() const {
  return _tabData;
}

ITabStore* WindowStore::tabStore() const {
  return _tabStore;
}

MultiSpaceCamBarStore* WindowStore::camBarStore() const {
  return _camBarStore;
}

SlideshowStore* WindowStore::slideshowStore() const {
  return _slideshowStore;
}

IToolbarStore* WindowStore::toolbarStore() const {
  return _toolbarStore;
}

QString WindowStore::mode() const {
  return _mode;
}

void WindowStore::setMode(const QString& value) {
  _mode = value;
}

QBindable<QString> WindowStore::bindableMode() {
  return &_mode;
}

bool WindowStore::isFullscreenVideo() const {
  return _isFullscreenVideo;
}

void WindowStore::setIsFullscreenVideo(bool value) {
  _isFullscreenVideo = value;
}

QBindable<bool> WindowStore::bindableIsFullscreenVideo() {
  return &_isFullscreenVideo;
}

QString WindowStore::windowId() const {
  return _windowId;
}

void WindowStore::setWindowId(const QString& value) {
  _windowId = value;
}

QBindable<QString> WindowStore::bindableWindowId() {
  return &_windowId;
}

SearchLayoutStore* WindowStore::searchLayoutStore() const {
  return _searchLayoutStore;
}

void WindowStore::setSearchLayoutStore(SearchLayoutStore* value) {
  _searchLayoutStore = value;
}

QBindable<SearchLayoutStore*> WindowStore::bindableSearchLayoutStore() {
  return &_searchLayoutStore;
}

const std::string& WindowStore::userKey() const {
  return _userKey;
}

// Rebuilds the rows from the service and finds the selected tab again by id, so it stays selected
// when others are added, removed or moved around it. Without an id the last selected one is looked
// for. When no row has it, the old index is kept and clamped: with the last of three tabs selected
// and removed, 2 becomes 1.
void WindowStore::syncTabs(const std::optional<std::string>& id, bool keepsEditedTab) {
  // During a slideshow the rows are the slideshow's; onSlideshowModeChanged calls this again on
  // the way back to the wall.
  if (mode() == kSlideshowMode) {
    return;
  }
  if (id) {
    _selectedTabId = QString::fromStdString(*id);
  }
  QVariantList rows;
  int found = -1;
  for (const Tab& tab : _tabsService.getTabs()) {
    if (QString::fromStdString(tab.id()) == _selectedTabId) {
      found = static_cast<int>(rows.size());
    }
    rows.append(tabToVariantMap(tab));
  }
  if (found < 0 && keepsEditedTab && showsUnsavedEditsOf(_selectedTabId)) {
    // Deleted elsewhere (another instance on the settings file) while the user edits it: it stays where
    // it was with the edits, until their save brings it back or discarding them closes it.
    found = std::clamp(_selectedTabIndex, 0, static_cast<int>(rows.size()));
    // The position may equal the row count, so that a tab deleted from the end can go back there:
    // index 2 with two rows left inserts after both.
    rows.insert(found, _tabData);
  }
  // The rows come first, as setSelectedTabIndex clamps against the row count of the model.
  updateTabs(rows);
  setSelectedTabIndex(found >= 0 ? found : _selectedTabIndex);
  // Called outright because the index may be the same, and so emit nothing, while its row now
  // holds another tab or changed contents.
  updateTabData();
}

bool WindowStore::showsUnsavedEditsOf(const QString& id) const {
  return !id.isEmpty() && _tabData.value("id").toString() == id && _tabStore->getId() == id &&
         _tabStore->hasUnsavedChanges();
}

// Asks the service rather than the rows, which may also list a tab kept only for its edits.
bool WindowStore::isStored(const QString& id) const {
  const std::string wanted = id.toStdString();
  const QList<Tab> tabs = _tabsService.getTabs();
  return std::any_of(tabs.begin(), tabs.end(), [&wanted](const Tab& tab) { return tab.id() == wanted; });
}

void WindowStore::onTabsUpdated() {
  // A list of another session (the desktop application switched company or user): from here on the
  // window is that session's, and what it showed before stays kept under the key it had.
  bool sameSession = _tabsService.isReady();
  if (sameSession) {
    if (std::string key = model::windowKeyOf(_tabsService.owner()); key != _userKey) {
      sameSession = false;
      _userKey = std::move(key);
      // Back in a session it showed before, the window shows the tab it was kept with there; the list
      // between the two sessions' selected none.
      if (std::string kept = _keptTabOf ? _keptTabOf(_userKey) : std::string(); !kept.empty()) {
        syncTabs(kept);
        return;
      }
    }
  }
  // Only the session's own list keeps the tab the user edits.
  syncTabs(activeTabId(), sameSession);
}

void WindowStore::syncSlideshowsTabs() {
  // Outside wall mode the rows are emptied, unless no tab is selected. In wall mode the -1 left by
  // resetTabs is clamped to 0, so the first entry is shown when none has the selected id.
  if (!_slideshowStore->isWallMode()) {
    if (!_selectedTabId.isEmpty()) {
      resetTabs();
    }
    return;
  }
  QVariantList rows;
  int found = -1;
  for (const SlideshowTab& entry : _slideshowStore->getSideshowTabs()) {
    if (QString::fromStdString(entry.tab.id()) == _selectedTabId) {
      found = static_cast<int>(rows.size());
    }
    rows.append(tabToVariantMap(entry.tab));
  }
  updateTabs(rows);
  setSelectedTabIndex(found >= 0 ? found : _selectedTabIndex);
  updateTabData();
}

// Applies only the differences, matched by "id", so a row that stays is updated or moved in place
// and views keep its delegate; a model reset would rebuild them all.
void WindowStore::updateTabs(const QVariantList& tabs) {
  QSDiffRunner runner;
  runner.setKeyField("id");
  runner.patch(&_tabs, runner.compare(_tabs.storage(), tabs));
}

// Writes the index directly, without selectedTabIndexChanged, so updateTabData does not run: the
// tab map and the tab store keep the last tab until a row is selected again.
void WindowStore::resetTabs() {
  _selectedTabIndex = -1;
  _selectedTabId.clear();
  _tabs.clear();
}

void WindowStore::updateTabData() {
  if (_windowState != WindowState::State::Wall) {
    return;
  }
  if (_selectedTabIndex >= 0 && _selectedTabIndex < _tabs.rowCount()) {
    const QVariantMap row = _tabs.get(_selectedTabIndex);
    _selectedTabId = row.value("id").toString();
    setTabData(row);
  } else {
    _selectedTabId.clear();
    setTabData({});
  }
}

// An equal map stops here, so a list announced again without changes does not hand the tab store
// its data a second time. tabDataChanged goes out before setData: its slots see the new map while
// the tab store still has the earlier tab.
void WindowStore::setTabData(const QVariantMap& data) {
  if (data == _tabData) {
    return;
  }
  _tabData = data;
  Q_EMIT tabDataChanged();
  _tabStore->setData(data);
  if (data.isEmpty()) {
    closeSearchLayoutPopup();
  }
}

// In slideshow mode the selected row belongs to the slideshow, so the wall tab remembered by
// onSlideshowModeChanged is reported in its place.
std::optional<std::string> WindowStore::activeTabId() const {
  if (_selectedTabIndex < 0) {
    return std::nullopt;
  }
  return (mode() == kSlideshowMode ? _wallTabId : _selectedTabId).toStdString();
}

std::optional<std::string> WindowStore::activeCamBarSpaceId() const {
  const QString spaceId = _camBarStore->spaceId();
  if (spaceId.isEmpty()) {
    return std::nullopt;
  }
  return spaceId.toStdString();
}

void WindowStore::selectNextTab(bool isForward, bool shouldRestartTimer) {
  const int rows = _tabs.rowCount();
  // Nothing to step through; QML only offers the step with two or more tabs.
  if (rows == 0) {
    return;
  }
  // Adding rows keeps the sum from going negative, as % in C++ keeps the sign of the left side:
  // with three rows, back from 0 gives (0 - 1 + 3) % 3 = 2, and forward from 2 gives 6 % 3 = 0.
  _selectedTabIndex = (_selectedTabIndex + (isForward ? 1 : -1) + rows) % rows;
  if (shouldRestartTimer && _slideshowStore->running()) {
    _slideshowStore->start();
  }
  Q_EMIT selectedTabIndexChanged(_selectedTabIndex);
}

void WindowStore::selectNextTab(bool isForward) {
  selectNextTab(isForward, true);
}

void WindowStore::onSlideshowNext() {
  const int rows = _tabs.rowCount();
  // With one tab there is nowhere to go, so no signal is sent. From -1 the step below lands on the
  // first row: (-1 + 3 + 1) % 3 = 0.
  if (rows < 2) {
    return;
  }
  _selectedTabIndex = (_selectedTabIndex + rows + 1) % rows;
  Q_EMIT selectedTabIndexChanged(_selectedTabIndex);
}

void WindowStore::onSlideshowModeChanged() {
  if (mode() == kWallMode) {
    _selectedTabId = _wallTabId;
    syncTabs(activeTabId());
  } else {
    // Saved first, because resetTabs clears _selectedTabId; the way back to the wall reads it
    // above.
    _wallTabId = _selectedTabId;
    resetTabs();
  }
}

void WindowStore::onTabStoreIdChanged() {
  if (_slideshowStore->isWallMode()) {
    _slideshowStore->cacheTab(_tabStore->getId());
  }
}

// Big cells come from "bigCells" alone: the rowSpan and columnSpan that tabToVariantMap writes
// into each cell are not read here, so a map passed on from there needs "bigCells" to keep them.
Tab WindowStore::createTab(const QVariantMap& data) {
  std::map<int, int> bigCells;
  const QVariantMap big = data.value("bigCells").toMap();
  for (auto entry = big.begin(); entry != big.end(); ++entry) {
    bool isNumber = false;
    const int area = entry.key().toInt(&isNumber);
    // The map's keys are strings: "3" with the value 2 becomes the entry 3 to 2, while a key that
    // is not a whole number is left out.
    if (isNumber) {
      bigCells.emplace(area, entry.value().toInt());
    }
  }
  std::vector<model::ChannelAssignment> channels;
  for (const QVariant& cell : data.value("cells").toList()) {
    const QVariantMap map = cell.toMap();
    channels.push_back({text(map.value("spaceID")), text(map.value("videoEdgeID")), text(map.value("channelGUID"))});
  }
  const int rows = data.value("rows").toInt();
  const int columns = data.value("columns").toInt();
  // The shared fill rule: a grid of 0 rows or columns gets no cells, and spans are clamped so that
  // the cells always cover the grid.
  Tab tab = model::fillTab(rows, columns, bigCells, channels, text(data.value("id")));
  tab.set_name(text(data.value("name")));
  tab.set_template_name(text(data.value("template")));
  return tab;
}

QVariantMap WindowStore::tabToVariantMap(const Tab& stored) {
  // A stored tab may come from before grids were bounded, or from another program.
  const Tab tab = model::boundedTab(stored);
  QVariantList cells;
  for (const Cell& cell : tab.cells()) {
    cells.append(QVariantMap{{"videoEdgeID", QString::fromStdString(cell.video_edge_id())},
                             {"channelGUID", QString::fromStdString(cell.channel_guid())},
                             {"spaceID", QString::fromStdString(cell.space_id())},
                             {"rowSpan", cell.row_span()},
                             {"columnSpan", cell.column_span()}});
  }
  return QVariantMap{{"name", QString::fromStdString(tab.name())},
                     {"columns", tab.columns()},
                     {"rows", tab.rows()},
                     {"id", QString::fromStdString(tab.id())},
                     {"template", QString::fromStdString(tab.template_name())},
                     {"cells", cells}};
}

// The id is noted before the service gets the tab, so the sync that follows its announcement finds
// the new row and selects it. With no row selected yet activeTabId gives nothing, and syncTabs
// falls back on this same id.
void WindowStore::addTab(QVariantMap data) {
  const Tab tab = createTab(data);
  _selectedTabId = QString::fromStdString(tab.id());
  _tabsService.addTab(tab);
}

// The map has to carry the id of the tab: without one createTab makes a new id, which matches no
// stored tab.
void WindowStore::updateTab(QVariantMap data) {
  _tabsService.changeTab(createTab(data));
}

void WindowStore::removeTab(QString id) {
  // Unsaved edits are dropped before the removal. Otherwise onTabsUpdated would take the tab for
  // one deleted elsewhere while being edited and keep its row.
  if (_tabStore->getId() == id) {
    _tabStore->resetChanges();
  }
  _tabsService.removeTab(id);
}

void WindowStore::moveTab(int sourceIndex, int targetIndex) {
  // The rows already show the move. They may hold a tab that is not stored (deleted elsewhere, kept for
  // the user's edits): the stored tabs take the order the rows show, and the kept tab's move stores nothing.
  if (sourceIndex < 0 || targetIndex < 0 || targetIndex >= _tabs.rowCount()) {
    return;
  }
  const std::string moved = _tabs.get(targetIndex).value("id").toString().toStdString();
  const QList<Tab> stored = _tabsService.getTabs();
  const auto isStoredId = [&stored](const std::string& id) {
    return std::any_of(stored.begin(), stored.end(), [&id](const Tab& tab) { return tab.id() == id; });
  };
  if (!isStoredId(moved)) {
    return;
  }
  // The loop needs the check above: an id that is not stored would carry it past the end of the
  // list.
  int from = 0;
  while (stored[from].id() != moved) {
    ++from;
  }
  // Counts the stored tabs above the target row. With rows A, X, C, B after B was moved to row 3,
  // X not stored and A, B, C stored, from is 1 and to is 2, for A and C.
  int to = 0;
  for (int row = 0; row < targetIndex; ++row) {
    to += isStoredId(_tabs.get(row).value("id").toString().toStdString()) ? 1 : 0;
  }
  _tabsService.moveTab(from, to);
}

bool WindowStore::tabExists(const QString& name) {
  const std::string wanted = name.toStdString();
  for (const Tab& tab : _tabsService.getTabs()) {
    if (tab.name() == wanted) {
      return true;
    }
  }
  return false;
}

// Copies the cells with their spans as the tab store holds them, without the fill rule of
// createTab. As in addTab, the new id is selected before the service gets the tab.
void WindowStore::saveTabAs(QString name) {
  Tab tab;
  tab.set_id(model::newLayoutId());
  tab.set_name(name.toStdString());
  tab.set_columns(_tabStore->getColumns());
  tab.set_rows(_tabStore->getRows());
  tab.set_template_name(_tabStore->getTemplateName().toStdString());
  for (const QVariant& entry : _tabStore->getCellsStorage().toList()) {
    const QVariantMap cell = entry.toMap();
    Cell* added = tab.add_cells();
    added->set_channel_guid(text(cell.value("channelGUID")));
    added->set_video_edge_id(text(cell.value("videoEdgeID")));
    added->set_space_id(text(cell.value("spaceID")));
    added->set_row_span(cell.value("rowSpan").toInt());
    added->set_column_span(cell.value("columnSpan").toInt());
  }
  _selectedTabId = QString::fromStdString(tab.id());
  _tabsService.addTab(tab);
}

bool WindowStore::hasUnsavedChanges() const {
  return _tabStore->hasUnsavedChanges();
}

void WindowStore::saveChanges() {
  _tabStore->saveChanges();
}

void WindowStore::discardChanges() {
  _tabStore->resetChanges();
}

void WindowStore::onTabChangesAvailable() {
  const bool changes = _tabStore->hasUnsavedChanges();
  if (changes == _lastUnsavedChanges) {
    return;
  }
  // Stored before syncTabs, which can change the tab store's data and bring this slot back in; the
  // nested call then compares with the new value.
  _lastUnsavedChanges = changes;
  if (!changes && mode() == kWallMode && !_selectedTabId.isEmpty() && !isStored(_selectedTabId)) {
    // The edits that kept a tab deleted elsewhere were discarded: it goes as it did there.
    syncTabs(activeTabId());
  }
  Q_EMIT unsavedChangesAvailable();
}

void WindowStore::openSearchLayoutPopup() {
  // A popup opened again replaces the earlier store rather than leaving it behind.
  closeSearchLayoutPopup();
  SearchLayoutStore* store = nullptr;
  try {
    store = context()->createStore<SearchLayoutStore>(this);
  } catch (const std::runtime_error&) {
    // Already logged by the context. QML called this: an exception must not cross the engine.
    return;
  }
  setSearchLayoutStore(store);
  connect(store, &SearchLayoutStore::tabIndexSelected, this, &WindowStore::onTabIndexSelected);
}

void WindowStore::onTabIndexSelected(const QString& tabId) {
  if (tabId == _selectedTabId) {
    return;
  }
  for (int row = 0; row < _tabs.rowCount(); ++row) {
    if (_tabs.get(row).value("id").toString() == tabId) {
      setSelectedTabIndex(row);
      return;
    }
  }
}

// Does nothing when no popup is open, so callers need not check. deleteLater puts the deletion off
// to the event loop, so a slot or a QML binding still using the store can finish, while the
// property becomes null at once.
void WindowStore::closeSearchLayoutPopup() {
  if (SearchLayoutStore* store = _searchLayoutStore; store != nullptr) {
    store->deleteLater();
    setSearchLayoutStore(nullptr);
  }
}

}  // namespace desktop::videowall
