#pragma once

#include <videowall/services/light_hub_devices_service/light_hub_devices_subscription_impl.h>

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <string>

// Light-device messages from their text form, shared by the light-device tests.
namespace desktop::videowall::test {

template <typename Message = LightHubDevicesSubscriptionImpl::Response>
Message parsedLightDevices(const std::string& text) {
  Message message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
  return message;
}

}  // namespace desktop::videowall::test
