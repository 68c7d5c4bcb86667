#pragma once

#include "videowall/services/hub_service/hub_command_subscription.h"
#include "videowall/services/service.h"

#include <memory>

namespace desktop::videowall {

// Sends commands to devices through their hubs.
class HubService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // A valve switch command, not started yet; empty when an id is empty.
  virtual std::shared_ptr<HubCommandSubscription> switchValvora(const QString& hubId, const QString& deviceId,
                                                                bool on) = 0;
};

}  // namespace desktop::videowall
