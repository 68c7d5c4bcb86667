#pragma once

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// What the body of a video-wall window shows, for C++ and QML alike.
class WindowState {
  Q_GADGET
  QML_ELEMENT
  QML_UNCREATABLE("windowState error")

public:
  // Scoped, so that QML reaches the values as WindowState.State.Wall.
  enum class State {
    Loading = 0,
    // The grid of the selected tab.
    Wall = 1,
    NoChannels = 2,
    NoAccessToChannels = 3,
    NoSpaces = 4,
  };
  Q_ENUM(State)
};
