/*
 * Declares the store of one valve, which keeps its two data subscriptions for as long as it lives
 * and the hub service at hand for commands.
 */
#pragma once

#include "videowall/services/light_hub_devices_service/light_hub_devices_subscription.h"
#include "videowall/services/space_service/space_subscription.h"
#include "videowall/stores/automation/valvora_store.h"

#include <memory>
#include <optional>

namespace desktop::videowall {

// Named only by reference in this header, so declarations are enough.
class HubService;
class LightHubDevicesService;
class SpaceService;

// Follows one valve of a space through the space's light-hub-devices stream and switches it through
// its hub.
class ValvoraStoreImpl : public ValvoraStore {
  Q_OBJECT

public:
  ValvoraStoreImpl(SpaceService& spaceService, LightHubDevicesService& lightHubDevicesService, HubService& hubService,
                   const QString& spaceId, const QString& hubId, const QString& deviceId, AbstractStore* parent);

  void switchToggle() override;
  void closeValvora() override;

public Q_SLOTS:
  void onLightHubDeviceUpdate();

private:
  void setRoomName(const LightHubDevice::DeviceProfile& profile);
  void setDeviceState(const LightHubDevice::DeviceProfile& profile);
  void setEnableState(const LightHubDevice::DeviceProfile& profile);
  void setDeviceImage(LightHubDevice::DeviceProfile::DeviceColor color);
  void setStateIconAndColor(const ValvoraChannel& channel);
  void setBool(bool& field, bool value, void (DeviceStore::*signal)(bool));
  void send(bool on);

  // Must outlive the store; the other two services are used just in the constructor.
  HubService& m_hubService;
  QString m_hubId;
  QString m_deviceId;
  std::shared_ptr<SpaceSubscription> m_spaceSubscription;
  std::shared_ptr<LightHubDevicesSubscription> m_lightHubDevicesSubscription;
  // Selects the channel to follow; the device's other channels are passed over.
  int m_channelId = 1;
  // A copy taken at the last refresh. It is empty until the channel has been found, and
  // switchToggle() then does nothing.
  std::optional<ValvoraChannel> m_channel;
};

}  // namespace desktop::videowall
