#pragma once

#include "videowall/services/automation_control_service/automation_control_service.h"

#include <memory>

namespace desktop::videowall::test {

// An automation-control service with no subscription for any space.
class NoAutomation : public AutomationControlService {
  Q_OBJECT

public:
  using AutomationControlService::AutomationControlService;
  std::shared_ptr<AutomationControlSubscription> subscribe(const QString&) override { return nullptr; }
};

}  // namespace desktop::videowall::test
