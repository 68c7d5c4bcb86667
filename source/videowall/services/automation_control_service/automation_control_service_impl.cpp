#include "videowall/services/automation_control_service/automation_control_service_impl.h"

#include "videowall/checks/checks.h"
#include "videowall/services/automation_control_service/automation_control_subscription_impl.h"
#include "videowall/services/light_hub_devices_service/light_hub_devices_service.h"
#include "videowall/services/space_service/space_service.h"

namespace desktop::videowall {

AutomationControlServiceImpl::AutomationControlServiceImpl(SpaceService& spaceService,
                                                           LightHubDevicesService& lightHubDevicesService,
                                                           QObject* parent)
    : AutomationControlService(parent),
      m_spaceService(spaceService),
      m_lightHubDevicesService(lightHubDevicesService) {}

std::shared_ptr<AutomationControlSubscription> AutomationControlServiceImpl::subscribe(const QString& spaceId) {
  VIDEOWALL_CHECK_RETURN(!spaceId.isEmpty(), "spaceId should not be empty", nullptr);
  if (std::shared_ptr<AutomationControlSubscription> live = m_subscriptions.value(spaceId).lock()) {
    return live;
  }
  auto spaceSubscription = m_spaceService.subscribe(spaceId);
  auto lightHubDevicesSubscription = m_lightHubDevicesService.subscribe(spaceId);
  // The store lets its subscription go from a slot of the subscription's own updated(); deleting it
  // later keeps the object alive until that emission, and the sources' emissions below it, are over.
  std::shared_ptr<AutomationControlSubscription> subscription(
      new AutomationControlSubscriptionImpl(std::move(spaceSubscription), std::move(lightHubDevicesSubscription)),
      [](AutomationControlSubscription* object) { object->deleteLater(); });
  m_subscriptions.insert(spaceId, subscription);
  return subscription;
}

}  // namespace desktop::videowall
