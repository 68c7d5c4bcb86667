/*
 * Gives tests a power management service whose subscribers share a single subscription, so their
 * sleep calls land in one list in call order, while the ids of the subscribing sources gather in a
 * second list.
 */
#pragma once

#include "recording_power_subscription.h"
#include "videowall/services/power_management_service/power_management_service.h"

#include <memory>
#include <vector>

namespace desktop::videowall::test {

// Hands every source the one recording subscription and notes which sources subscribed.
class RecordingPowerManagementService : public PowerManagementService {
  Q_OBJECT

public:
  using PowerManagementService::PowerManagementService;
  std::shared_ptr<PowerManagementSubscription> subscribe(const QSourceId& id,
                                                         std::shared_ptr<IPlayerSourcesRepository>) override {
    subscribed.push_back(id);
    return subscription;
  }
  // Does nothing, so a wake-up leaves no trace in either list.
  void wakeUpSubscription(const QSourceId&) override {}

  std::shared_ptr<RecordingPowerSubscription> subscription = std::make_shared<RecordingPowerSubscription>();
  std::vector<QSourceId> subscribed;
};

}  // namespace desktop::videowall::test
