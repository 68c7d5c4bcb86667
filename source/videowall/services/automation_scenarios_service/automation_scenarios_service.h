#pragma once

#include "videowall/services/automation_scenarios_service/automation_scenarios_service_subscription.h"
#include "videowall/services/service.h"

#include <memory>
#include <string>

namespace desktop::videowall {

// Shared, self-restarting subscriptions to the automation scenarios of a space, one per space id.
class AutomationScenariosService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  virtual std::shared_ptr<AutomationScenariosServiceSubscription> subscribe(const std::string& spaceId) = 0;
};

}  // namespace desktop::videowall
