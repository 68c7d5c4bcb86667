// The automation panel over the real light-devices stream, fed by the fake cloud on loopback.
#include <fake_video_wall_cloud.h>
#include <main_thread_test.h>
#include <videowall/services/automation_control_service/automation_control_service_impl.h>
#include <videowall/services/cloud_service/cloud_service_impl.h>
#include <videowall/services/light_hub_devices_service/light_hub_devices_service_impl.h>
#include <videowall/services/space_service/space_service.h>
#include <videowall/stores/automation/automation_control_store_impl.h>
#include <videowall/stores/automation/valvora_store.h>
#include <videowall/stores/test_stores.h>
#include <videowall/support/fake_user_settings_service.h>
#include <videowall/support/qt_message_capture.h>

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>
#include <string>

namespace desktop::videowall {
namespace {

using test::FakeVideoWallCloud;
using Response = LightHubDevicesSubscriptionImpl::Response;
using Space = systems::orvo::api::desktop::v2::common::space::Space;

// A loaded space whose member may switch the devices of hub h1.
class LoadedSpace : public SpaceSubscription {
public:
  // The permission is written in protobuf text format, and a typing error in it fails the test
  // through EXPECT_TRUE instead of leaving an empty space behind.
  LoadedSpace() {
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(
        R"(current_member { user_current_member {
             devices_permissions { hub_permissions { hub_id: "h1" hub_permissions: SET_STATE_COMMANDS } } } })",
        &space));
  }
  Space getSpace() override { return space; }
  QString getRoomName(const QString&) const override { return {}; }
  bool isLoading() override { return false; }

  Space space;
};

class LoadedSpaces : public SpaceService {
public:
  LoadedSpaces() : SpaceService(nullptr) {}
  // The space id is ignored, and each call builds a new subscription with the same content that is
  // loaded from the start.
  std::shared_ptr<SpaceSubscription> subscribe(const QString&) override { return std::make_shared<LoadedSpace>(); }
};

// Gives a row something to hold without sending commands, since these tests stop at the panel's
// rows.
class IdleValvoraStore : public ValvoraStore {
public:
  using ValvoraStore::ValvoraStore;
  void switchToggle() override {}
  void closeValvora() override {}
};

// One valve h1/d1 with its channel 1, named as given.
Response snapshot(const std::string& name) {
  // The name is pasted into the text unescaped, so it must not contain a quote or a backslash, or
  // the parse fails.
  Response message;
  EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(
      R"(success { snapshot { light_device_items { hub_device {
           common_device { hub_id: "h1" object_type { valvora {} } profile { id: "d1" name: ")" +
          name + R"(" } }
           spread_properties { valvora_channel { id: CHANNEL_ID_1 } } } } } })",
      &message));
  return message;
}

class AutomationPanelCloudTest : public MainThreadTest {
protected:
  AutomationPanelCloudTest() {
    // The three ids are dropped, because this store shows nothing that depends on them.
    storeContext->registerFactory<ValvoraStore, QString, QString, QString>(
        [](AbstractStore* parent, QString, QString, QString) -> ValvoraStore* { return new IdleValvoraStore(parent); });
    CloudService::Configuration configuration;
    configuration.cloudHostname = fake.address();
    cloud.setConfiguration(configuration);
    // The address is configured before the channel is taken, so the device stream goes to the
    // fake.
    devices.setChannel(cloud.channel());
  }

  // The order matters: the fake must exist before its address is read, and each service comes
  // after those it refers to, so it is destroyed before them.
  FakeVideoWallCloud fake;
  CloudServiceImpl cloud{nullptr};
  LightHubDevicesServiceImpl devices{cloud.context(), cloud, nullptr};
  LoadedSpaces spaces;
  AutomationControlServiceImpl automation{spaces, devices, nullptr};
  test::FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> storeContext = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  test::RootStore root{storeContext};
};

TEST_F(AutomationPanelCloudTest, APanelWaitingOnAnUnreadableSnapshotShowsTheNextGoodOne) {
  const QString kLight = "light_devices";
  test::QtMessageCapture capture;
  AutomationControlStoreImpl panel{automation, "s1", &root};
  panel.openAutomationControl();
  EXPECT_TRUE(panel.isLoading());
  // The stream opens asynchronously, so the test waits until the fake has seen the call before
  // sending on it.
  ASSERT_TRUE(waitFor([&] { return fake.callCount(kLight) == 1; }));
  // A device name that is not UTF-8: the whole snapshot cannot be read.
  QByteArray unreadable = QByteArray::fromStdString(snapshot("Valve#").SerializeAsString());
  // Offset 5 in "Valve#" is the '#'. Swapping one byte for another after serializing keeps the
  // protobuf length prefixes right, so the message stays well framed and fails on the text alone.
  // The byte 0xff never occurs in valid UTF-8.
  unreadable[unreadable.indexOf("Valve#") + 5] = '\xff';
  fake.sendBytes(kLight, unreadable);
  // The stream is left and opened again, where the cloud's next snapshot is readable.
  ASSERT_TRUE(waitFor([&] { return fake.callCount(kLight) == 2; }));
  // The unreadable snapshot must not pass for an empty answer: the panel is still waiting, now on
  // the second call.
  EXPECT_TRUE(panel.isLoading());
  fake.send(kLight, snapshot("Valve"));
  ASSERT_TRUE(waitFor([&] { return !panel.isLoading(); }));
  EXPECT_TRUE(panel.isEnabled());
  QAbstractListModel* model = panel.getModel();
  ASSERT_EQ(model->rowCount(), 1);
  // Hub h1, device d1 and CHANNEL_ID_1 make up the row id, which shows that the good snapshot came
  // through the whole chain.
  EXPECT_EQ(model->data(model->index(0), model->roleNames().key("id")).toString(), "h1_d1_1");
}

}  // namespace
}  // namespace desktop::videowall
