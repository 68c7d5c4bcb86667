#pragma once

#include <QObject>

namespace desktop::videowall {

// The state a device button shows, as QML reads it.
class DeviceState {
  Q_GADGET

public:
  enum class State {
    Default = 0,
    Offline = 1,
    Updating = 2,
    NotImported = 3,
    Finalising = 4,
    NotReady = 5,
    SetupRequired = 6,
    BatterySavingMode = 7,
    Suspended = 8,
    Locked = 9,
    WalkTest = 10,
  };
  Q_ENUM(State)
};

}  // namespace desktop::videowall
