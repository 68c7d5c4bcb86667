#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

namespace desktop::videowall {

// One channel to place on the grid.
struct VideoWallCell {
  QString edgeId;
  QString channelId;
  QString spaceId;

  bool operator==(const VideoWallCell&) const = default;
};

}  // namespace desktop::videowall

Q_DECLARE_METATYPE(desktop::videowall::VideoWallCell)
