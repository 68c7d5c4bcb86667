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
  // Scoped, so that QML reaches the values as PlayerStateClass.PlayerState.kLoaded.
  enum class PlayerState {
    kLoading = 0,
    kLoaded = 1,
    // Over the channel limit of the video wall.
    kLimit = 2,
    // The source is gone.
    kRemoved = 3,
  };
  Q_ENUM(PlayerState)

  // C++ names the states through the holder.
  static constexpr PlayerState kLoading = PlayerState::kLoading;
  static constexpr PlayerState kLoaded = PlayerState::kLoaded;
  static constexpr PlayerState kLimit = PlayerState::kLimit;
  static constexpr PlayerState kRemoved = PlayerState::kRemoved;
};

}  // namespace desktop::videowall
