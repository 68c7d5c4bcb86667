#pragma once

#include "videowall/services/automation_control_service/automation_control_subscription.h"
#include "videowall/services/service.h"

#include <QString>

#include <memory>

namespace desktop::videowall {

// Shared automation-control subscriptions, one per space id.
class AutomationControlService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // The live subscription of that space, or a new one; null for an empty id.
  virtual std::shared_ptr<AutomationControlSubscription> subscribe(const QString& spaceId) = 0;
};

}  // namespace desktop::videowall
