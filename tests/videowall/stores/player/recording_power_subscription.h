#pragma once

#include "videowall/services/power_management_service/power_management_subscription.h"

#include <string>
#include <vector>

namespace desktop::videowall::test {

// The sleep countdown of a power-managed edge, as the service's subscription drives it.
class RecordingPowerSubscription : public PowerManagementSubscription {
  Q_OBJECT

public:
  void scheduleSleeping() override { calls.push_back("scheduleSleeping"); }
  void lockSleeping() override { calls.push_back("lockSleeping"); }
  void unlockSleeping() override { calls.push_back("unlockSleeping"); }
  void startSleepCountdown() override { calls.push_back("startSleepCountdown"); }
  std::vector<std::string> calls;
};

}  // namespace desktop::videowall::test
