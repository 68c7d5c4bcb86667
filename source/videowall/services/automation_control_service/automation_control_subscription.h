#pragma once

#include "videowall/services/light_hub_devices_service/light_hub_device.h"

#include <QList>
#include <QObject>

namespace desktop::videowall {

// Whether a space has automation devices this user may switch, and which.
class AutomationControlSubscription : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  virtual bool hasAutomation() const = 0;
  // Empty while loading.
  virtual QList<LightHubDevice> getHubAutomationDevices() const = 0;
  virtual bool isLoading() const = 0;

Q_SIGNALS:
  void updated();
};

}  // namespace desktop::videowall
