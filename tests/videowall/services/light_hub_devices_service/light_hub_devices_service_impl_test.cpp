/*
 * Runs the light device service against a fake cloud and follows its streams from opening to
 * retry. Subscribers of one space share a subscription, which owns one stream and lives as long as
 * someone holds it. A stream that ends or fails is opened again about a second later, while a new
 * channel opens it at once and a null channel stops it. The tests count calls on the cloud and
 * signals on the subscription, and use short spins to show that something did not happen.
 */
#include "light_devices_text.h"
#include <fake_video_wall_cloud.h>
#include <main_thread_test.h>
#include <videowall/checks/checks.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/services/light_hub_devices_service/light_hub_devices_service_impl.h>
#include <videowall/support/qt_message_capture.h>

#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <string>

namespace desktop::videowall {
namespace {

using test::FakeVideoWallCloud;
using LightDevicesRequest = LightHubDevicesSubscriptionImpl::Request;
using LightDevicesResponse = LightHubDevicesSubscriptionImpl::Response;

const QString kLight = "light_devices";

using test::parsedLightDevices;

// One valve with the fixed ids h1 and d1, so just its name tells two snapshots apart. The name is
// pasted into the text form unescaped and must not contain a quote.
LightDevicesResponse snapshot(const std::string& deviceName) {
  return parsedLightDevices(R"(success { snapshot { light_device_items { hub_device { common_device {
    hub_id: "h1" object_type { valvora {} } profile { id: "d1" name: ")" + deviceName + R"(" } } } } } })");
}

class LightHubDevicesServiceTest : public MainThreadTest {
protected:
  void connectTo(FakeVideoWallCloud& fake) {
    CloudService::Configuration configuration;
    configuration.cloudHostname = fake.address();
    cloud.setConfiguration(configuration);
    service.setChannel(cloud.channel());
  }

  // Calls are numbered from 0 in the order they were opened. A stream should carry exactly one
  // request; with any other number the result is a text such as "requests: 2", which fails the
  // comparison with the space id and shows the reason.
  std::string spaceOfCall(FakeVideoWallCloud& fake, int call) {
    EXPECT_TRUE(waitFor([&] { return !fake.requests<LightDevicesRequest>(kLight, call).empty(); }));
    const auto requests = fake.requests<LightDevicesRequest>(kLight, call);
    return requests.size() == 1 ? requests.front().space_id() : "requests: " + std::to_string(requests.size());
  }

  // The service keeps using the cloud's context, so the cloud is declared first and destroyed
  // last.
  CloudServiceImpl cloud{nullptr};
  LightHubDevicesServiceImpl service{cloud.context(), cloud, nullptr};
};

TEST_F(LightHubDevicesServiceTest, HoldersOfASpaceShareOneSubscriptionAndOneStream) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  auto first = service.subscribe("s1");
  auto second = service.subscribe("s1");
  EXPECT_EQ(first, second);
  EXPECT_EQ(spaceOfCall(fake, 0), "s1");
  // Attached before the snapshot is sent, or the signal could be missed.
  QSignalSpy updated(first.get(), &LightHubDevicesSubscription::updated);
  fake.send(kLight, snapshot("Valve"));
  ASSERT_TRUE(waitFor([&] { return updated.count() == 1; }));
  EXPECT_FALSE(second->isLoading());
  ASSERT_EQ(second->getHubDevices().size(), 1);
  EXPECT_EQ(second->getHubDevices().front().profile.name, "Valve");
  // A second stream for the second holder would appear in this time.
  spin(std::chrono::milliseconds(100));
  EXPECT_EQ(fake.callCount(kLight), 1u);
  // After the last holder lets go, the next subscribe opens a stream of its own.
  first.reset();
  QSignalSpy destroyed(second.get(), &QObject::destroyed);
  second.reset();
  // Destruction happens inside the reset, so the signal is already counted without a wait. Had the
  // service kept an owning pointer, the count would be 0.
  ASSERT_EQ(destroyed.count(), 1);
  const auto third = service.subscribe("s1");
  EXPECT_EQ(spaceOfCall(fake, 1), "s1");
  // The new subscription starts empty and does not inherit the devices of the old one.
  EXPECT_TRUE(third->isLoading());
}

// The result is a null pointer, so a caller has to check it before connecting to signals.
TEST_F(LightHubDevicesServiceTest, AnEmptySpaceIdGivesNoSubscription) {
  test::QtMessageCapture capture;
  EXPECT_EQ(service.subscribe(""), nullptr);
}

TEST_F(LightHubDevicesServiceTest, ASubscriptionMadeBeforeTheChannelOpensItsStreamWithTheFirstChannel) {
  FakeVideoWallCloud fake;
  const auto subscription = service.subscribe("s1");
  // Without a channel the subscription exists and stays in loading, but makes no call.
  spin(std::chrono::milliseconds(100));
  EXPECT_EQ(fake.callCount(kLight), 0u);
  EXPECT_TRUE(subscription->isLoading());
  connectTo(fake);
  EXPECT_EQ(spaceOfCall(fake, 0), "s1");
}

TEST_F(LightHubDevicesServiceTest, AStreamThatEndsIsReopenedASecondLater) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  const auto subscription = service.subscribe("s1");
  EXPECT_EQ(spaceOfCall(fake, 0), "s1");
  fake.send(kLight, snapshot("Valve"));
  QSignalSpy errors(subscription.get(), &LightHubDevicesSubscription::errorOccurred);
  fake.end(kLight);
  ASSERT_TRUE(waitFor([&] { return fake.callCount(kLight) == 2; }));
  const auto calls = fake.events("call", kLight);
  // Times are in seconds. The limit lies a little under the one second delay so that small timing
  // differences do not fail the test.
  EXPECT_GE(calls[1].value("time").toDouble() - calls[0].value("time").toDouble(), 0.9);
  EXPECT_EQ(spaceOfCall(fake, 1), "s1");
  EXPECT_EQ(errors.count(), 0);
  // A clean end keeps the devices.
  EXPECT_EQ(subscription->getHubDevices().size(), 1);
}

TEST_F(LightHubDevicesServiceTest, AFailedCallIsReportedAndRetriedASecondLater) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  test::QtMessageCapture capture;
  const auto subscription = service.subscribe("s1");
  EXPECT_EQ(spaceOfCall(fake, 0), "s1");
  fake.send(kLight, snapshot("Valve"));
  QSignalSpy updated(subscription.get(), &LightHubDevicesSubscription::updated);
  QSignalSpy errors(subscription.get(), &LightHubDevicesSubscription::errorOccurred);
  // The devices must have arrived before the call is aborted, otherwise the check that a failure
  // empties the list would prove nothing.
  ASSERT_TRUE(waitFor([&] { return updated.count() == 1; }));
  fake.abort(kLight, "PERMISSION_DENIED", "denied");
  ASSERT_TRUE(waitFor([&] { return errors.count() == 1; }));
  EXPECT_EQ(errors.front().front().value<Server::Error>(), Server::kPermissionDenied);
  EXPECT_TRUE(subscription->isLoading());
  EXPECT_TRUE(subscription->getHubDevices().isEmpty());
  // Emptying the list after a failure is announced by the error signal alone, so readers have to
  // listen to both signals.
  EXPECT_EQ(updated.count(), 1);
  ASSERT_TRUE(waitFor([&] { return fake.callCount(kLight) == 2; }));
  fake.abort(kLight, "UNAVAILABLE", "down");
  ASSERT_TRUE(waitFor([&] { return errors.count() == 2; }));
  // Permission denied has an error of its own, whereas unavailable is reported as unknown. Both
  // are retried: call 0 is denied, call 1 is unavailable and call 2 delivers the new snapshot.
  EXPECT_EQ(errors.back().front().value<Server::Error>(), Server::kUnknown);
  ASSERT_TRUE(waitFor([&] { return fake.callCount(kLight) == 3; }));
  fake.send(kLight, snapshot("Again"));
  ASSERT_TRUE(waitFor([&] { return updated.count() == 2; }));
  EXPECT_EQ(subscription->getHubDevices().front().profile.name, "Again");
}

TEST_F(LightHubDevicesServiceTest, AnUnreadableSnapshotFailsTheCallAndALaterGoodOneRecovers) {
  // Whatever else the bytes carry: here the highest field number a schema may use, which no schema
  // of this stream does.
  std::string highestField;
  google::protobuf::UnknownFieldSet fields;
  // The number is 2^29 - 1, and the field is added as unknown data because no generated message
  // could set it.
  fields.AddVarint(536870911, 0);
  ASSERT_TRUE(fields.SerializeToString(&highestField));
  // Serialized protobuf messages can be joined, so the prefix and the snapshot parse as one
  // message with an extra unknown field. Each round uses a new cloud and subscription and must
  // behave the same.
  for (const std::string& prefix : {std::string(), highestField}) {
    SCOPED_TRACE(prefix.empty() ? "the snapshot alone" : "behind the highest field number");
    FakeVideoWallCloud fake;
    connectTo(fake);
    test::QtMessageCapture capture;
    const auto subscription = service.subscribe("s1");
    EXPECT_EQ(spaceOfCall(fake, 0), "s1");
    QSignalSpy updated(subscription.get(), &LightHubDevicesSubscription::updated);
    QSignalSpy errors(subscription.get(), &LightHubDevicesSubscription::errorOccurred);
    // A device name that is not UTF-8: a string field of this schema, so the whole snapshot is unreadable.
    QByteArray unreadable = QByteArray::fromStdString(prefix + snapshot("Valve#").SerializeAsString());
    // The sixth byte of the name, the # at offset 5, is overwritten in place. The length stays the
    // same, so the framing remains valid and just the UTF-8 check can fail; 0xff does not occur in
    // UTF-8.
    unreadable[unreadable.indexOf("Valve#") + 5] = '\xff';
    fake.sendBytes(kLight, unreadable);
    ASSERT_TRUE(waitFor([&] { return errors.count() == 1; }));
    EXPECT_EQ(errors.front().front().value<Server::Error>(), Server::kUnknown);
    EXPECT_TRUE(subscription->isLoading());
    // An unreadable snapshot must not reach readers as an update, not even as an empty one.
    EXPECT_EQ(updated.count(), 0);
    // The client leaves the call; the peer, which keeps it open, sees it go.
    ASSERT_TRUE(waitFor([&] { return fake.events("requests_done", kLight).size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return fake.callCount(kLight) == 2; }));
    EXPECT_EQ(spaceOfCall(fake, 1), "s1");
    fake.send(kLight, snapshot("Valve"));
    ASSERT_TRUE(waitFor([&] { return updated.count() == 1; }));
    EXPECT_FALSE(subscription->isLoading());
    EXPECT_EQ(subscription->getHubDevices().front().profile.name, "Valve");
    EXPECT_EQ(errors.count(), 1);
    int failures = 0;
    for (const auto& message : capture.messages()) {
      if (message.type == QtCriticalMsg && message.text.startsWith("Light hub devices subscription failed")) {
        ++failures;
        // 13 is the gRPC status INTERNAL, so a parsing failure takes the same reporting path as a
        // failed call.
        EXPECT_TRUE(message.text.contains(" 13 ") && message.text.endsWith("cannot be parsed")) << message.text.toStdString();
      }
    }
    // One failure is logged once. Leaving the call afterwards must not be logged as a second one.
    EXPECT_EQ(failures, 1);
  }
}

TEST_F(LightHubDevicesServiceTest, AChannelChangeReopensAtOnceAndClearingItStopsEveryStream) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  const auto subscription = service.subscribe("s1");
  EXPECT_EQ(spaceOfCall(fake, 0), "s1");
  fake.send(kLight, snapshot("Valve"));
  ASSERT_TRUE(waitFor([&] { return !subscription->isLoading(); }));
  QSignalSpy errors(subscription.get(), &LightHubDevicesSubscription::errorOccurred);
  service.setChannel(cloud.channel());
  EXPECT_EQ(spaceOfCall(fake, 1), "s1");
  const auto calls = fake.events("call", kLight);
  // Staying below the limit used for retries shows that the new stream did not wait for the one
  // second delay.
  EXPECT_LT(calls[1].value("time").toDouble() - calls[0].value("time").toDouble(), 0.9);
  service.setChannel(nullptr);
  // Longer than the retry delay, so a reopening still scheduled after the channel was cleared
  // would show as a third call.
  spin(std::chrono::milliseconds(1300));
  EXPECT_EQ(fake.callCount(kLight), 2u);
  EXPECT_EQ(errors.count(), 0);
  // The last data stays until the next channel.
  EXPECT_EQ(subscription->getHubDevices().size(), 1);
}

TEST_F(LightHubDevicesServiceTest, AHolderMayLetGoFromInsideAnUpdate) {
  FakeVideoWallCloud fake;
  connectTo(fake);
  auto subscription = service.subscribe("s1");
  EXPECT_EQ(spaceOfCall(fake, 0), "s1");
  bool released = false;
  QObject::connect(subscription.get(), &LightHubDevicesSubscription::updated, [&] {
    // This is the last holder, so the subscription is released while its own signal is still being
    // delivered. The code that sends the signal must not rely on the object afterwards.
    subscription.reset();
    released = true;
  });
  fake.send(kLight, snapshot("Valve"));
  ASSERT_TRUE(waitFor([&] { return released; }));
  // Waits past the retry delay to show that a released subscription does not open its stream
  // again.
  spin(std::chrono::milliseconds(1300));
  EXPECT_EQ(fake.callCount(kLight), 1u);
}

}  // namespace
}  // namespace desktop::videowall
