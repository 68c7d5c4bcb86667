/*
 * Turns the device and space data of one valve into the properties a button shows, and a press
 * into a hub command. An updated() from either subscription reruns the whole refresh, which picks
 * the followed channel out of the device and passes each value through a setter that signals only
 * changes. A press is judged by the channel stored at the last refresh. Sending a command flips
 * nothing here; the new state shows when a later update brings it.
 */
#include "videowall/stores/automation/valvora_store_impl.h"

#include "videowall/services/hub_service/hub_service.h"
#include "videowall/services/light_hub_devices_service/light_hub_devices_service.h"
#include "videowall/services/space_service/space_service.h"

#include <algorithm>
#include <vector>

namespace desktop::videowall {

namespace {

constexpr int kStateOffline = 9;
constexpr int kStateUpdating = 10;
constexpr int kChannelStateOn = 3;
// A number counts only within its own list: 1 among the malfunctions is the battery placement, 1
// among the disabled reasons is the leakage.
constexpr int kMalfunctionBatteryPlacement = 1;
constexpr int kMalfunctionIsStuck = 2;
constexpr int kDisabledLeakage = 1;

bool contains(const std::vector<int>& values, int value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

}  // namespace

ValvoraStoreImpl::ValvoraStoreImpl(SpaceService& spaceService, LightHubDevicesService& lightHubDevicesService,
                                   HubService& hubService, const QString& spaceId, const QString& hubId,
                                   const QString& deviceId, AbstractStore* parent)
    : ValvoraStore(parent), m_hubService(hubService), m_hubId(hubId), m_deviceId(deviceId) {
  // Either subscription may be missing. Without a loaded space the refresh still runs and just
  // leaves the room name alone, which the space's own updated() can fill in later.
  m_spaceSubscription = spaceService.subscribe(spaceId);
  if (m_spaceSubscription) {
    connect(m_spaceSubscription.get(), &SpaceSubscription::updated, this, &ValvoraStoreImpl::onLightHubDeviceUpdate);
  }
  m_lightHubDevicesSubscription = lightHubDevicesService.subscribe(spaceId);
  if (m_lightHubDevicesSubscription) {
    connect(m_lightHubDevicesSubscription.get(), &LightHubDevicesSubscription::updated, this,
            &ValvoraStoreImpl::onLightHubDeviceUpdate);
  }
  // Data that arrived before the connections were made may not be signalled again, so the first
  // refresh is made by hand.
  onLightHubDeviceUpdate();
}

void ValvoraStoreImpl::onLightHubDeviceUpdate() {
  if (!m_lightHubDevicesSubscription || m_lightHubDevicesSubscription->isLoading()) {
    return;
  }
  const std::optional<LightHubDevice> device = m_lightHubDevicesSubscription->getHubDevice(m_hubId, m_deviceId);
  if (!device) {
    return;
  }
  // Emptied first, so that a device without the followed channel leaves none stored and
  // switchToggle() does nothing. The returns above come earlier and keep the last channel and the
  // shown values.
  m_channel.reset();
  for (const LightHubDevice::SpreadProperty& property : device->spreadProperties) {
    if (const auto* channel = std::get_if<ValvoraChannel>(&property); channel && channel->id == m_channelId) {
      m_channel = *channel;
      break;
    }
  }
  if (!m_channel) {
    return;
  }
  setRoomName(device->profile);
  setDeviceState(device->profile);
  setEnableState(device->profile);
  setDeviceImage(device->profile.deviceColor);
  setName(device->profile.name);
  setBool(_isLoading, m_channel->isTransitioning, &DeviceStore::isLoadingChanged);
  setBool(_isChecked, m_channel->state == kChannelStateOn, &DeviceStore::isCheckedChanged);
  // Must come after isChecked is set: when there is no problem to show, the icon and colour are
  // chosen by _isChecked.
  setStateIconAndColor(*m_channel);
}

// The first problem found ends the press: with malfunctions {1, 2} the stuck popup opens and the
// battery one does not. Leakage ends it without a popup.
void ValvoraStoreImpl::switchToggle() {
  if (!m_channel) {
    return;
  }
  if (contains(m_channel->malfunctions, kMalfunctionIsStuck)) {
    Q_EMIT openValveStuckErrorPopup();
    return;
  }
  if (contains(m_channel->malfunctions, kMalfunctionBatteryPlacement)) {
    Q_EMIT openBatteryErrorPopup();
    return;
  }
  if (contains(m_channel->disabledReasons, kDisabledLeakage)) {
    return;
  }
  // A channel in state 3 has _isChecked true, so the press sends off; in another state it sends
  // on.
  send(!_isChecked);
}

// Skips the checks of switchToggle(), so the command goes out whatever the malfunctions, and even
// while no channel is known.
void ValvoraStoreImpl::closeValvora() { send(false); }

void ValvoraStoreImpl::send(bool on) {
  // The hub service keeps a started command until it has finished.
  if (const auto command = m_hubService.switchValvora(m_hubId, m_deviceId, on)) {
    command->start();
  }
}

void ValvoraStoreImpl::setRoomName(const LightHubDevice::DeviceProfile& profile) {
  if (!m_spaceSubscription || m_spaceSubscription->isLoading()) {
    return;
  }
  // Qualified because the overload taking a profile hides the base setter that takes the text.
  DeviceStore::setRoomName(m_spaceSubscription->getRoomName(profile.roomId));
}

void ValvoraStoreImpl::setDeviceState(const LightHubDevice::DeviceProfile& profile) {
  DeviceState::State state = DeviceState::State::Default;
  // Offline wins over updating: states {9, 10} give Offline. Other numbers leave the state at
  // Default.
  if (contains(profile.states, kStateOffline)) {
    state = DeviceState::State::Offline;
  } else if (contains(profile.states, kStateUpdating)) {
    state = DeviceState::State::Updating;
  }
  if (_deviceState != state) {
    _deviceState = state;
    Q_EMIT deviceStateChanged(state);
  }
}

void ValvoraStoreImpl::setEnableState(const LightHubDevice::DeviceProfile& profile) {
  // A bypassed device with no states is disabled here although its device state stays Default.
  const bool enabled =
      !profile.bypassed && !contains(profile.states, kStateOffline) && !contains(profile.states, kStateUpdating);
  setBool(_isEnabled, enabled, &DeviceStore::isEnabledChanged);
}

void ValvoraStoreImpl::setDeviceImage(LightHubDevice::DeviceProfile::DeviceColor color) {
  // Every colour other than black gets the white picture.
  DeviceStore::setDeviceImage(color == LightHubDevice::DeviceProfile::DeviceColor::Black
                                  ? QStringLiteral("qrc:/device_images/Valvora-Black.png")
                                  : QStringLiteral("qrc:/device_images/Valvora-White.png"));
}

void ValvoraStoreImpl::setStateIconAndColor(const ValvoraChannel& channel) {
  // Leakage comes first: with leakage and a stuck valve together the leakage icon is shown. The on
  // and off looks are left for a valve without these three problems.
  if (contains(channel.disabledReasons, kDisabledLeakage)) {
    setStateIcon("qrc:/qt/qml/Lumora/graphics/icons/Leakage-S.svg");
    setStateColor(kAttentionColor);
  } else if (contains(channel.malfunctions, kMalfunctionIsStuck)) {
    setStateIcon("qrc:/qt/qml/Lumora/graphics/icons/Tap-S.svg");
    setStateColor(kAttentionColor);
  } else if (contains(channel.malfunctions, kMalfunctionBatteryPlacement)) {
    setStateIcon("qrc:/qt/qml/Lumora/graphics/icons/BatteryError-S.svg");
    setStateColor(kAttentionColor);
  } else if (_isChecked) {
    setStateIcon(kStateOnIconPath);
    setStateColor(kStateOnColor);
  } else {
    setStateIcon(kStateOffIconPath);
    setStateColor(kStateOffColor);
  }
}

// Serves the flags, which have no setter in DeviceStore; the field is written before the signal
// goes out.
void ValvoraStoreImpl::setBool(bool& field, bool value, void (DeviceStore::*signal)(bool)) {
  if (field != value) {
    field = value;
    Q_EMIT(this->*signal)(value);
  }
}

}  // namespace desktop::videowall
