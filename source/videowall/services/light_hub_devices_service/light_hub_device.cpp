/*
 * Turns the cloud's light-device messages into the plain records the application keeps.
 * makeLightHubDevice() copies the hub id, type and profile, then hands each valve channel among
 * the spread properties to makeValvoraChannel(). Enumerated numbers pass a range check or a
 * mapping on the way, so a value this code does not know arrives as 0 or Unknown instead of as an
 * unnamed number.
 */
#include "videowall/services/light_hub_devices_service/light_hub_device.h"

#include <systems/orvo/api/ecosystem/v3/commonmodels/hub/device/light/properties/valvora_channel.pb.h>
#include <v3/hx27svc/commonmodels/hub/device/light/light_hub_device.pb.h>

namespace desktop::videowall {

namespace {

namespace properties = systems::orvo::api::ecosystem::v3::commonmodels::hub::device::light::properties;
namespace hub_light = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::hub::device::light;
using ObjectType = systems::orvo::api::ecosystem::v2::hubsvc::commonmodels::ObjectType;

// The value when it lies in [low, high], else 0.
int within(int value, int low, int high) { return value >= low && value <= high ? value : 0; }

// The length comes from the string itself, so a NUL byte inside does not cut the text short.
QString text(const std::string& value) { return QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())); }

// Several socket models fold into the one Socket type; a model not listed here, or a message with
// no type set, gives Unknown.
LightHubDevice::Type typeOf(const ObjectType& objectType) {
  switch (objectType.type_case()) {
    case ObjectType::kValvora: return LightHubDevice::Type::Valvora;
    case ObjectType::kValvoraBase: return LightHubDevice::Type::ValvoraBase;
    case ObjectType::kSocket:
    case ObjectType::kSocketG:
    case ObjectType::kSocketBase:
    case ObjectType::kObjectModel88:
    case ObjectType::kSocketOutletTypeF:
    case ObjectType::kSocketOutletTypeE:
    case ObjectType::kSocketB: return LightHubDevice::Type::Socket;
    default: return LightHubDevice::Type::Unknown;
  }
}

}  // namespace

ValvoraChannel makeValvoraChannel(const properties::ValvoraChannel& channel) {
  ValvoraChannel result;
  result.id = channel.id() == properties::ValvoraChannel::CHANNEL_ID_1 ? 1 : 0;
  // With the range 1 to 3 given in the header, a state of 3 stays 3 and a state of 4 becomes 0.
  result.state = within(channel.state(), properties::ValvoraChannel::STATE_UNKNOWN, properties::ValvoraChannel::STATE_ON);
  result.isTransitioning = channel.is_transitioning();
  result.malfunctions.reserve(static_cast<size_t>(channel.malfunctions_size()));
  for (const int malfunction : channel.malfunctions()) {
    // An unknown malfunction is kept as 0 rather than dropped, so the list is as long as the
    // message's: 2, 9 becomes 2, 0.
    result.malfunctions.push_back(within(malfunction, properties::ValvoraChannel::MALFUNCTION_BATTERY_PLACEMENT_ERROR,
                                         properties::ValvoraChannel::MALFUNCTION_BATTERY_LOW_ERROR));
  }
  result.disabledReasons.reserve(static_cast<size_t>(channel.disabled_reasons_size()));
  for (const int reason : channel.disabled_reasons()) {
    result.disabledReasons.push_back(within(reason, properties::ValvoraChannel::DISABLED_REASON_LEAKAGE_DETECTED,
                                            properties::ValvoraChannel::DISABLED_REASON_LEAKAGE_DETECTED));
  }
  return result;
}

LightHubDevice makeLightHubDevice(const hub_light::LightHubDevice& device) {
  const auto& common = device.common_device();
  const auto& profile = common.profile();
  LightHubDevice result;
  result.hubId = text(common.hub_id());
  result.type = typeOf(common.object_type());
  result.profile.id = text(profile.id());
  result.profile.name = text(profile.name());
  result.profile.roomId = profile.has_room_id() ? text(profile.room_id()) : QString();
  result.profile.sortingKey = text(profile.sorting_key());
  result.profile.malfunctions = profile.malfunctions();
  // The range check comes before the cast, so the enum holds just its named values: 12 gives
  // Green, 13 gives Unspecified.
  result.profile.deviceColor = static_cast<LightHubDevice::DeviceProfile::DeviceColor>(within(profile.device_color(), 1, 12));
  result.profile.states.reserve(static_cast<size_t>(profile.states_size()));
  for (const int state : profile.states()) {
    result.profile.states.push_back(within(state, 1, 11));
  }
  result.profile.bypassed = profile.bypassed();
  result.profile.interactionDisabled = profile.interaction_disabled();
  result.spreadProperties.reserve(static_cast<size_t>(device.spread_properties_size()));
  for (const auto& property : device.spread_properties()) {
    // Properties of other kinds are skipped, so the result can be shorter than the message's list
    // and positions in the two need not match.
    if (property.has_valvora_channel()) {
      result.spreadProperties.emplace_back(makeValvoraChannel(property.valvora_channel()));
    }
  }
  return result;
}

}  // namespace desktop::videowall
