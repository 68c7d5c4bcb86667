#pragma once

#include "videowall/stores/automation/device_store.h"

namespace desktop::videowall {

// The store of one water valve: a device store with the close action and the valve's error popups.
class ValvoraStore : public DeviceStore {
  Q_OBJECT

public:
  using DeviceStore::DeviceStore;

  Q_INVOKABLE virtual void closeValvora() = 0;

Q_SIGNALS:
  void openValveStuckErrorPopup();
  void openBatteryErrorPopup();
};

}  // namespace desktop::videowall
