#pragma once

#include "i_tab_store.h"
#include "space_drag.h"
#include "video_wall_cell.h"
#include "videowall/components/utils/scoped_connection.h"
#include "videowall/stores/cam_bar/space_channels_prefetcher.h"
#include "videowall/stores/player/player_state_class.h"

#include "qsyncable/qs_list_model.h"
#include "qsyncable/qs_patch.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUndoStack>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class IPlayerSourcesRepository;

namespace desktop::videowall {

class ISimultaneousPlaybackService;
class MultiSpaceVideoWallService;
class TabsService;
class UserSettingsService;

// The tab store of a window: the grid of the selected tab, a player per channel cell, the camera-bar
// player and the edits with their undo stack until they are saved through the tabs service. It adds
// no meta-object: QML sees it as an ITabStore.
class TabStoreMultiSpace : public ITabStore {
public:
  // A channel's player: its sources and, once they were loaded, a store per cell that shows the
  // channel, under the cell's id, since a store feeds one sink.
  struct GridPlayer {
    std::shared_ptr<IPlayerSourcesRepository> repository;
    std::unordered_map<QString, QPointer<IPlayerStore>> stores;
    std::vector<utils::ScopedConnection> connections;
  };

  // The channel previewed over the grid from the camera bar; its store is the playerStore property.
  struct CamBarPlayer {
    std::shared_ptr<IPlayerSourcesRepository> repository;
    std::vector<utils::ScopedConnection> connections;
    // The state follower that openCamBarPlayer makes: one per prepared channel, however often it is
    // opened, so that one kLoaded makes one store.
    utils::ScopedConnection typeConnection;
  };

  // The services are not owned; playback may be null.
  TabStoreMultiSpace(TabsService* tabs, UserSettingsService* userSettings, ISimultaneousPlaybackService* playback,
                     MultiSpaceVideoWallService* videoWall, std::unique_ptr<SpaceChannelsPrefetcher> prefetcher,
                     const QString& windowId, AbstractStore* parent);
  ~TabStoreMultiSpace() override;

  QString getName() const override;
  QString getId() const override;
  QString getTemplateName() const override;
  QVariant getCellsStorage() const override;
  int getRows() const override;
  int getColumns() const override;
  bool canUndo() const override;
  bool canRedo() const override;
  bool hasUnsavedChanges() const override;
  QAbstractListModel* getCells() override;
  void setData(QVariantMap data) override;
  void beginDrag() override;
  void endDrag() override;
  void videoPlaybackTogglePlay() override;
  void videoPlaybackPause() override;
  void updateVideoPlaybackSpeed(double videoPlaybackSpeed) override;
  void updateHighlightedCells(int startIndex) override;
  void undo() override;
  void redo() override;
  void resetChanges() override;
  void saveChanges() override;
  void saveChanges(QVariantMap data) override;
  void move(int first, int second) override;
  void clearCell(int index) override;
  void replaceCell(int index, const QString& spaceId, const QString& edgeId, const QString& channelId,
                   const QString& preview, QSize aspectRatio) override;
  void closeCamBarPlayer() override;
  void prepareCamBarPlayer(const QString& spaceId, const QString& edgeId, const QString& channelId) override;
  void openCamBarPlayer(const QString& spaceId, const QString& edgeId, const QString& channelId) override;
  GridCellType::Type getCamBarPlayerType() const override;
  void beginSpaceDrag(const QString& spaceId) override;
  void advancePosition(int msecs) override;
  void setGlobalSound(bool enabled) override;
  void pushCells(const QList<VideoWallCell>& cells) override;
  void spaceDropped(bool success) override;

  void setName(const QString& name);
  void setRows(int rows);
  void setColumns(int columns);
  // Whether a cell shows the channel of that key (edge id, "_", channel id).
  bool isChannelAdded(const QString& key) const;
  // The edge id, "_" and the channel id of the cell at index ("_" for an empty cell).
  QString getCellIdAt(int index) const;
  // The id of the empty cell at index when there is one, else a new one.
  QString emptyCellId(int index) const;
  void setCellsList(QVariantList list, bool resetAll);
  void updateChannelsInGrid();

  static QVariant getCellType(PlayerStateClass::PlayerState state);

private:
  // The rows, columns and template of a grid.
  struct Grid {
    int rows = 0;
    int columns = 0;
    QString templateName;
    bool operator==(const Grid&) const = default;
  };
  static Grid gridOf(const QVariantMap& data);
  Grid shownGrid() const;
  // Whether the same tab handed over again keeps the user's unsaved edits: it changed elsewhere while
  // the user edits it.
  bool keepsEditsOver(const QVariantMap& data) const;
  struct Removal {
    QString spaceId;
    QString edgeId;
    QString channelId;
  };

  // Players and cell states. A record that comes to show another channel becomes a cell of its own.
  void constructPlayerObject(QVariantMap& record, const QString& spaceId, const QString& edgeId,
                             const QString& channelId, const QString& preview, QSize aspectRatio);
  // The player's store for the cell of that id, created and initialised when it has none.
  IPlayerStore* playerStoreFor(GridPlayer& player, const QString& cellId, const QString& spaceId,
                               const QString& edgeId, const QString& channelId);
  void updateCellState(int index, const QString& spaceId, const QString& edgeId, const QString& channelId,
                       GridPlayer& player);
  // Every record of the key follows the player's state.
  void updateCellStatesOf(const QString& key, GridPlayer& player);
  // Before the grid takes `list`: the id of each of its cells. A cell that shows the channel the grid
  // shows at its place stays that cell; another cell of a channel takes the id of one of the channel's
  // cells left over, in grid order, so that the diff moves it; an empty cell keeps the id of an empty
  // cell at its place unless `resetAll`. Every other cell is new.
  void identifyCells(QVariantList& list, bool resetAll) const;
  // The stores of the cells that `list` no longer holds go.
  void dropStoresOfCellsGone(const QVariantList& list);
  void onPlayerRepositoryStateChanged(const QString& key, const QString& spaceId, const QString& edgeId,
                                      const QString& channelId, PlayerStateClass::PlayerState state);
  void removePlayer(const QString& spaceId, const QString& edgeId, const QString& channelId);
  void flushPendingRemovals();
  void dropPlayer(const QString& key);
  void emptyCellsOf(const QString& key);
  void updateCamBarPlayerType(const QString& spaceId, const QString& edgeId, const QString& channelId);
  void dropCamBarPlayerStore();
  void onSimultaneousPlayersChanged();
  void onAvailableVideoPlaybackSpeedsChanged(const std::set<double>& speeds);
  void onSimultaneousVideoPlaybackSpeedChanged(double speed);
  void connectPlayback();

  // Edits.
  void updateUndoStack(const QVariantList& oldList, const QVariantList& newList);
  void pushCommand(QList<QSPatch> undoPatches, QList<QSPatch> redoPatches);
  void handleUndoRedo();
  void refreshCellStates();
  void checkSelection();
  void storeDraggedCells(const QList<VideoWallCell>& cells);
  // Every event of a drag goes through here.
  void handleDragEvent(const SpaceDrag::Event& event);
  void applyDragSnapshotChanges(const SpaceDrag::Placement& placement);
  // The cells a drop would fill, as the drag stands.
  void showHighlightedCells();
  int calculateMaxCellsToHighlight(const SpaceDrag& snapshot, int start, int end) const;
  QSet<QString> collectDraggedCellIds(const SpaceDrag& snapshot) const;
  QList<int> buildHighlightedIndexList(int start, int end, unsigned long maxCount, const QSet<QString>& ids) const;

  GridCellType::Type _camBarPlayerType = GridCellType::Type::Loading;
  QString _name;
  QString _id;
  QString _templateName;
  int _rows = 0;
  int _columns = 0;
  QString _windowId;
  QVariantList _savedCells;
  // The grid as stored: the user's unsaved edits may stand on another one, kept over a change elsewhere.
  Grid _savedGrid;
  // The user's own save of another grid is being handed over: its echo is the new saved state.
  bool _storingOwnGrid = false;
  QUndoStack _undoStack;
  QSListModel _cellsModel;
  TabsService* _tabsService;
  UserSettingsService* _userSettingsService;
  ISimultaneousPlaybackService* _playbackService;
  MultiSpaceVideoWallService* _videoWallService;
  std::unordered_map<QString, GridPlayer> _players;
  std::vector<Removal> _pendingRemovals;
  bool _removalsScheduled = false;
  // A removal flush kept the user's edits: the reload it causes only moves the baseline.
  bool _keepEditsOnReload = false;
  std::optional<CamBarPlayer> _camBarPlayer;
  // The drag over the grid; none while nothing is dragged.
  std::optional<SpaceDrag> _dragSnapshot;
  bool _dragCursorShown = false;
  std::unique_ptr<SpaceChannelsPrefetcher> _prefetcher;
};

}  // namespace desktop::videowall
