#pragma once

#include "videowall/services/automation_control_service/automation_control_subscription.h"
#include "videowall/services/light_hub_devices_service/light_hub_devices_subscription.h"
#include "videowall/services/space_service/space_subscription.h"

#include <memory>

namespace desktop::videowall {

// Joins a space's subscription (the member's permissions) with its light-hub-devices subscription
// (the valves and valve bases).
class AutomationControlSubscriptionImpl : public AutomationControlSubscription {
  Q_OBJECT

public:
  AutomationControlSubscriptionImpl(std::shared_ptr<SpaceSubscription> spaceSubscription,
                                    std::shared_ptr<LightHubDevicesSubscription> lightHubDevicesSubscription);

  bool hasAutomation() const override;
  QList<LightHubDevice> getHubAutomationDevices() const override;
  bool isLoading() const override;

private Q_SLOTS:
  void onSpaceSubscriptionUpdate();
  void onLightHubDevicesSubscriptionUpdate();

private:
  void notifyUpdated(bool changed);
  bool updateHubDevices();

  std::shared_ptr<SpaceSubscription> m_spaceSubscription;
  std::shared_ptr<LightHubDevicesSubscription> m_lightHubDevicesSubscription;
  bool m_notified = false;
  QList<LightHubDevice> m_hubAutomationDevices;
};

}  // namespace desktop::videowall
