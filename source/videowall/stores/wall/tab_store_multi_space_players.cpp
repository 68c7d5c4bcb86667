// The players of a tab store: a player per channel cell, the cell states that follow its sources,
// the removal of channels that left the video wall, the camera-bar player and the tab-wide archive
// playback controls.
#include "tab_cell_record.h"
#include "tab_store_multi_space.h"
#include "videowall/model/tab_layout.h"
#include "videowall/repositories/player_data_repository/player_sources_repository_multi_space.h"
#include "videowall/services/simultaneous_playback_service/i_simultaneous_playback_service.h"
#include "videowall/services/tabs_service/tabs_service.h"
#include "videowall/services/user_settings_service/user_settings_service.h"

#include "orvo/desktop/videowall/v1/types/tab.pb.h"

#include <QSet>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace desktop::videowall {

using orvo::desktop::videowall::v1::types::Cell;
using orvo::desktop::videowall::v1::types::Tab;
using namespace tab_cell;

namespace {

// Even a null store is wrapped with its pointer type, so the record holds a null IPlayerStore* and
// not an invalid QVariant.
QVariant storeValue(IPlayerStore* store) {
  return QVariant::fromValue(store);
}

}  // namespace

// The switch names each state and has no default, so a compiler can point out a state added later;
// a value that matches none is shown as Loading.
QVariant TabStoreMultiSpace::getCellType(PlayerStateClass::PlayerState state) {
  switch (state) {
    case PlayerStateClass::kLoaded:
      return QVariant::fromValue(GridCellType::Type::Loaded);
    case PlayerStateClass::kLimit:
      return QVariant::fromValue(GridCellType::Type::Limit);
    case PlayerStateClass::kRemoved:
      return QVariant::fromValue(GridCellType::Type::Removed);
    case PlayerStateClass::kLoading:
      break;
  }
  return QVariant::fromValue(GridCellType::Type::Loading);
}

// Returns the store of one cell, creating and initialising it on first use. Stores are kept by
// cell id, so two cells with the same channel share the player's repository but have a store each.
// The QPointer turns null when a store is destroyed elsewhere, and the next call then makes a new
// one.
IPlayerStore* TabStoreMultiSpace::playerStoreFor(GridPlayer& player, const QString& cellId, const QString& spaceId,
                                                 const QString& edgeId, const QString& channelId) {
  QPointer<IPlayerStore>& store = player.stores[cellId];
  if (store.isNull()) {
    store = context()->createStore<IPlayerStore>(this);
    store->init(spaceId.toStdString(), edgeId, channelId, player.repository, std::nullopt);
  }
  return store.data();
}

// Fills a record with a channel and makes sure that the channel has a player. The model is not
// touched: callers put the record into a list and push it as an undo step. The spans in the record
// are left as they are.
void TabStoreMultiSpace::constructPlayerObject(QVariantMap& record, const QString& spaceId, const QString& edgeId,
                                               const QString& channelId, const QString& preview, QSize aspectRatio) {
  const QString key = channelKey(edgeId, channelId);
  // A cell that changes its channel gets a new id, so the keyed diff treats it as another cell and
  // it can't pick up a store made for the channel before.
  if (keyOf(record) != key || record.value(kId).toString().isEmpty()) {
    record.insert(kId, newCellId());
  }
  const QString cellId = record.value(kId).toString();
  record.insert(kVideoEdgeId, edgeId);
  record.insert(kChannelGuid, channelId);
  record.insert(kSpaceId, spaceId);
  // A size with a zero or negative side, such as 0x0, is replaced by the default.
  record.insert(kCellPreviewAspectRatio,
                aspectRatio.width() > 0 && aspectRatio.height() > 0 ? aspectRatio : kDefaultAspectRatio);

  // The channel already has a player, so its repository and connections are reused and only the
  // record is filled.
  if (const auto found = _players.find(key); found != _players.end()) {
    GridPlayer& player = found->second;
    const PlayerStateClass::PlayerState state = player.repository->getState();
    record.insert(kType, getCellType(state));
    // A loaded channel plays in every cell that shows it, one added beside it too.
    IPlayerStore* store = nullptr;
    if (state == PlayerStateClass::kLoaded) {
      store = playerStoreFor(player, cellId, spaceId, edgeId, channelId);
    } else if (const auto shown = player.stores.find(cellId); shown != player.stores.end()) {
      // A channel that isn't loaded gets no new store, but a store this cell already has is kept
      // in the record.
      store = shown->second.data();
    }
    record.insert(kPlayerStore, storeValue(store));
    // A given preview replaces the one the record has.
    if (!preview.isEmpty() || !record.contains(kCellPreviewSource)) {
      record.insert(kCellPreviewSource, preview);
    }
    return;
  }

  // Written even when empty, so that a preview left in the record by another channel doesn't stay.
  record.insert(kCellPreviewSource, preview);
  GridPlayer player;
  player.repository =
      std::make_shared<PlayerSourcesRepositoryMultiSpace>(_videoWallService, spaceId, edgeId, channelId);
  // removePlayer only queues the removal. Dropping the player here could destroy the repository
  // while it is still emitting this signal.
  player.connections.emplace_back(connect(player.repository.get(), &IPlayerSourcesRepository::errorOccurred, this,
                                          [this, spaceId, edgeId, channelId] { removePlayer(spaceId, edgeId, channelId); }));
  // The handler captures the key and looks the player up later, since the local player is moved
  // into _players below and a reference to it would dangle.
  player.connections.emplace_back(connect(player.repository.get(), &IPlayerSourcesRepository::stateChanged, this,
                                          [this, key, spaceId, edgeId, channelId](PlayerStateClass::PlayerState state) {
                                            onPlayerRepositoryStateChanged(key, spaceId, edgeId, channelId, state);
                                          }));
  const PlayerStateClass::PlayerState state = player.repository->getState();
  if (state == PlayerStateClass::kLoaded) {
    // The store is created in the local player and moves into _players together with it.
    record.insert(kPlayerStore, storeValue(playerStoreFor(player, cellId, spaceId, edgeId, channelId)));
  } else {
    record.insert(kPlayerStore, placeholder());
  }
  record.insert(kType, getCellType(state));
  _players.insert_or_assign(key, std::move(player));
}

// A removed channel goes to the removal queue, and any other state only updates the cells that
// show it. The lookup may find nothing, because the player can be dropped before the signal
// arrives.
void TabStoreMultiSpace::onPlayerRepositoryStateChanged(const QString& key, const QString& spaceId,
                                                        const QString& edgeId, const QString& channelId,
                                                        PlayerStateClass::PlayerState state) {
  if (state == PlayerStateClass::kRemoved) {
    removePlayer(spaceId, edgeId, channelId);
    return;
  }
  if (const auto found = _players.find(key); found != _players.end()) {
    updateCellStatesOf(key, found->second);
  }
}

// Updates each cell that shows the channel. The ids are read from the cell's own record, because
// the key is built from the edge and channel ids and can't supply the space id.
void TabStoreMultiSpace::updateCellStatesOf(const QString& key, GridPlayer& player) {
  for (const int i : recordsOf(_cellsModel.storage(), key)) {
    const QVariantMap record = _cellsModel.get(i);
    updateCellState(i, record.value(kSpaceId).toString(), record.value(kVideoEdgeId).toString(),
                    record.value(kChannelGuid).toString(), player);
  }
}

// Deletes the stores whose cell id no longer occurs in the given list. The player itself stays in
// _players with its repository, even without a store, so a channel that comes back needs no new
// one.
void TabStoreMultiSpace::dropStoresOfCellsGone(const QVariantList& list) {
  for (auto& [key, player] : _players) {
    QSet<QString> cells;
    for (const int i : recordsOf(list, key)) {
      cells.insert(list[i].toMap().value(kId).toString());
    }
    for (auto store = player.stores.begin(); store != player.stores.end();) {
      // Erasing invalidates the iterator, so the loop moves on either by the increment here or by
      // the iterator that erase returns.
      if (cells.contains(store->first)) {
        ++store;
        continue;
      }
      if (!store->second.isNull()) {
        store->second->deleteLater();
      }
      store = player.stores.erase(store);
    }
  }
}

void TabStoreMultiSpace::updateCellState(int index, const QString& spaceId, const QString& edgeId,
                                         const QString& channelId, GridPlayer& player) {
  const PlayerStateClass::PlayerState state = player.repository->getState();
  const QVariant newType = getCellType(state);
  // An unchanged type ends the update early, so running this over the whole grid after an undo
  // writes only to cells that differ.
  if (_cellsModel.get(index).value(kType) == newType) {
    return;
  }
  if (state == PlayerStateClass::kLoaded) {
    IPlayerStore* store =
        playerStoreFor(player, _cellsModel.get(index).value(kId).toString(), spaceId, edgeId, channelId);
    // The store is written before the type, so whoever reacts to the type Loaded already finds the
    // store in the record. The other branch goes the opposite way and takes the store out last.
    _cellsModel.setProperty(index, kPlayerStore, storeValue(store));
    _cellsModel.setProperty(index, kType, newType);
  } else {
    // The store stays in the player and is shown again, without a new init, once loaded again.
    _cellsModel.setProperty(index, kType, newType);
    _cellsModel.setProperty(index, kPlayerStore, placeholder());
  }
}

// Collects removals and handles them together in the next turn of the event loop. If three
// channels fail in the same turn, the tab is changed once, not three times.
void TabStoreMultiSpace::removePlayer(const QString& spaceId, const QString& edgeId, const QString& channelId) {
  _pendingRemovals.push_back({spaceId, edgeId, channelId});
  if (!_removalsScheduled) {
    _removalsScheduled = true;
    QTimer::singleShot(0, this, [this] { flushPendingRemovals(); });
  }
}

// Deletes the channel's stores and its player entry. deleteLater keeps the stores alive until
// control returns to the event loop, so code still running with one of them isn't left with a
// dangling pointer.
void TabStoreMultiSpace::dropPlayer(const QString& key) {
  const auto found = _players.find(key);
  if (found == _players.end()) {
    return;
  }
  for (const auto& [cell, store] : found->second.stores) {
    if (!store.isNull()) {
      store->deleteLater();
    }
  }
  _players.erase(found);
}

// Writes straight to the model without an undo step, so the emptying can't be undone.
void TabStoreMultiSpace::emptyCellsOf(const QString& key) {
  for (const int i : recordsOf(_cellsModel.storage(), key)) {
    const QVariantMap record = _cellsModel.get(i);
    QVariantMap empty = emptyCellRecord();
    // set gets a whole new record here, so the spans must be copied over for the grid to keep its
    // shape.
    empty.insert(kRowSpan, record.value(kRowSpan));
    empty.insert(kColumnSpan, record.value(kColumnSpan));
    _cellsModel.set(i, empty);
  }
}

// Takes the queued channels out of the tab, the grid and the players, then hands the changed tab
// to the tabs service. If the tab no longer exists, the queue is discarded and nothing else
// changes.
void TabStoreMultiSpace::flushPendingRemovals() {
  // The flag is lowered and the queue taken over before any work, so a removal that arrives during
  // the flush goes into a fresh queue and schedules its own run.
  _removalsScheduled = false;
  const std::vector<Removal> removals = std::exchange(_pendingRemovals, {});
  if (removals.empty()) {
    return;
  }
  // This list is a local copy, so the cells emptied below reach the service only through changeTab
  // at the end.
  QList<Tab> tabs = _tabsService->getTabs();
  const std::string id = _id.toStdString();
  const auto tab = std::find_if(tabs.begin(), tabs.end(), [&id](const Tab& item) { return item.id() == id; });
  if (tab == tabs.end()) {
    return;
  }

  // Unsaved edits are the user's: they stay, only the removed channels leave them. The history goes
  // either way, since its patches were made for cells that no longer hold.
  const bool keepEdits = hasUnsavedChanges();
  if (keepEdits) {
    _undoStack.clear();
  } else {
    resetChanges();
  }
  for (const Removal& removal : removals) {
    // Every cell of the channel: the grid empties them all.
    for (Cell& cell : *tab->mutable_cells()) {
      if (cell.space_id() == removal.spaceId.toStdString() && cell.video_edge_id() == removal.edgeId.toStdString() &&
          cell.channel_guid() == removal.channelId.toStdString()) {
        cell.set_space_id("");
        cell.set_video_edge_id("");
        cell.set_channel_guid("");
      }
    }
    const QString key = channelKey(removal.edgeId, removal.channelId);
    // The cell shows no store that is about to go.
    emptyCellsOf(key);
    dropPlayer(key);
  }
  updateChannelsInGrid();
  if (keepEdits) {
    // The baseline is the tab as now saved, as the window store will hand it back: bounded to the grid.
    _savedCells.clear();
    const Tab shown = model::boundedTab(*tab);
    for (const Cell& cell : shown.cells()) {
      _savedCells.append(QVariantMap{{kSpaceId, QString::fromStdString(cell.space_id())},
                                     {kVideoEdgeId, QString::fromStdString(cell.video_edge_id())},
                                     {kChannelGuid, QString::fromStdString(cell.channel_guid())},
                                     {kRowSpan, cell.row_span()},
                                     {kColumnSpan, cell.column_span()}});
    }
  }
  // Set before changeTab, so that a reload set off by that call already finds the right value.
  _keepEditsOnReload = keepEdits;
  Q_EMIT hasUnsavedChangesChanged();
  _tabsService->changeTab(*tab);
}

// Creates the repository ahead of opening, so its sources can load before the player is shown. Any
// earlier preparation is discarded, while a store already on display stays until openCamBarPlayer
// or a close drops it.
void TabStoreMultiSpace::prepareCamBarPlayer(const QString& spaceId, const QString& edgeId,
                                             const QString& channelId) {
  _camBarPlayer.reset();
  CamBarPlayer& player = _camBarPlayer.emplace();
  player.repository =
      std::make_shared<PlayerSourcesRepositoryMultiSpace>(_videoWallService, spaceId, edgeId, channelId);
  player.connections.emplace_back(connect(player.repository.get(), &IPlayerSourcesRepository::errorOccurred, this,
                                          [this] { closeCamBarPlayer(); }));
  player.connections.emplace_back(connect(player.repository.get(), &IPlayerSourcesRepository::stateChanged, this,
                                          [this](PlayerStateClass::PlayerState state) {
                                            if (state == PlayerStateClass::kRemoved) {
                                              closeCamBarPlayer();
                                            }
                                          }));
}

// Needs prepareCamBarPlayer first; without a prepared repository it closes the player instead. The
// ids are used to initialise the store and aren't compared with the prepared ones, so both calls
// have to name the same channel.
void TabStoreMultiSpace::openCamBarPlayer(const QString& spaceId, const QString& edgeId, const QString& channelId) {
  if (!_camBarPlayer || !_camBarPlayer->repository) {
    closeCamBarPlayer();
    return;
  }
  dropCamBarPlayerStore();
  // Replaces the follower of an earlier open of the same prepared channel.
  _camBarPlayer->typeConnection = connect(_camBarPlayer->repository.get(), &IPlayerSourcesRepository::stateChanged,
                                          this, [this, spaceId, edgeId, channelId] {
                                            updateCamBarPlayerType(spaceId, edgeId, channelId);
                                          });
  const PlayerStateClass::PlayerState state = _camBarPlayer->repository->getState();
  // A repository that is already loaded may send no further state change, so the store is built
  // right away. In the other states the connection above builds it later.
  if (state == PlayerStateClass::kLoaded) {
    updateCamBarPlayerType(spaceId, edgeId, channelId);
    return;
  }
  _camBarPlayerType = state == PlayerStateClass::kLimit ? GridCellType::Type::Limit : GridCellType::Type::Loading;
  Q_EMIT camBarPlayerTypeChanged();
}

// The property is cleared right after deleteLater, while the object still exists, so readers never
// see a deleted store.
void TabStoreMultiSpace::dropCamBarPlayerStore() {
  if (IPlayerStore* store = playerStore()) {
    store->deleteLater();
    setPlayerStore(nullptr);
  }
}

// Brings the store and the type in line with the repository's state. Reaching kLoaded builds a new
// store each time, while in the other states the current one is dropped and only the type tells
// what to show.
void TabStoreMultiSpace::updateCamBarPlayerType(const QString& spaceId, const QString& edgeId,
                                                const QString& channelId) {
  if (!_camBarPlayer || !_camBarPlayer->repository) {
    closeCamBarPlayer();
    return;
  }
  const PlayerStateClass::PlayerState state = _camBarPlayer->repository->getState();
  if (state == PlayerStateClass::kLimit) {
    dropCamBarPlayerStore();
    _camBarPlayerType = GridCellType::Type::Limit;
  } else if (state == PlayerStateClass::kLoaded) {
    IPlayerStore* store = context()->createStore<IPlayerStore>(this);
    // The store is the connection's context, so the connection ends with it and the captured
    // pointer is never used after its deletion.
    connect(_userSettingsService, &UserSettingsService::globalSoundChanged, store,
            [store](bool enabled) { store->setMute(!enabled); });
    // The signal reports changes only, so the current setting is applied here, before playback is
    // opened below.
    store->setMute(!_userSettingsService->isGlobalSoundEnabled());
    store->init(spaceId.toStdString(), edgeId, channelId, _camBarPlayer->repository, std::nullopt);
    store->setVisibility(QStringLiteral("expanded"));
    // The new store takes the place of the one shown, which must stop streaming.
    dropCamBarPlayerStore();
    // Must follow the drop, which deletes whatever store the property holds at that moment: set
    // earlier, the new store would be the one deleted.
    setPlayerStore(store);
    if (store->isZombieChannel()) {
      store->openArchive();
    } else {
      store->openLive();
    }
    _camBarPlayerType = GridCellType::Type::Loaded;
  } else {
    dropCamBarPlayerStore();
    _camBarPlayerType = GridCellType::Type::Loading;
  }
  Q_EMIT camBarPlayerTypeChanged();
}

// Also works when nothing is open: the drop and the reset then do nothing, but both signals are
// still emitted.
void TabStoreMultiSpace::closeCamBarPlayer() {
  dropCamBarPlayerStore();
  _camBarPlayer.reset();
  Q_EMIT camBarPlayerStoreClosed();
  _camBarPlayerType = GridCellType::Type::Loading;
  Q_EMIT camBarPlayerTypeChanged();
}

GridCellType::Type TabStoreMultiSpace::getCamBarPlayerType() const {
  return _camBarPlayerType;
}

// For each playback value the current state is read once and changes are then followed, since the
// signals alone wouldn't deliver what was set earlier. Without a playback service the store keeps
// its own values.
void TabStoreMultiSpace::connectPlayback() {
  if (_playbackService == nullptr) {
    return;
  }
  onSimultaneousPlayersChanged();
  connect(_playbackService, &ISimultaneousPlaybackService::simultaneousPlayersChanged, this,
          [this] { onSimultaneousPlayersChanged(); });

  setVideoPlaybackFilterMask(_playbackService->getSimultaneousTimelineData().filterMask);
  connect(_playbackService, &ISimultaneousPlaybackService::syncTimelineView, this,
          [this](const ISimultaneousPlaybackService::TimelineSyncData& data) {
            setVideoPlaybackFilterMask(data.filterMask);
          });
  // Connected after the first mask has been taken over, so that initial value isn't sent back to
  // the service as a change.
  connect(this, &ITabStore::videoPlaybackFilterMaskChanged, _playbackService,
          &ISimultaneousPlaybackService::updateTimelineFilterMask);

  onAvailableVideoPlaybackSpeedsChanged(_playbackService->getAvailableVideoPlaybackSpeeds());
  connect(_playbackService, &ISimultaneousPlaybackService::availableVideoPlaybackSpeedsChanged, this,
          [this](const std::set<double>& speeds) { onAvailableVideoPlaybackSpeedsChanged(speeds); });

  setVideoPlaybackSpeed(_playbackService->getPlayingSpeed());
  connect(_playbackService, &ISimultaneousPlaybackService::simultaneousVideoPlaybackSpeedChanged, this,
          [this](double speed) { onSimultaneousVideoPlaybackSpeedChanged(speed); });
}

// The players of this window play live as long as the service has none of them in simultaneous
// playback. The service is used without a null test, because connectPlayback calls and connects
// this only after its own.
void TabStoreMultiSpace::onSimultaneousPlayersChanged() {
  setAllPlayersPlayLive(!_playbackService->hasPlayerInWindow(_windowId));
}

// The set delivers the speeds in ascending order and without duplicates. Each becomes a label with
// one decimal: 0.5 gives "0.5x" and 2 gives "2.0x".
void TabStoreMultiSpace::onAvailableVideoPlaybackSpeedsChanged(const std::set<double>& speeds) {
  QVariantList list;
  for (const double speed : speeds) {
    list.append(QVariantMap{{QStringLiteral("playingSpeed"), QString::number(speed, 'f', 1) + QLatin1Char('x')}});
  }
  setAvailableVideoPlaybackSpeeds(list);
}

void TabStoreMultiSpace::onSimultaneousVideoPlaybackSpeedChanged(double speed) {
  setVideoPlaybackSpeed(speed);
}

void TabStoreMultiSpace::videoPlaybackTogglePlay() {
  if (_playbackService != nullptr) {
    _playbackService->togglePlay();
  }
}

// The pause is done with a toggle, so the test is essential: toggling while the archive stands
// still would start it.
void TabStoreMultiSpace::videoPlaybackPause() {
  if (_playbackService != nullptr && _playbackService->isArchivePlaying()) {
    _playbackService->togglePlay();
  }
}

// Two steps in a fixed order: the service is given the new speed first and then told to apply it.
void TabStoreMultiSpace::updateVideoPlaybackSpeed(double videoPlaybackSpeed) {
  if (_playbackService != nullptr) {
    _playbackService->updatePlayingSpeed(videoPlaybackSpeed);
    _playbackService->applyPlayingSpeed();
  }
}

void TabStoreMultiSpace::advancePosition(int msecs) {
  if (_playbackService != nullptr) {
    _playbackService->advancePosition(msecs);
  }
}

}  // namespace desktop::videowall
