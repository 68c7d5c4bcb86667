#pragma once

#include "videowall/stores/abstract_store.h"
#include "videowall/stores/i_spaces_cam_bar_store.h"
#include "videowall/stores/video_wall_cell.h"

#include <QList>
#include <QString>
#include <Qt>

namespace desktop::videowall {

// The camera bar of a window: its spaces, the space open in it, and the channels and spaces the
// user drags from it onto the grid.
class MultiSpaceCamBarStore : public AbstractStore {
  Q_OBJECT
  Q_PROPERTY(desktop::videowall::ISpacesCamBarStore* spacesStore READ getSpacesCambarStore CONSTANT)
  Q_PROPERTY(QString activeSpaceName READ activeSpaceName NOTIFY activeSpaceNameChanged)

public:
  using AbstractStore::AbstractStore;

  virtual ISpacesCamBarStore* getSpacesCambarStore() const = 0;
  virtual QString activeSpaceName() const = 0;
  // The space open in the camera bar; empty when none.
  virtual QString spaceId() const = 0;
  Q_INVOKABLE virtual void openSpacesList() = 0;
  Q_INVOKABLE virtual void openSpace(const QString& spaceId) = 0;
  Q_INVOKABLE virtual void openSearch() = 0;
  // Emits dragStarted(spaceId).
  Q_INVOKABLE virtual void startDrag(const QString& spaceId) = 0;
  // Emits dragFinished, dropped exactly for a move.
  Q_INVOKABLE virtual void drop(Qt::DropAction action) = 0;

Q_SIGNALS:
  void activeSpaceNameChanged(QString);
  void dragStarted(QString spaceId);
  void dragFinished(bool dropped);
  // Channels to put on the grid.
  void cellsLoaded(QList<desktop::videowall::VideoWallCell> cells);
};

}  // namespace desktop::videowall
