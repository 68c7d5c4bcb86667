/*
 * Checks makeLightHubDevice, which turns a protobuf light device into the plain record the
 * application uses. Messages are written in text form and parsed, so a case states just the fields
 * it is about. A table of cases covers the choice of the device type; the remaining tests cover
 * the copied profile, the channels that are kept and what becomes of enum numbers the application
 * does not know.
 */
#include "light_devices_text.h"

#include <videowall/services/light_hub_devices_service/light_hub_device.h>

#include <systems/orvo/api/ecosystem/v3/commonmodels/hub/device/light/properties/valvora_channel.pb.h>
#include <v3/hx27svc/commonmodels/hub/device/light/light_hub_device.pb.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using DeviceMessage = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::hub::device::light::LightHubDevice;
using ChannelMessage = systems::orvo::api::ecosystem::v3::commonmodels::hub::device::light::properties::ValvoraChannel;

using test::parsedLightDevices;

// The text is placed inside common_device, so an empty string means a message without the object
// type field.
struct TypeCase {
  std::string objectType;
  LightHubDevice::Type type;
};

class LightHubDeviceTypeTest : public ::testing::TestWithParam<TypeCase> {};

// A text that does not parse is reported by the helper itself, so a typing error in a case is not
// mistaken for an Unknown device.
TEST_P(LightHubDeviceTypeTest, TheObjectTypeCaseGivesTheType) {
  const auto device = makeLightHubDevice(
      parsedLightDevices<DeviceMessage>("common_device { hub_id: \"h\" " + GetParam().objectType + " }"));
  EXPECT_EQ(device.type, GetParam().type);
}

// Several socket models share the one Socket type. Unknown covers three different inputs: a case
// that is set but has no type here, such as hub, an object type with no case chosen, and no object
// type at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, LightHubDeviceTypeTest,
    ::testing::Values(TypeCase{"object_type { valvora {} }", LightHubDevice::Type::Valvora},
                      TypeCase{"object_type { valvora_base {} }", LightHubDevice::Type::ValvoraBase},
                      TypeCase{"object_type { socket {} }", LightHubDevice::Type::Socket},
                      TypeCase{"object_type { socket_g {} }", LightHubDevice::Type::Socket},
                      TypeCase{"object_type { socket_base {} }", LightHubDevice::Type::Socket},
                      TypeCase{"object_type { object_model_88 {} }", LightHubDevice::Type::Socket},
                      TypeCase{"object_type { socket_outlet_type_f {} }", LightHubDevice::Type::Socket},
                      TypeCase{"object_type { socket_outlet_type_e {} }", LightHubDevice::Type::Socket},
                      TypeCase{"object_type { socket_b {} }", LightHubDevice::Type::Socket},
                      TypeCase{"object_type { hub {} }", LightHubDevice::Type::Unknown},
                      TypeCase{"object_type {}", LightHubDevice::Type::Unknown},
                      TypeCase{"", LightHubDevice::Type::Unknown}));

TEST(LightHubDeviceTest, AValveKeepsItsProfileAndOnlyItsValveChannels) {
  // Two spread properties go in, a valve channel and a socket channel, and one is expected to come
  // out. The malfunctions of the profile are a single number, whereas those of the channel are a
  // list of enum values.
  const auto device = makeLightHubDevice(parsedLightDevices<DeviceMessage>(R"(
    common_device {
      hub_id: "h1" object_type { valvora {} }
      profile { id: "d1" name: "Kitchen valve" room_id: "r1" group_id: "g1" sorting_key: "k" malfunctions: 5
                device_color: DEVICE_COLOR_BLACK states: LIGHT_DEVICE_STATE_OFFLINE states: LIGHT_DEVICE_STATE_WALK_TEST
                bypassed: true interaction_disabled: true device_index: 3 }
    }
    spread_properties { sort_index: 1 valvora_channel { id: CHANNEL_ID_1 state: STATE_ON is_transitioning: true
                        malfunctions: MALFUNCTION_IS_STUCK malfunctions: MALFUNCTION_IS_STUCK
                        disabled_reasons: DISABLED_REASON_LEAKAGE_DETECTED } }
    spread_properties { socket_base_channel {} })"));
  EXPECT_EQ(device.hubId, "h1");
  EXPECT_EQ(device.type, LightHubDevice::Type::Valvora);
  EXPECT_EQ(device.profile.id, "d1");
  EXPECT_EQ(device.profile.name, "Kitchen valve");
  EXPECT_EQ(device.profile.roomId, "r1");
  EXPECT_EQ(device.profile.sortingKey, "k");
  EXPECT_EQ(device.profile.malfunctions, 5u);
  EXPECT_EQ(device.profile.deviceColor, LightHubDevice::DeviceProfile::DeviceColor::Black);
  // States are kept as their enum numbers in message order: offline is 9 and walk test is 11.
  EXPECT_EQ(device.profile.states, (std::vector<int>{9, 11}));
  EXPECT_TRUE(device.profile.bypassed);
  EXPECT_TRUE(device.profile.interactionDisabled);
  ASSERT_EQ(device.spreadProperties.size(), 1u);
  // std::get throws if the variant holds something else, so this line also checks the kind of the
  // channel.
  const auto& channel = std::get<ValvoraChannel>(device.spreadProperties.front());
  // In order: id 1, state 3, transitioning, the malfunction 2 twice and the disabled reason 1. A
  // repeated malfunction is not merged.
  EXPECT_EQ(channel, (ValvoraChannel{1, 3, true, {2, 2}, {1}}));
}

TEST(LightHubDeviceTest, UnknownNumbersBecomeZero) {
  // The text format accepts bare numbers for these enums, which makes it possible to send values
  // that have no name in the application.
  const auto device = makeLightHubDevice(parsedLightDevices<DeviceMessage>(R"(
    common_device { profile { device_color: 13 states: 12 states: 1 } }
    spread_properties { valvora_channel { id: 2 state: 4 malfunctions: 5 malfunctions: 4 disabled_reasons: 2 } })"));
  EXPECT_EQ(device.profile.deviceColor, LightHubDevice::DeviceProfile::DeviceColor::Unspecified);
  // Entries are judged one by one and the list keeps its length: 12 becomes 0 while 1 stays. The
  // channel below follows the same rule, where malfunctions 5 and 4 become 0 and 4, and id 2,
  // state 4 and disabled reason 2 each become 0.
  EXPECT_EQ(device.profile.states, (std::vector<int>{0, 1}));
  EXPECT_TRUE(device.profile.roomId.isEmpty());
  ASSERT_EQ(device.spreadProperties.size(), 1u);
  EXPECT_EQ(std::get<ValvoraChannel>(device.spreadProperties.front()), (ValvoraChannel{0, 0, false, {0, 4}, {0}}));
}

TEST(LightHubDeviceTest, ASocketArrivesWithoutSpreadProperties) {
  // None of the three properties is a valve channel, so the list is empty and readers must not
  // assume a first element.
  const auto device = makeLightHubDevice(parsedLightDevices<DeviceMessage>(R"(
    common_device { object_type { socket {} } }
    spread_properties { channel {} } spread_properties { roller_position {} } spread_properties { smart_lock_control {} })"));
  EXPECT_EQ(device.type, LightHubDevice::Type::Socket);
  EXPECT_TRUE(device.spreadProperties.empty());
}

}  // namespace
}  // namespace desktop::videowall
