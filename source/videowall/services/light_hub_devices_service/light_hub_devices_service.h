#pragma once

#include "videowall/services/light_hub_devices_service/light_hub_devices_subscription.h"
#include "videowall/services/service.h"

#include <QString>

#include <memory>

namespace desktop::videowall {

// Shared, self-restarting subscriptions to the hub light devices of a space, one per space id.
class LightHubDevicesService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // The live subscription of that space, or a new one; null for an empty id.
  virtual std::shared_ptr<LightHubDevicesSubscription> subscribe(const QString& spaceId) = 0;
};

}  // namespace desktop::videowall
