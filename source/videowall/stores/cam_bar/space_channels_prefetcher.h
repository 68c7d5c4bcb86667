#pragma once

#include "videowall/stores/wall/video_wall_cell.h"

#include <QList>
#include <QObject>
#include <QString>

namespace desktop::videowall {

// Fetches the channels of one space ahead of a drop of the whole space onto the grid.
class SpaceChannelsPrefetcher : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // Forgets any earlier request; channelsPrefetched follows, at once when the space's channels are
  // known and again on every update of them.
  virtual void requestChannels(const QString& spaceId) = 0;
  // No further channelsPrefetched until the next request.
  virtual void clear() = 0;

Q_SIGNALS:
  void channelsPrefetched(const QList<desktop::videowall::VideoWallCell>& channels);
};

}  // namespace desktop::videowall
