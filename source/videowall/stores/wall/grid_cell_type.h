#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

namespace desktop::videowall {

// The state of a grid cell and of the camera-bar player, for C++ and QML alike.
class GridCellType {
  Q_GADGET
  QML_ELEMENT
  QML_UNCREATABLE("GridCellType error")

public:
  enum class Type {
    Empty = 0,
    Loaded = 1,
    Loading = 2,
    // Over the channel limit of the video wall.
    Limit = 3,
    // The channel left the video wall.
    Removed = 4,
  };
  Q_ENUM(Type)
};

}  // namespace desktop::videowall
