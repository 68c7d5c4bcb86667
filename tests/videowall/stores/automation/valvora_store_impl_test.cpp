/*
 * Checks ValvoraStoreImpl over fake space, device and hub services. A test makes the store first
 * and then pushes a valve record through DevicesSource::set, so the values shown come from the
 * update signal. Two parameter tables cover what the button shows and what the toggle does, and
 * plain tests cover missing channels, late room names and vanished valves. Commands end up as text
 * in Hub::sent, which is how a test sees what was sent.
 */
#include "videowall/services/hub_service/hub_service.h"
#include "videowall/services/light_hub_devices_service/light_hub_devices_service.h"
#include "videowall/services/space_service/space_service.h"
#include "videowall/stores/automation/valvora_store_impl.h"
#include "videowall/stores/test_stores.h"
#include "videowall/support/fake_user_settings_service.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

class SpaceSource : public SpaceSubscription {
public:
  systems::orvo::api::desktop::v2::common::space::Space getSpace() override { return {}; }
  // Answers "Kitchen" for r1 even while loading is true, so it is the store that has to hold the
  // name back until the space is loaded. Other rooms give an empty string.
  QString getRoomName(const QString& roomId) const override { return roomId == "r1" ? "Kitchen" : QString(); }
  bool isLoading() override { return loading; }
  bool loading = false;
};

class DevicesSource : public LightHubDevicesSubscription {
public:
  QList<LightHubDevice> getHubDevices() const override { return devices; }
  std::optional<LightHubDevice> getHubDevice(const QString& hubId, const QString& deviceId) const override {
    for (const auto& device : devices) {
      if (device.hubId == hubId && device.profile.id == deviceId) {
        return device;
      }
    }
    return std::nullopt;
  }
  bool isLoading() const override { return loading; }
  // State first, signal last: the store reads the list back while the signal is being emitted.
  void set(QList<LightHubDevice> value) {
    devices = std::move(value);
    loading = false;
    Q_EMIT updated();
  }
  QList<LightHubDevice> devices;
  bool loading = true;
};

class Spaces : public SpaceService {
public:
  Spaces() : SpaceService(nullptr) {}
  // The same source is returned for each call, so a test can change it after the store has
  // subscribed.
  std::shared_ptr<SpaceSubscription> subscribe(const QString&) override { return source; }
  std::shared_ptr<SpaceSource> source = std::make_shared<SpaceSource>();
};

class Devices : public LightHubDevicesService {
public:
  Devices() : LightHubDevicesService(nullptr) {}
  std::shared_ptr<LightHubDevicesSubscription> subscribe(const QString&) override { return source; }
  std::shared_ptr<DevicesSource> source = std::make_shared<DevicesSource>();
};

class Command : public HubCommandSubscription {
public:
  // The log is held by reference and belongs to Hub, so a command must not be started after its
  // Hub is gone.
  explicit Command(std::vector<std::string>& log, std::string text) : m_log(log), m_text(std::move(text)) {}
  // Logged on start and not on creation, so a command that is made but never started does not
  // count as sent.
  void start() override { m_log.push_back(m_text); }
  // The outcome is a default one and no signal follows, so a test sees the sending of a command
  // but no result.
  Outcome outcome() const override { return Outcome{}; }
  std::optional<systems::orvo::hx27::grpc::v1::hub::main::HubCommand::Answer> answer() const override {
    return std::nullopt;
  }

private:
  std::vector<std::string>& m_log;
  std::string m_text;
};

class Hub : public HubService {
public:
  Hub() : HubService(nullptr) {}
  std::shared_ptr<HubCommandSubscription> switchValvora(const QString& hubId, const QString& deviceId, bool on) override {
    // Switching h1/d1 on is logged as "h1/d1 on", the form the toggle table compares with.
    return std::make_shared<Command>(sent, (hubId + "/" + deviceId + (on ? " on" : " off")).toStdString());
  }
  std::vector<std::string> sent;
};

struct Valve {
  // The defaults let a case name just the leading values it cares about: {3, false, {2}} is a
  // valve in state 3 with malfunction 2 and everything else ordinary.
  Valve(int state = 2, bool transitioning = false, std::vector<int> malfunctions = {},
        std::vector<int> disabledReasons = {}, std::vector<int> states = {}, bool bypassed = false,
        LightHubDevice::DeviceProfile::DeviceColor color = LightHubDevice::DeviceProfile::DeviceColor::White)
      : state(state), transitioning(transitioning), malfunctions(std::move(malfunctions)),
        disabledReasons(std::move(disabledReasons)), states(std::move(states)), bypassed(bypassed), color(color) {}

  // The cases below use 1 for unknown, 2 for off and 3 for on.
  int state = 2;
  bool transitioning = false;
  std::vector<int> malfunctions;
  std::vector<int> disabledReasons;
  std::vector<int> states;
  bool bypassed = false;
  LightHubDevice::DeviceProfile::DeviceColor color = LightHubDevice::DeviceProfile::DeviceColor::White;
};

// The channel id defaults to 1, the one the store looks for. Passing 0 gives a known device
// without a usable valve channel.
LightHubDevice record(const Valve& valve, int channelId = 1) {
  LightHubDevice device;
  device.hubId = "h1";
  device.type = LightHubDevice::Type::Valvora;
  device.profile.id = "d1";
  device.profile.name = "Main valve";
  device.profile.roomId = "r1";
  device.profile.states = valve.states;
  device.profile.bypassed = valve.bypassed;
  device.profile.deviceColor = valve.color;
  device.spreadProperties.emplace_back(
      ValvoraChannel{channelId, valve.state, valve.transitioning, valve.malfunctions, valve.disabledReasons});
  return device;
}

class ValvoraStoreTest : public ::testing::Test {
protected:
  // The ids match those in record, otherwise the store would not find its device. The store has a
  // parent as well as a unique_ptr; the pointer ends with the test body, before root, and a
  // QObject removes itself from its parent when destroyed.
  std::unique_ptr<ValvoraStoreImpl> make() {
    return std::make_unique<ValvoraStoreImpl>(spaces, devices, hub, "s1", "h1", "d1", &root);
  }

  // These must outlive the application object, which goes on using them.
  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  test::FakeUserSettingsService settings{nullptr};
  test::RootStore root{std::make_shared<StoreContext>(&settings, Application::kVideoWallApp)};
  Spaces spaces;
  Devices devices;
  Hub hub;
};

struct ShownCase {
  const char* what;
  Valve valve;
  bool checked;
  bool enabled;
  // Offline wins over updating: states {9, 10} give Offline, while {10} alone gives Updating. A
  // bypassed valve is disabled too but stays at Default.
  DeviceState::State state;
  // A leak wins over a stuck valve: malfunction 2 alone shows the tap icon, and adding disabled
  // reason 1 turns it into the leakage icon. Malfunction 1 shows the battery error, while 4 and 3
  // leave the ordinary switch icon.
  const char* icon;
  const char* color;
  // Black has its own picture; Graphite falls back to the white one.
  const char* image;
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const ShownCase& shown, std::ostream* out) { *out << shown.what; }

class ValvoraStoreShownTest : public ValvoraStoreTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ValvoraStoreShownTest, TheRecordGivesWhatTheButtonShows) {
  const auto store = make();
  devices.source->set({record(GetParam().valve)});
  // Properties are read by name through the meta-object, so renaming one in the store breaks these
  // lines at run time and not at compile time.
  EXPECT_EQ(store->property("name").toString(), "Main valve");
  EXPECT_EQ(store->property("roomName").toString(), "Kitchen");
  EXPECT_EQ(store->property("isChecked").toBool(), GetParam().checked);
  EXPECT_EQ(store->property("isEnabled").toBool(), GetParam().enabled);
  EXPECT_EQ(store->property("deviceState").value<DeviceState::State>(), GetParam().state);
  EXPECT_EQ(store->property("stateIcon").toString(), GetParam().icon);
  EXPECT_EQ(store->property("stateColor").toString(), GetParam().color);
  EXPECT_EQ(store->property("deviceImage").toString(), GetParam().image);
  // A valve in transition counts as loading, yet it stays enabled and shows its reported state, as
  // the "moving" case expects.
  EXPECT_EQ(store->property("isLoading").toBool(), GetParam().valve.transitioning);
}

using Color = LightHubDevice::DeviceProfile::DeviceColor;
// Pointers to literals are initialized before any dynamic initialization, so the parameter table
// can use them whenever it is built.
const char* kOn = "qrc:/qt/qml/Lumora/graphics/icons/SwitchFilled-S.svg";
const char* kOff = "qrc:/qt/qml/Lumora/graphics/icons/SwitchOffFilled-S.svg";
const char* kWhite = "qrc:/device_images/Valvora-White.png";

INSTANTIATE_TEST_SUITE_P(
    Cases, ValvoraStoreShownTest,
    ::testing::Values(
        ShownCase{"on", {3}, true, true, DeviceState::State::Default, kOn, "#5ae4aa", kWhite},
        ShownCase{"off", {2}, false, true, DeviceState::State::Default, kOff, "#787878", kWhite},
        ShownCase{"unknown", {1}, false, true, DeviceState::State::Default, kOff, "#787878", kWhite},
        ShownCase{"moving", {3, true}, true, true, DeviceState::State::Default, kOn, "#5ae4aa", kWhite},
        ShownCase{"leak and stuck", {3, false, {2}, {1}}, true, true, DeviceState::State::Default,
                  "qrc:/qt/qml/Lumora/graphics/icons/Leakage-S.svg", "#ff725c", kWhite},
        ShownCase{"stuck", {3, false, {2}}, true, true, DeviceState::State::Default,
                  "qrc:/qt/qml/Lumora/graphics/icons/Tap-S.svg", "#ff725c", kWhite},
        ShownCase{"battery", {2, false, {1}}, false, true, DeviceState::State::Default,
                  "qrc:/qt/qml/Lumora/graphics/icons/BatteryError-S.svg", "#ff725c", kWhite},
        ShownCase{"battery low", {2, false, {4, 3}}, false, true, DeviceState::State::Default, kOff, "#787878", kWhite},
        ShownCase{"offline", {2, false, {}, {}, {9, 10}}, false, false, DeviceState::State::Offline, kOff, "#787878", kWhite},
        ShownCase{"updating", {2, false, {}, {}, {10}}, false, false, DeviceState::State::Updating, kOff, "#787878", kWhite},
        ShownCase{"bypassed", {2, false, {}, {}, {}, true}, false, false, DeviceState::State::Default, kOff, "#787878", kWhite},
        ShownCase{"black", {2, false, {}, {}, {}, false, Color::Black}, false, true, DeviceState::State::Default, kOff,
                  "#787878", "qrc:/device_images/Valvora-Black.png"},
        ShownCase{"graphite", {2, false, {}, {}, {}, false, Color::Graphite}, false, true, DeviceState::State::Default,
                  kOff, "#787878", kWhite}));

struct ToggleCase {
  const char* what;
  Valve valve;
  // Expected log after two toggles, in order.
  std::vector<std::string> sent;
  int stuckPopups;
  int batteryPopups;
};

void PrintTo(const ToggleCase& toggle, std::ostream* out) { *out << toggle.what; }

class ValvoraStoreToggleTest : public ValvoraStoreTest, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ValvoraStoreToggleTest, TheToggleSwitchesOrWarns) {
  const auto store = make();
  QSignalSpy stuck(store.get(), &ValvoraStore::openValveStuckErrorPopup);
  QSignalSpy battery(store.get(), &ValvoraStore::openBatteryErrorPopup);
  devices.source->set({record(GetParam().valve)});
  // Toggled twice with no new record in between. The store goes by the reported state and not by
  // its own last command, so an off valve gets "on" both times. The second call also shows that a
  // warning is raised again each time.
  store->switchToggle();
  store->switchToggle();
  EXPECT_EQ(hub.sent, GetParam().sent);
  EXPECT_EQ(stuck.count(), GetParam().stuckPopups);
  EXPECT_EQ(battery.count(), GetParam().batteryPopups);
}

// The order differs from the icon's: with a leak and a stuck valve the icon shows the leak, but
// the toggle warns that the valve is stuck. A leak alone sends nothing and opens neither popup.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValvoraStoreToggleTest,
    ::testing::Values(ToggleCase{"off", {2}, {"h1/d1 on", "h1/d1 on"}, 0, 0},
                      ToggleCase{"on", {3}, {"h1/d1 off", "h1/d1 off"}, 0, 0},
                      ToggleCase{"leak and stuck", {3, false, {2}, {1}}, {}, 2, 0},
                      ToggleCase{"battery placement", {3, false, {1}}, {}, 0, 2},
                      ToggleCase{"leak", {3, false, {}, {1}}, {}, 0, 0}));

TEST_F(ValvoraStoreTest, NothingIsShownOrSentBeforeTheValveChannelArrives) {
  const auto store = make();
  // No record has arrived yet, so there is no state to switch from and the call must do nothing.
  store->switchToggle();
  // The device matches but its channel id is 0. The store then takes nothing from the record, not
  // even the name in the profile.
  devices.source->set({record({3}, 0)});
  store->switchToggle();
  EXPECT_TRUE(hub.sent.empty());
  EXPECT_EQ(store->property("name").toString(), "");
  EXPECT_FALSE(store->property("isChecked").toBool());
  // The close command goes out without checks.
  store->closeValvora();
  // A single entry: the two toggles left none. No usable record was ever received, so the ids in
  // the command are those given to the constructor.
  EXPECT_EQ(hub.sent, (std::vector<std::string>{"h1/d1 off"}));
}

TEST_F(ValvoraStoreTest, TheRoomNameWaitsForTheSpaceAndTheLastValuesStayWhenTheValveGoes) {
  // Set before the store is made, so it starts out over a space that is not loaded.
  spaces.source->loading = true;
  const auto store = make();
  devices.source->set({record({3})});
  EXPECT_EQ(store->property("roomName").toString(), "");
  spaces.source->loading = false;
  // The device record does not change here; the space signal alone has to make the store look the
  // room name up again.
  Q_EMIT spaces.source->updated();
  EXPECT_EQ(store->property("roomName").toString(), "Kitchen");
  auto unknownRoom = record({3});
  // The space knows no r9, so the empty answer must replace "Kitchen" and not leave the old room
  // showing.
  unknownRoom.profile.roomId = "r9";
  devices.source->set({unknownRoom});
  EXPECT_EQ(store->property("roomName").toString(), "");
  // The valve is gone from the list, so the lookup finds nothing and the store keeps its last
  // values: still checked, still named.
  devices.source->set({});
  EXPECT_TRUE(store->property("isChecked").toBool());
  EXPECT_EQ(store->property("name").toString(), "Main valve");
}

}  // namespace
}  // namespace desktop::videowall
