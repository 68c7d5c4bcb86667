#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

namespace desktop::videowall {

// Holds the state of a player's source subscription, for C++ and QML alike.
class PlayerStateClass {
  Q_GADGET
  QML_ELEMENT
  QML_UNCREATABLE("Enum only, cannot create playerStateClass")

public:
  enum PlayerState {
    kLoading = 0,
    kLoaded = 1,
    // Over the channel limit of the video wall.
    kLimit = 2,
    // The source is gone.
    kRemoved = 3,
  };
  Q_ENUM(PlayerState)
};

}  // namespace desktop::videowall
