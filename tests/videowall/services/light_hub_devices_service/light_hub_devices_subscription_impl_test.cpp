/*
 * Feeds responses and failures straight into a subscription, without a network or a service, and
 * checks its table of devices and its signals. Snapshots replace the table, updates change single
 * entries under the key of hub id and device id, and a failure empties it. Readers learn of data
 * through one signal and of failures through another, and the tests count both, since a signal too
 * many matters as much as a missing one. The helpers build protobuf text that the tests join into
 * whole responses.
 */
#include "light_devices_text.h"

#include <videowall/services/light_hub_devices_service/light_hub_devices_subscription_impl.h>
#include <videowall/support/qt_message_capture.h>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <algorithm>
#include <string>

namespace desktop::videowall {
namespace {

using LightDevicesResponse = LightHubDevicesSubscriptionImpl::Response;

using test::parsedLightDevices;

// The last argument is pasted into the profile as it is, for example a name field. Without it the
// name stays empty.
std::string hubDevice(const std::string& hub, const std::string& id, const std::string& rest = "") {
  return "hub_device { common_device { hub_id: \"" + hub + "\" object_type { valvora {} } profile { id: \"" + id +
         "\" " + rest + " } } }";
}

std::string deviceId(const std::string& hub, const std::string& id) {
  return "device_id { hub_light_device_id { hub_id: \"" + hub + "\" device_id: \"" + id + "\" } }";
}

// "hub_device:name" of every record, sorted.
std::string describe(const QList<LightHubDevice>& devices) {
  QStringList parts;
  for (const auto& device : devices) {
    parts << device.hubId + "_" + device.profile.id + ":" + device.profile.name;
  }
  // Sorting makes the result independent of the order in the table, which has a test of its own.
  parts.sort();
  return parts.join(' ').toStdString();
}

class LightHubDevicesSubscriptionTest : public ::testing::Test {
protected:
  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  // QCoreApplication keeps references to argc and argv, so these are members declared before it
  // and outlive it. The subscription and the spies follow, as the spies need the subscription to
  // exist.
  QCoreApplication application{argc, argv};
  LightHubDevicesSubscriptionImpl subscription{"s1"};
  QSignalSpy updated{&subscription, &LightHubDevicesSubscription::updated};
  QSignalSpy errors{&subscription, &LightHubDevicesSubscription::errorOccurred};
};

TEST_F(LightHubDevicesSubscriptionTest, TheRequestNamesTheSpace) {
  EXPECT_EQ(subscription.createRequest().space_id(), "s1");
  EXPECT_TRUE(subscription.isLoading());
}

TEST_F(LightHubDevicesSubscriptionTest, ASnapshotReplacesTheTableAndTheLaterOfTwoKeysWins) {
  // Four items go in and two devices remain: the second h1/d1 replaces the first, the smart lock
  // is not a hub device and is skipped, and h2/d1 is separate because the hub id is part of the
  // key.
  subscription.onResponse(parsedLightDevices("success { snapshot { light_device_items { " + hubDevice("h1", "d1", "name: \"old\"") +
                                 " } light_device_items { smart_lock {} } light_device_items { " +
                                 hubDevice("h1", "d1", "name: \"new\"") + " } light_device_items { " +
                                 hubDevice("h2", "d1") + " } } }"));
  EXPECT_FALSE(subscription.isLoading());
  EXPECT_EQ(updated.count(), 1);
  EXPECT_EQ(describe(subscription.getHubDevices()), "h1_d1:new h2_d1:");
  ASSERT_TRUE(subscription.getHubDevice("h1", "d1").has_value());
  EXPECT_EQ(subscription.getHubDevice("h1", "d1")->profile.name, "new");
  EXPECT_FALSE(subscription.getHubDevice("h3", "d1").has_value());
  // An empty snapshot is valid data: it clears the table and still tells the readers, unlike a
  // failure.
  subscription.onResponse(parsedLightDevices("success { snapshot { } }"));
  EXPECT_EQ(updated.count(), 2);
  EXPECT_TRUE(subscription.getHubDevices().isEmpty());
}

// The devices come in the stream's order: a snapshot's, then new ones last; a replaced one stays.
TEST_F(LightHubDevicesSubscriptionTest, DevicesKeepTheStreamsOrder) {
  subscription.onResponse(parsedLightDevices("success { snapshot { light_device_items { " + hubDevice("h1", "z") +
                                 " } light_device_items { " + hubDevice("h1", "a") + " } light_device_items { " +
                                 hubDevice("h1", "m") + " } } }"));
  // Reads the ids without sorting, so the result shows the table's own order.
  const auto order = [this] {
    QStringList ids;
    for (const auto& device : subscription.getHubDevices()) {
      ids << device.profile.id;
    }
    return ids.join(' ').toStdString();
  };
  EXPECT_EQ(order(), "z a m");
  // The batch adds b, removes a and replaces z. From "z a m" this leaves z in its place with the
  // new name, closes the gap of a and puts b at the end.
  subscription.onResponse(parsedLightDevices(
      "success { updates { updates { " + deviceId("h1", "b") + " snapshot_update { light_device_item { " +
      hubDevice("h1", "b") + " } } } updates { " + deviceId("h1", "a") +
      " snapshot_update { update_type: UPDATE_TYPE_REMOVE } } updates { " + deviceId("h1", "z") +
      " snapshot_update { light_device_item { " + hubDevice("h1", "z", "name: \"renamed\"") + " } } } } }"));
  EXPECT_EQ(order(), "z m b");
}

TEST_F(LightHubDevicesSubscriptionTest, UpdatesApplyToTheAddressedDevice) {
  subscription.onResponse(parsedLightDevices("success { snapshot { light_device_items { " + hubDevice("h1", "d1") + " } } }"));
  test::QtMessageCapture capture;
  // Ten updates in one batch. Offline is added, first without a type and then with an explicit
  // add, but is stored once; locked is added and removed again, which leaves the state 9 alone.
  // The malfunctions become 6. The h9/d9 updates create no device, the removal addressed to a
  // video edge has no effect, and the smart lock item is not stored.
  subscription.onResponse(parsedLightDevices(
      "success { updates { "
      "updates { " + deviceId("h1", "d1") + " state_update { state: LIGHT_DEVICE_STATE_OFFLINE } } "
      "updates { " + deviceId("h1", "d1") + " state_update { state: LIGHT_DEVICE_STATE_OFFLINE update_type: UPDATE_TYPE_ADD } } "
      "updates { " + deviceId("h1", "d1") + " state_update { state: LIGHT_DEVICE_STATE_LOCKED } } "
      "updates { " + deviceId("h1", "d1") + " state_update { state: LIGHT_DEVICE_STATE_LOCKED update_type: UPDATE_TYPE_REMOVE } } "
      "updates { " + deviceId("h1", "d1") + " malfunctions_update: 6 } "
      "updates { " + deviceId("h9", "d9") + " malfunctions_update: 6 } "
      "updates { " + deviceId("h9", "d9") + " state_update { state: LIGHT_DEVICE_STATE_LOCKED } } "
      "updates { device_id { video_edge_id { id: \"e1\" } } snapshot_update { update_type: UPDATE_TYPE_REMOVE } } "
      "updates { " + deviceId("h2", "d2") + " snapshot_update { light_device_item { " + hubDevice("hx", "dx", "name: \"added\"") + " } } } "
      "updates { " + deviceId("h3", "d3") + " snapshot_update { light_device_item { smart_lock {} } } } "
      "} }"));
  // One signal for the snapshot and one for the whole batch, not one for each update.
  EXPECT_EQ(updated.count(), 2);
  const auto device = subscription.getHubDevice("h1", "d1");
  ASSERT_TRUE(device.has_value());
  EXPECT_EQ(device->profile.states, (std::vector<int>{9}));
  EXPECT_EQ(device->profile.malfunctions, 6u);
  // Stored under the key of the update, though the record tells its own ids.
  EXPECT_EQ(describe(subscription.getHubDevices()), "h1_d1: hx_dx:added");
  const auto& messages = capture.messages();
  // Two updates name h9/d9, but this warning is expected once, for the state update.
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const auto& message) {
                            return message.type == QtWarningMsg && message.category == "light_hub_devices_subscription" &&
                                   message.text == "State update for unknown device: h9_d9";
                          }),
            1);
  // Removing h2/d2 takes away the record that calls itself hx/dx, which proves that the key comes
  // from the update and not from the record.
  subscription.onResponse(parsedLightDevices("success { updates { updates { " + deviceId("h2", "d2") +
                                 " snapshot_update { update_type: UPDATE_TYPE_REMOVE } } } }"));
  EXPECT_EQ(updated.count(), 3);
  EXPECT_EQ(describe(subscription.getHubDevices()), "h1_d1:");
  // A batch without an applicable update still tells the readers once.
  subscription.onResponse(parsedLightDevices("success { updates { } }"));
  EXPECT_EQ(updated.count(), 4);
  // A success without a case changes nothing.
  subscription.onResponse(parsedLightDevices("success { }"));
  EXPECT_EQ(updated.count(), 4);
}

struct LightDevicesFailureCase {
  std::string response;  // empty: a call failure with the status code below
  // Used when the response text is empty. The cases with a response just fill it with OK.
  grpc::StatusCode code;
  Server::Error error;
};

// The shared fixture is not parameterised, so the parameter interface is added next to it.
class LightHubDevicesFailureTest : public LightHubDevicesSubscriptionTest,
                                   public ::testing::WithParamInterface<LightDevicesFailureCase> {};

TEST_P(LightHubDevicesFailureTest, AFailureEmptiesTheTableAndReportsWithoutUpdate) {
  // Fills the table first, so that the check for an empty one after the failure means something.
  subscription.onResponse(parsedLightDevices("success { snapshot { light_device_items { " + hubDevice("h1", "d1") + " } } }"));
  test::QtMessageCapture capture;
  // A failure can arrive as a status of the call or inside a regular response. The two paths must
  // leave the same state: loading again, no devices and one error.
  if (GetParam().response.empty()) {
    subscription.onFailure(grpc::Status(GetParam().code, "no"));
    ASSERT_FALSE(capture.messages().empty());
    EXPECT_EQ(capture.messages().front().text, "Light hub devices subscription failed with status: " +
                                                   QString::number(static_cast<int>(GetParam().code)) + " no");
  } else {
    subscription.onResponse(parsedLightDevices(GetParam().response));
  }
  EXPECT_TRUE(subscription.isLoading());
  EXPECT_TRUE(subscription.getHubDevices().isEmpty());
  // The one update comes from the snapshot above; the failure adds none.
  EXPECT_EQ(updated.count(), 1);
  ASSERT_EQ(errors.count(), 1);
  EXPECT_EQ(errors.front().front().value<Server::Error>(), GetParam().error);
}

// A failure without a case and the statuses not found and unavailable end as kUnknown. Bad request
// and permission denied keep an error of their own.
INSTANTIATE_TEST_SUITE_P(Cases, LightHubDevicesFailureTest,
                         ::testing::Values(LightDevicesFailureCase{"failure { bad_request {} }", grpc::StatusCode::OK, Server::kBadRequest},
                                           LightDevicesFailureCase{"failure { }", grpc::StatusCode::OK, Server::kUnknown},
                                           LightDevicesFailureCase{"", grpc::StatusCode::PERMISSION_DENIED, Server::kPermissionDenied},
                                           LightDevicesFailureCase{"", grpc::StatusCode::NOT_FOUND, Server::kUnknown},
                                           LightDevicesFailureCase{"", grpc::StatusCode::UNAVAILABLE, Server::kUnknown}));

// An empty response counts as an answer, so loading ends, but it carries neither data nor a
// failure and sends no signal.
TEST_F(LightHubDevicesSubscriptionTest, AnAnswerWithoutCaseEndsLoading) {
  subscription.onResponse(LightDevicesResponse());
  EXPECT_FALSE(subscription.isLoading());
  EXPECT_EQ(updated.count(), 0);
  EXPECT_EQ(errors.count(), 0);
}

}  // namespace
}  // namespace desktop::videowall
