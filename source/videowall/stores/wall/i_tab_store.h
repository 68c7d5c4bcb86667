/*
 * Declares what a tab of the video wall offers to QML and to C++ code. Its properties come in two
 * kinds: the bindable ones emit their signals themselves when written, while the others are read
 * through pure virtual getters, and their signals are left to the implementation to emit. Work on
 * the grid and on the players goes through pure virtual operations; those marked invokable and the
 * public slots can be called from QML, the rest from C++ only.
 */
#pragma once

#include "grid_cell_type.h"
#include "video_wall_cell.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/player/i_player_store.h"

#include <QAbstractListModel>
#include <QBindable>
#include <QList>
#include <QObjectBindableProperty>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace desktop::videowall {

// The store of one tab: a grid of cells, as QML and the window store see it. The bindable values live
// here; what the operations do and when the values change belongs to the implementation, which adds
// no meta-object of its own.
class ITabStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(QString id READ getId NOTIFY idChanged)
  Q_PROPERTY(QString name READ getName NOTIFY nameChanged)
  Q_PROPERTY(int rows READ getRows NOTIFY rowsChanged)
  Q_PROPERTY(int columns READ getColumns NOTIFY columnsChanged)
  Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
  Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
  Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged)
  Q_PROPERTY(QAbstractListModel* cells READ getCells CONSTANT)
  Q_PROPERTY(QStringList channelsInGrid READ channelsInGrid WRITE setChannelsInGrid NOTIFY channelsInGridChanged BINDABLE bindableChannelsInGrid FINAL)
  Q_PROPERTY(bool isPlayerStoreLoading READ isPlayerStoreLoading WRITE setIsPlayerStoreLoading NOTIFY isPlayerStoreLoadingChanged BINDABLE bindableIsPlayerStoreLoading FINAL)
  Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged BINDABLE bindableSelectedIndex FINAL)
  Q_PROPERTY(QList<int> highlightedCells READ highlightedCells WRITE setHighlightedCells NOTIFY highlightedCellsChanged BINDABLE bindableHighlightedCells FINAL)
  Q_PROPERTY(bool allPlayersPlayLive READ allPlayersPlayLive WRITE setAllPlayersPlayLive NOTIFY allPlayersPlayLiveChanged BINDABLE bindableAllPlayersPlayLive FINAL)
  Q_PROPERTY(int videoPlaybackFilterMask READ videoPlaybackFilterMask WRITE setVideoPlaybackFilterMask NOTIFY videoPlaybackFilterMaskChanged BINDABLE bindableVideoPlaybackFilterMask FINAL)
  Q_PROPERTY(double videoPlaybackSpeed READ videoPlaybackSpeed WRITE setVideoPlaybackSpeed NOTIFY videoPlaybackSpeedChanged BINDABLE bindableVideoPlaybackSpeed FINAL)
  Q_PROPERTY(QVariantList availableVideoPlaybackSpeeds READ availableVideoPlaybackSpeeds WRITE setAvailableVideoPlaybackSpeeds NOTIFY availableVideoPlaybackSpeedsChanged BINDABLE bindableAvailableVideoPlaybackSpeeds FINAL)
  Q_PROPERTY(desktop::videowall::GridCellType::Type camBarPlayerType READ getCamBarPlayerType NOTIFY camBarPlayerTypeChanged)
  Q_PROPERTY(desktop::videowall::IPlayerStore* playerStore READ playerStore WRITE setPlayerStore NOTIFY playerStoreChanged BINDABLE bindablePlayerStore FINAL)
  Q_PROPERTY(bool isGlobalSoundEnabled READ isGlobalSoundEnabled WRITE setIsGlobalSoundEnabled NOTIFY isGlobalSoundEnabledChanged BINDABLE bindableIsGlobalSoundEnabled FINAL)
  Q_PROPERTY(int limitExceededValue READ limitExceededValue WRITE setLimitExceededValue NOTIFY limitExceededValueChanged BINDABLE bindableLimitExceededValue FINAL)

public:
  // Sets no value itself, so the store starts with the defaults of the private section:
  // selectedIndex -1, allPlayersPlayLive true, videoPlaybackSpeed 0.0 and no player.
  explicit ITabStore(AbstractStore* parent);

  QStringList channelsInGrid() const;
  void setChannelsInGrid(const QStringList& value);
  // The handle refers to the property inside this store, so it must not be used once the store is
  // gone.
  QBindable<QStringList> bindableChannelsInGrid();
  bool isPlayerStoreLoading() const;
  void setIsPlayerStoreLoading(bool value);
  QBindable<bool> bindableIsPlayerStoreLoading();
  // Starts at -1, which is no valid list index, so check it before using it as one.
  int selectedIndex() const;
  void setSelectedIndex(int value);
  QBindable<int> bindableSelectedIndex();
  QList<int> highlightedCells() const;
  // Replaces the whole list. To add one index, read the list, append to the copy and write it
  // back.
  void setHighlightedCells(const QList<int>& value);
  QBindable<QList<int>> bindableHighlightedCells();
  bool allPlayersPlayLive() const;
  void setAllPlayersPlayLive(bool value);
  QBindable<bool> bindableAllPlayersPlayLive();
  int videoPlaybackFilterMask() const;
  // Replaces all bits at once. To add a bit, combine it with the current mask: with 4 stored,
  // adding 1 means writing 5.
  void setVideoPlaybackFilterMask(int value);
  QBindable<int> bindableVideoPlaybackFilterMask();
  // Starts at 0.0, not at 1.0, so a reader has to expect 0.0 until a speed is written.
  double videoPlaybackSpeed() const;
  void setVideoPlaybackSpeed(double value);
  QBindable<double> bindableVideoPlaybackSpeed();
  // The elements are untyped variants, and nothing in this class ties the current speed to one of
  // them.
  QVariantList availableVideoPlaybackSpeeds() const;
  void setAvailableVideoPlaybackSpeeds(const QVariantList& value);
  QBindable<QVariantList> bindableAvailableVideoPlaybackSpeeds();
  // Null until a player is set, and null again whenever the property is cleared, so check it
  // before each use.
  IPlayerStore* playerStore() const;
  void setPlayerStore(IPlayerStore* value);
  QBindable<IPlayerStore*> bindablePlayerStore();
  bool isGlobalSoundEnabled() const;
  void setIsGlobalSoundEnabled(bool value);
  QBindable<bool> bindableIsGlobalSoundEnabled();
  int limitExceededValue() const;
  void setLimitExceededValue(int value);
  QBindable<int> bindableLimitExceededValue();

  // This class stores nothing for the pure virtual getters. An implementation that changes what
  // one of them returns has to emit the matching signal, or QML goes on showing the old value.
  virtual QString getName() const = 0;
  virtual QString getId() const = 0;
  // Neither a property nor invokable, so QML cannot reach it; it serves C++ callers.
  virtual QString getTemplateName() const = 0;
  // A copy of the cells model's list of records.
  virtual QVariant getCellsStorage() const = 0;
  virtual int getRows() const = 0;
  virtual int getColumns() const = 0;
  virtual bool canUndo() const = 0;
  virtual bool canRedo() const = 0;
  virtual bool hasUnsavedChanges() const = 0;
  // Its property is CONSTANT, so QML does not watch for another model. Return the same object for
  // the life of the store and report changed cells through the model's own signals.
  virtual QAbstractListModel* getCells() = 0;
  // The tab map: "id", "name", "rows", "columns", "template" and "cells".
  virtual void setData(QVariantMap data) = 0;
  Q_INVOKABLE virtual void beginDrag() = 0;
  Q_INVOKABLE virtual void endDrag() = 0;
  Q_INVOKABLE virtual void videoPlaybackTogglePlay() = 0;
  Q_INVOKABLE virtual void videoPlaybackPause() = 0;
  // The parameter hides the getter of the same name: inside an implementation, the bare name is
  // the requested speed and this->videoPlaybackSpeed() the stored one.
  Q_INVOKABLE virtual void updateVideoPlaybackSpeed(double videoPlaybackSpeed) = 0;
  Q_INVOKABLE virtual void updateHighlightedCells(int startIndex) = 0;
  Q_INVOKABLE virtual void undo() = 0;
  Q_INVOKABLE virtual void redo() = 0;
  Q_INVOKABLE virtual void resetChanges() = 0;
  // QML picks the overload by its arguments: saveChanges() lands here, a call with a map in the
  // next one. Both are pure, so an implementation has to override both.
  Q_INVOKABLE virtual void saveChanges() = 0;
  // Saves the current channels into a new layout: "name", "rows", "columns", "template", "bigCells".
  Q_INVOKABLE virtual void saveChanges(QVariantMap data) = 0;
  Q_INVOKABLE virtual void move(int first, int second) = 0;
  Q_INVOKABLE virtual void clearCell(int index) = 0;
  // Four strings follow each other, so a swapped pair still compiles. The order of the ids, space,
  // edge, channel, is the same in the two camera-bar calls below.
  Q_INVOKABLE virtual void replaceCell(int index, const QString& spaceId, const QString& edgeId,
                                       const QString& channelId, const QString& preview, QSize aspectRatio) = 0;
  Q_INVOKABLE virtual void closeCamBarPlayer() = 0;
  Q_INVOKABLE virtual void prepareCamBarPlayer(const QString& spaceId, const QString& edgeId,
                                               const QString& channelId) = 0;
  Q_INVOKABLE virtual void openCamBarPlayer(const QString& spaceId, const QString& edgeId,
                                            const QString& channelId) = 0;
  // Not invokable, but QML gets the value through the camBarPlayerType property.
  virtual GridCellType::Type getCamBarPlayerType() const = 0;
  // A space card of the camera bar is being dragged.
  virtual void beginSpaceDrag(const QString& spaceId) = 0;
  // The type admits negative values, so an implementation has to settle what a step back does.
  Q_INVOKABLE virtual void advancePosition(int msecs) = 0;

public slots:
  virtual void setGlobalSound(bool enabled) = 0;
  // The element type is spelled with its full namespace because moc records the signature as
  // written, and the name has to be found outside this namespace too.
  virtual void pushCells(const QList<desktop::videowall::VideoWallCell>& cells) = 0;
  virtual void spaceDropped(bool success) = 0;

signals:
  // The signals down to camBarPlayerTypeChanged carry no value, so the receiver reads the property
  // again. Emit them after the new value is in place, or a QML binding picks up the old one.
  void idChanged();
  void nameChanged();
  void rowsChanged();
  void columnsChanged();
  void canUndoChanged();
  void canRedoChanged();
  void hasUnsavedChangesChanged();
  void camBarPlayerTypeChanged();
  // From here to limitExceededValueChanged the signals are the callbacks of the bindable members
  // below, which pass the new value along. Emitting one by hand would announce a change that did
  // not take place.
  void channelsInGridChanged(QStringList value);
  void isPlayerStoreLoadingChanged(bool value);
  void selectedIndexChanged(int value);
  void highlightedCellsChanged(QList<int> value);
  void allPlayersPlayLiveChanged(bool value);
  void videoPlaybackFilterMaskChanged(int value);
  void videoPlaybackSpeedChanged(double value);
  void availableVideoPlaybackSpeedsChanged(QVariantList value);
  void playerStoreChanged(desktop::videowall::IPlayerStore* value);
  void isGlobalSoundEnabledChanged(bool value);
  void limitExceededValueChanged(int value);
  // Belongs to no property, so no write to a value sets it off; the implementation has to emit it.
  void camBarPlayerStoreClosed();
  // Emitted by QML; the store's creator routes it to the user settings.
  void toggleGlobalSound();

private:
  // Private, so an implementation too goes through the public accessors. Members declared without
  // a start value begin as empty lists. The start values are not signalled, so a listener that
  // connects later has to read the property once. A new bindable value needs a member here, a
  // change signal, the accessors and a Q_PROPERTY line.
  Q_OBJECT_BINDABLE_PROPERTY(ITabStore, QStringList, _channelsInGrid, &ITabStore::channelsInGridChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ITabStore, bool, _isPlayerStoreLoading, false, &ITabStore::isPlayerStoreLoadingChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ITabStore, int, _selectedIndex, -1, &ITabStore::selectedIndexChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ITabStore, QList<int>, _highlightedCells, &ITabStore::highlightedCellsChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ITabStore, bool, _allPlayersPlayLive, true, &ITabStore::allPlayersPlayLiveChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ITabStore, int, _videoPlaybackFilterMask, 0, &ITabStore::videoPlaybackFilterMaskChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ITabStore, double, _videoPlaybackSpeed, 0.0, &ITabStore::videoPlaybackSpeedChanged)
  Q_OBJECT_BINDABLE_PROPERTY(ITabStore, QVariantList, _availableVideoPlaybackSpeeds, &ITabStore::availableVideoPlaybackSpeedsChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ITabStore, IPlayerStore*, _playerStore, nullptr, &ITabStore::playerStoreChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ITabStore, bool, _isGlobalSoundEnabled, false, &ITabStore::isGlobalSoundEnabledChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(ITabStore, int, _limitExceededValue, 0, &ITabStore::limitExceededValueChanged)
};

}  // namespace desktop::videowall
