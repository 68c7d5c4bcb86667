#include "videowall/services/automation_control_service/automation_control_subscription_impl.h"

#include "videowall/model/space_rules.h"

#include <utility>

namespace desktop::videowall {

namespace {

bool isAutomationDevice(const LightHubDevice& device) {
  return device.type == LightHubDevice::Type::Valvora || device.type == LightHubDevice::Type::ValvoraBase;
}

}  // namespace

AutomationControlSubscriptionImpl::AutomationControlSubscriptionImpl(
    std::shared_ptr<SpaceSubscription> spaceSubscription,
    std::shared_ptr<LightHubDevicesSubscription> lightHubDevicesSubscription)
    : m_spaceSubscription(std::move(spaceSubscription)),
      m_lightHubDevicesSubscription(std::move(lightHubDevicesSubscription)) {
  connect(m_spaceSubscription.get(), &SpaceSubscription::updated, this,
          &AutomationControlSubscriptionImpl::onSpaceSubscriptionUpdate);
  connect(m_lightHubDevicesSubscription.get(), &LightHubDevicesSubscription::updated, this,
          &AutomationControlSubscriptionImpl::onLightHubDevicesSubscriptionUpdate);
  notifyUpdated(updateAccessToSetStateCommands());
  updateHubDevices();
  notifyUpdated(true);
}

bool AutomationControlSubscriptionImpl::hasAutomation() const {
  return model::hasAutomation(m_spaceSubscription->isLoading(), m_lightHubDevicesSubscription->isLoading(),
                              m_hasAccessToSetStateCommands, static_cast<int>(m_hubAutomationDevices.size()));
}

QList<LightHubDevice> AutomationControlSubscriptionImpl::getHubAutomationDevices() const {
  if (isLoading()) {
    return {};
  }
  return m_hubAutomationDevices;
}

bool AutomationControlSubscriptionImpl::isLoading() const {
  return m_spaceSubscription->isLoading() || m_lightHubDevicesSubscription->isLoading();
}

void AutomationControlSubscriptionImpl::onSpaceSubscriptionUpdate() {
  notifyUpdated(updateAccessToSetStateCommands());
}

void AutomationControlSubscriptionImpl::onLightHubDevicesSubscriptionUpdate() {
  updateHubDevices();
  notifyUpdated(true);
}

void AutomationControlSubscriptionImpl::notifyUpdated(bool changed) {
  if (isLoading()) {
    return;
  }
  if (!m_notified) {
    m_notified = true;
    Q_EMIT updated();
  } else if (changed) {
    Q_EMIT updated();
  }
  // A holder may have let this object go from a slot of updated(): touch nothing here.
}

void AutomationControlSubscriptionImpl::updateHubDevices() {
  if (m_lightHubDevicesSubscription->isLoading()) {
    return;
  }
  m_hubAutomationDevices.clear();
  for (const LightHubDevice& device : m_lightHubDevicesSubscription->getHubDevices()) {
    if (isAutomationDevice(device)) {
      m_hubAutomationDevices.append(device);
    }
  }
}

bool AutomationControlSubscriptionImpl::updateAccessToSetStateCommands() {
  if (m_spaceSubscription->isLoading()) {
    return false;
  }
  const bool previous =
      std::exchange(m_hasAccessToSetStateCommands, model::hasAccessToSetStateCommandsOnAnyHub(m_spaceSubscription->getSpace()));
  return previous != m_hasAccessToSetStateCommands;
}

}  // namespace desktop::videowall
