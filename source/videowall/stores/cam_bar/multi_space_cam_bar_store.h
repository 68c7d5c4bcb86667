#pragma once

#include "videowall/stores/cam_bar/cambar_state_class.h"
#include "videowall/stores/cam_bar/channels_cam_bar_store.h"
#include "videowall/stores/cam_bar/i_spaces_cam_bar_store.h"
#include "videowall/stores/cam_bar/search_cam_bar_store.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/wall/video_wall_cell.h"

#include <QList>
#include <QProperty>
#include <QString>
#include <Qt>

namespace desktop::videowall {

// The camera bar of a window: its spaces, the space open in it, and the channels and spaces the
// user drags from it onto the grid.
class MultiSpaceCamBarStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(desktop::videowall::ChannelsCamBarStore* channelsStore READ getChannelsCambarStore NOTIFY
                 channelsStoreChanged)
  Q_PROPERTY(desktop::videowall::ISpacesCamBarStore* spacesStore READ getSpacesCambarStore CONSTANT)
  Q_PROPERTY(desktop::videowall::SearchCamBarStore* searchCambarStore READ getSearchCambarStore NOTIFY
                 searchStoreChanged)
  Q_PROPERTY(QString activeSpaceName READ activeSpaceName NOTIFY activeSpaceNameChanged)
  Q_PROPERTY(desktop::videowall::CambarStateClass::CambarState cambarState READ cambarState NOTIFY cambarStateChanged
                 BINDABLE bindableCambarState FINAL)

public:
  using CambarState = CambarStateClass::CambarState;

  using AbstractStore::AbstractStore;

  CambarState cambarState() const { return _cambarState; }
  QBindable<CambarState> bindableCambarState() { return &_cambarState; }

  virtual ChannelsCamBarStore* getChannelsCambarStore() const = 0;
  virtual ISpacesCamBarStore* getSpacesCambarStore() const = 0;
  virtual SearchCamBarStore* getSearchCambarStore() const = 0;
  virtual QString activeSpaceName() const = 0;
  // The space open in the camera bar; empty when none. It changes only with cambarState: a space opens
  // into the channels, the list of spaces closes it.
  virtual QString spaceId() const = 0;
  Q_INVOKABLE virtual void openSpacesList() = 0;
  Q_INVOKABLE virtual void openSpace(const QString& spaceId) = 0;
  Q_INVOKABLE virtual void openSearch() = 0;
  // Emits dragStarted(spaceId).
  Q_INVOKABLE virtual void startDrag(const QString& spaceId) = 0;
  // Emits dragFinished, dropped exactly for a move.
  Q_INVOKABLE virtual void drop(Qt::DropAction action) = 0;

Q_SIGNALS:
  void cambarStateChanged(desktop::videowall::CambarStateClass::CambarState value);
  void channelsStoreChanged(desktop::videowall::ChannelsCamBarStore* store);
  void searchStoreChanged(desktop::videowall::SearchCamBarStore* store);
  void dragStarted(QString spaceId);
  void dragFinished(bool dropped);
  // Channels to put on the grid.
  void cellsLoaded(QList<desktop::videowall::VideoWallCell> cells);
  void activeSpaceNameChanged(QString);

protected:
  void setCambarState(CambarState value) { _cambarState = value; }

private:
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(MultiSpaceCamBarStore, CambarState, _cambarState, CambarState::Spaces,
                                       &MultiSpaceCamBarStore::cambarStateChanged)
};

}  // namespace desktop::videowall
