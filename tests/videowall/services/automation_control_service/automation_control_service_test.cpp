/*
 * Tests the service that joins a space and its hub devices into one subscription telling which
 * valves the current member may operate. The doubles Spaces and Devices hand out a fresh source
 * per subscribe call and keep the latest in last; the tests change it with set, which emits
 * updated, then check the getters and the number of updates. A device is offered when its type is
 * Valvora or ValvoraBase and the member holds SET_STATE_COMMANDS on its hub. The last tests cover
 * sharing and lifetime, where deletion is deferred to the event loop.
 */
#include <videowall/services/automation_control_service/automation_control_service_impl.h>
#include <videowall/services/automation_control_service/automation_control_subscription_impl.h>
#include <videowall/services/light_hub_devices_service/light_hub_devices_service.h>
#include <videowall/services/space_service/space_service.h>

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include <string>

namespace desktop::videowall {
namespace {

using Space = systems::orvo::api::desktop::v2::common::space::Space;

// Test doubles of the two sources, set by the test.
class SpaceSource : public SpaceSubscription {
public:
  Space getSpace() override { return space; }
  QString getRoomName(const QString&) const override { return {}; }
  bool isLoading() override { return loading; }

  // Both fields are written before the signal, because receivers read them back through the
  // getters during the emission. Text that does not parse fails the test but does not stop it.
  void set(const std::string& text, bool isLoading = false) {
    space = Space();
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &space)) << text;
    loading = isLoading;
    Q_EMIT updated();
  }

  Space space;
  // True from the start, as for a source that has not received anything.
  bool loading = true;
};

class DevicesSource : public LightHubDevicesSubscription {
public:
  QList<LightHubDevice> getHubDevices() const override { return devices; }
  std::optional<LightHubDevice> getHubDevice(const QString&, const QString&) const override { return std::nullopt; }
  bool isLoading() const override { return loading; }

  // Taken by value, which lets a test hand the source its own list to repeat an update without
  // changing the devices.
  void set(QList<LightHubDevice> value, bool isLoading = false) {
    devices = std::move(value);
    loading = isLoading;
    Q_EMIT updated();
  }

  QList<LightHubDevice> devices;
  bool loading = true;
};

class Spaces : public SpaceService {
public:
  Spaces() : SpaceService(nullptr) {}
  std::shared_ptr<SpaceSubscription> subscribe(const QString& spaceId) override {
    ++calls;
    lastId = spaceId;
    // last shares ownership with the caller, so the test can drive the source that the service is
    // listening to.
    return last = std::make_shared<SpaceSource>();
  }
  // Shows whether a second subscribe reused the existing subscription or went back to the sources.
  int calls = 0;
  QString lastId;
  std::shared_ptr<SpaceSource> last;
};

class Devices : public LightHubDevicesService {
public:
  Devices() : LightHubDevicesService(nullptr) {}
  std::shared_ptr<LightHubDevicesSubscription> subscribe(const QString& spaceId) override {
    lastId = spaceId;
    return last = std::make_shared<DevicesSource>();
  }
  QString lastId;
  std::shared_ptr<DevicesSource> last;
};

// The default hub is the one kAccess gives rights on.
LightHubDevice device(const QString& id, LightHubDevice::Type type, const QString& hubId = "h1") {
  LightHubDevice result;
  result.hubId = hubId;
  result.type = type;
  result.profile.id = id;
  return result;
}

// Keeps the order, so comparing the result also checks the order of the devices.
QStringList ids(const QList<LightHubDevice>& devices) {
  QStringList result;
  for (const auto& entry : devices) {
    result << entry.profile.id;
  }
  return result;
}

// The first entry concerns a video edge and has no hub permissions, so the search must go on past
// it to find the right on h1.
const std::string kAccess = R"(current_member { user_current_member {
  devices_permissions { video_edge_permissions {} }
  devices_permissions { hub_permissions { hub_id: "h1" hub_permissions: SET_STATE_COMMANDS } } } })";

class AutomationControlTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Subscribes while both sources are still loading, so the spy sees the very first update.
    subscription = service.subscribe("s1");
    ASSERT_NE(subscription, nullptr);
    updated.emplace(subscription.get(), &AutomationControlSubscription::updated);
  }

  // QCoreApplication keeps references to argc and argv, so these are declared before it and
  // outlive it. The same order makes the spy and the subscription go before the service, and the
  // service before the two doubles it refers to.
  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  Spaces spaces;
  Devices devices;
  AutomationControlServiceImpl service{spaces, devices, nullptr};
  std::shared_ptr<AutomationControlSubscription> subscription;
  std::optional<QSignalSpy> updated;
};

TEST_F(AutomationControlTest, TheFirstUpdateComesWhenBothSourcesHaveLoaded) {
  EXPECT_EQ(spaces.lastId, "s1");
  EXPECT_EQ(devices.lastId, "s1");
  EXPECT_TRUE(subscription->isLoading());
  // Devices alone are not enough: no update comes and the list stays empty until the space has
  // loaded too. Of these four only v1 and b1 are valves.
  devices.last->set({device("v1", LightHubDevice::Type::Valvora), device("x", LightHubDevice::Type::Socket),
                     device("b1", LightHubDevice::Type::ValvoraBase), device("u", LightHubDevice::Type::Unknown)});
  EXPECT_EQ(updated->count(), 0);
  EXPECT_TRUE(subscription->getHubAutomationDevices().isEmpty());
  spaces.last->set(kAccess);
  EXPECT_EQ(updated->count(), 1);
  EXPECT_FALSE(subscription->isLoading());
  EXPECT_TRUE(subscription->hasAutomation());
  EXPECT_EQ(ids(subscription->getHubAutomationDevices()), (QStringList{"v1", "b1"}));
  // A space update that leaves the access as it was says nothing; one that changes it does.
  spaces.last->set(kAccess);
  EXPECT_EQ(updated->count(), 1);
  // The hub is still listed but without SET_STATE_COMMANDS, which counts as no access.
  spaces.last->set(R"(current_member { user_current_member { devices_permissions { hub_permissions { hub_id: "h1" } } } })");
  EXPECT_EQ(updated->count(), 2);
  EXPECT_FALSE(subscription->hasAutomation());
  // Every device update speaks once notified.
  devices.last->set(devices.last->devices);
  EXPECT_EQ(updated->count(), 3);
}

TEST_F(AutomationControlTest, AReloadingSourceHidesTheDevicesButKeepsThem) {
  spaces.last->set(kAccess);
  devices.last->set({device("v1", LightHubDevice::Type::Valvora)});
  EXPECT_EQ(updated->count(), 1);
  // The source starts over with an empty list. The subscription hides its devices and emits
  // nothing while loading.
  devices.last->set({}, true);
  EXPECT_TRUE(subscription->isLoading());
  EXPECT_FALSE(subscription->hasAutomation());
  EXPECT_TRUE(subscription->getHubAutomationDevices().isEmpty());
  EXPECT_EQ(updated->count(), 1);
  // Only the flag changes, with no signal and the source's list still empty, yet v1 is back. So
  // the loading state is read when asked, and the devices come from the last loaded list.
  devices.last->loading = false;
  EXPECT_EQ(ids(subscription->getHubAutomationDevices()), (QStringList{"v1"}));
}

struct AccessCase {
  std::string space;
  bool access;
};

class AutomationControlAccessTest : public AutomationControlTest, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(AutomationControlAccessTest, SetStateCommandsOnTheValvesHubGiveAccess) {
  devices.last->set({device("v1", LightHubDevice::Type::Valvora)});
  spaces.last->set(GetParam().space);
  EXPECT_EQ(subscription->hasAutomation(), GetParam().access);
}

// The right is read from any of the three member kinds, but only for the hub the valve belongs to:
// an entry for h2, or one without a hub id, gives nothing for h1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutomationControlAccessTest,
    ::testing::Values(
        AccessCase{kAccess, true},
        AccessCase{R"(current_member { kordel_current_member { devices_permissions { hub_permissions { hub_id: "h1" hub_permissions: SET_STATE_COMMANDS } } } })", true},
        AccessCase{R"(current_member { employee_current_member { devices_permissions { hub_permissions { hub_id: "h1" hub_permissions: SET_STATE_COMMANDS } } } })", true},
        AccessCase{R"(current_member { user_current_member { devices_permissions { hub_permissions { hub_id: "h2" hub_permissions: SET_STATE_COMMANDS } } } })", false},
        AccessCase{R"(current_member { user_current_member { devices_permissions { hub_permissions { hub_permissions: 1 } } } })", false},
        AccessCase{R"(current_member { user_current_member { devices_permissions { video_edge_permissions {} } } })", false},
        AccessCase{R"(current_member { })", false},
        AccessCase{"", false}));

// Rights on one hub offer that hub's valves only, in the order the devices came.
TEST_F(AutomationControlTest, RightsOnAHubOfferOnlyItsValves) {
  devices.last->set({device("a2", LightHubDevice::Type::Valvora, "A"), device("b1", LightHubDevice::Type::Valvora, "B"),
                     device("a1", LightHubDevice::Type::ValvoraBase, "A")});
  // The entry for hub B carries no right, so b1 drops out from between a2 and a1, whose order is
  // kept.
  spaces.last->set(R"(current_member { user_current_member {
    devices_permissions { hub_permissions { hub_id: "A" hub_permissions: SET_STATE_COMMANDS } }
    devices_permissions { hub_permissions { hub_id: "B" } } } })");
  EXPECT_TRUE(subscription->hasAutomation());
  EXPECT_EQ(ids(subscription->getHubAutomationDevices()), (QStringList{"a2", "a1"}));
  EXPECT_EQ(updated->count(), 1);
  // hasAutomation is true both before and after the right moves from A to B, yet the update must
  // come. Comparing that flag alone would miss the change; the hubs themselves have to be
  // compared.
  spaces.last->set(R"(current_member { user_current_member {
    devices_permissions { hub_permissions { hub_id: "B" hub_permissions: SET_STATE_COMMANDS } } } })");
  EXPECT_EQ(updated->count(), 2);
  EXPECT_EQ(ids(subscription->getHubAutomationDevices()), (QStringList{"b1"}));
}

// A right on the hub is not enough; at least one valve must be there as well.
TEST_F(AutomationControlTest, NoValveMeansNoAutomation) {
  spaces.last->set(kAccess);
  devices.last->set({device("x", LightHubDevice::Type::Socket)});
  EXPECT_FALSE(subscription->hasAutomation());
  EXPECT_TRUE(subscription->getHubAutomationDevices().isEmpty());
}

TEST_F(AutomationControlTest, HoldersShareTheSubscriptionUntilTheLastLetsGo) {
  // The same object comes back and the space service is not asked again. The extra reference is
  // dropped at once, leaving the fixture as the only holder.
  EXPECT_EQ(service.subscribe("s1"), subscription);
  EXPECT_EQ(spaces.calls, 1);
  QSignalSpy destroyed(subscription.get(), &QObject::destroyed);
  subscription.reset();
  // Deleted once the current emission is over.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(destroyed.count(), 1);
  // The released subscription must not be handed out again: a new one is built, which takes the
  // call count to 2.
  EXPECT_NE(service.subscribe("s1"), nullptr);
  EXPECT_EQ(spaces.calls, 2);
}

TEST_F(AutomationControlTest, AHolderMayLetGoFromInsideAnUpdate) {
  QSignalSpy destroyed(subscription.get(), &QObject::destroyed);
  // Turns null when the object is destroyed, without keeping it alive.
  const QPointer<AutomationControlSubscription> object = subscription.get();
  bool aliveAfterTheRelease = false;
  // Drops the last reference in the middle of the emission. Deleting the object right there would
  // destroy the sender while its signal is still being delivered. Receivers run in the order they
  // were connected, so the next one runs after the release.
  QObject::connect(subscription.get(), &AutomationControlSubscription::updated, [this] { subscription.reset(); });
  // A later receiver of the same emission still finds the object.
  QObject::connect(subscription.get(), &AutomationControlSubscription::updated,
                   [&] { aliveAfterTheRelease = subscription == nullptr && !object.isNull(); });
  spaces.last->set(kAccess);
  // Completes the loading and so triggers the first update; an empty device list counts as loaded.
  devices.last->set({});
  EXPECT_EQ(subscription, nullptr);
  EXPECT_TRUE(aliveAfterTheRelease);
  // Still alive after the emission has ended, and deleted only when the posted event is delivered.
  EXPECT_EQ(destroyed.count(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(destroyed.count(), 1);
  EXPECT_TRUE(object.isNull());
}

TEST_F(AutomationControlTest, AnEmptySpaceIdGivesNoSubscription) {
  EXPECT_EQ(service.subscribe(""), nullptr);
  // The one call is from SetUp, so the empty id is turned away before the space service is asked.
  EXPECT_EQ(spaces.calls, 1);
}

}  // namespace
}  // namespace desktop::videowall
