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
  updateHubDevices();
  notifyUpdated(true);
}

bool AutomationControlSubscriptionImpl::hasAutomation() const {
  return model::hasAutomation(m_spaceSubscription->isLoading(), m_lightHubDevicesSubscription->isLoading(),
                              !m_hubAutomationDevices.isEmpty(), static_cast<int>(m_hubAutomationDevices.size()));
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
  notifyUpdated(updateHubDevices());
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

// Only the valves of hubs on which the member may send set-state commands are offered: rights on one
// hub say nothing of another's. Returns whether the offered valves changed.
bool AutomationControlSubscriptionImpl::updateHubDevices() {
  if (isLoading()) {
    return false;
  }
  const auto space = m_spaceSubscription->getSpace();
  QList<LightHubDevice> offered;
  for (const LightHubDevice& device : m_lightHubDevicesSubscription->getHubDevices()) {
    if (isAutomationDevice(device) && model::hasAccessToSetStateCommands(space, device.hubId.toStdString())) {
      offered.append(device);
    }
  }
  const auto keys = [](const QList<LightHubDevice>& devices) {
    QStringList result;
    for (const LightHubDevice& device : devices) {
      result << device.hubId + "/" + device.profile.id;
    }
    return result;
  };
  const bool changed = keys(offered) != keys(m_hubAutomationDevices);
  m_hubAutomationDevices = std::move(offered);
  return changed;
}

}  // namespace desktop::videowall
