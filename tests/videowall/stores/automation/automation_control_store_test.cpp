/*
 * Runs AutomationControlStoreImpl against a fake subscription service and a factory that records
 * the valve stores it makes. A test opens or probes the store, then pushes a device list through
 * service.last->set, whose updated signal reaches the store before set returns, so rows can be
 * checked on the next line. Rows and their stores are read back through the list model by role
 * name. No event loop runs here, so a test that expects a store to be gone must first deliver the
 * deferred deletes itself.
 */
#include "videowall/services/automation_control_service/automation_control_service.h"
#include "videowall/stores/automation/automation_control_store_impl.h"
#include "videowall/stores/automation/valvora_store.h"
#include "videowall/stores/test_stores.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/model_change_spies.h"
#include "videowall/support/qt_message_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QSignalSpy>

namespace desktop::videowall {
namespace {

class RecordingValvoraStore : public ValvoraStore {
public:
  RecordingValvoraStore(AbstractStore* parent, QString hub, QString device)
      : ValvoraStore(parent), hubId(hub), deviceId(device) {}
  void switchToggle() override {}
  void closeValvora() override {}
  QString hubId;
  QString deviceId;
};

class Subscription : public AutomationControlSubscription {
public:
  bool hasAutomation() const override { return automation; }
  // An early reader gets an empty list while loading, even if devices is already filled.
  QList<LightHubDevice> getHubAutomationDevices() const override { return loading ? QList<LightHubDevice>{} : devices; }
  bool isLoading() const override { return loading; }

  // The fields are written before the signal because listeners read them back while it is being
  // emitted. Nothing may touch a member after Q_EMIT: the probing test expects the last owner to
  // have let go by the time this returns.
  void set(QList<LightHubDevice> value, bool hasAutomation = true) {
    devices = std::move(value);
    automation = hasAutomation;
    loading = false;
    Q_EMIT updated();
  }

  QList<LightHubDevice> devices;
  bool automation = false;
  bool loading = true;
};

class CountingAutomationControlService : public AutomationControlService {
public:
  CountingAutomationControlService() : AutomationControlService(nullptr) {}
  std::shared_ptr<AutomationControlSubscription> subscribe(const QString& spaceId) override {
    // Counted before the checks, so calls with an empty id or a reused subscription count too.
    ++calls;
    if (spaceId.isEmpty()) {
      return nullptr;
    }
    // While somebody still holds the subscription, a later caller gets the same object with
    // whatever state it has reached, loaded or not.
    if (auto live = held.lock()) {
      return live;
    }
    auto made = std::make_shared<Subscription>();
    // Just a weak pointer is kept, so the subscribers own the object and held.expired() shows that
    // the store has released it.
    held = made;
    last = made.get();
    return made;
  }
  int calls = 0;
  std::weak_ptr<Subscription> held;
  // Not owned, and dangling once the last subscriber lets go. Use it only while the store or the
  // test holds the subscription.
  Subscription* last = nullptr;
};

LightHubDevice valve(const QString& hub, const QString& device) {
  LightHubDevice result;
  result.hubId = hub;
  result.type = LightHubDevice::Type::Valvora;
  result.profile.id = device;
  // The channel id 1 becomes the last part of the row id: valve("h1", "d1") gives the row
  // "h1_d1_1".
  result.spreadProperties.emplace_back(ValvoraChannel{1, 3, false, {}, {}});
  return result;
}

QStringList rowIds(QAbstractListModel* model) {
  QStringList ids;
  for (int row = 0; row < model->rowCount(); ++row) {
    // The role number is looked up from its name, so the tests do not depend on how the model
    // numbers its roles.
    ids << model->data(model->index(row), model->roleNames().key("id")).toString();
  }
  return ids;
}

class AutomationControlStoreTest : public ::testing::Test {
protected:
  AutomationControlStoreTest() {
    // The store member already exists when this runs, which is early enough because valve stores
    // are asked for when devices arrive.
    context->registerFactory<ValvoraStore, QString, QString, QString>(
        [this](AbstractStore* parent, QString spaceId, QString hubId, QString deviceId) -> ValvoraStore* {
          // Throws before spaces is extended, so a failed attempt leaves no entry there.
          if (deviceId == failingDevice) {
            throw std::runtime_error("no valve store");
          }
          // One entry for each store made, so the size of the list tells whether an update created
          // new stores or reused old ones.
          spaces << spaceId;
          return new RecordingValvoraStore(parent, hubId, deviceId);
        });
  }

  DeviceStore* storeOfRow(int row) {
    QAbstractListModel* model = store.getModel();
    return model->data(model->index(row), model->roleNames().key("store")).value<DeviceStore*>();
  }

  // QCoreApplication keeps a reference to argc and uses argv for as long as it lives, so these
  // three are declared before it and destroyed after it.
  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  test::FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  test::RootStore root{context};
  CountingAutomationControlService service;
  // Declared after the service, context and root it uses, so it is destroyed before them.
  AutomationControlStoreImpl store{service, "s1", &root};
  QStringList spaces;
  QString failingDevice;
};

TEST_F(AutomationControlStoreTest, OpeningFillsOneRowPerValveChannelAndReusesTheirStores) {
  store.openAutomationControl();
  EXPECT_TRUE(store.isLoading());
  service.last->set({valve("h1", "d1"), valve("h1", "d2")});
  EXPECT_FALSE(store.isLoading());
  EXPECT_TRUE(store.isEnabled());
  EXPECT_EQ(rowIds(store.getModel()), (QStringList{"h1_d1_1", "h1_d2_1"}));
  QAbstractListModel* model = store.getModel();
  EXPECT_EQ(model->data(model->index(0), model->roleNames().key("viewPath")).toString(),
            "qrc:/qt/qml/videowall/views/AutomationValvoraView.qml");
  EXPECT_EQ(spaces, (QStringList{"s1", "s1"}));
  DeviceStore* first = storeOfRow(0);
  ASSERT_NE(first, nullptr);
  // The cast holds because the fixture's factory makes nothing but RecordingValvoraStore.
  EXPECT_EQ(static_cast<RecordingValvoraStore*>(first)->deviceId, "d1");
  EXPECT_EQ(first->parent(), &store);
  // The same devices again: same rows, same stores.
  service.last->set({valve("h1", "d1"), valve("h1", "d2")});
  EXPECT_EQ(storeOfRow(0), first);
  // Still 2: the second update asked the factory for nothing.
  EXPECT_EQ(spaces.size(), 2);
  // A valve that goes loses its row; its store is deleted later.
  QPointer<DeviceStore> second = storeOfRow(1);
  service.last->set({valve("h1", "d1")});
  EXPECT_EQ(rowIds(store.getModel()), (QStringList{"h1_d1_1"}));
  // deleteLater merely posts an event. Without this call the QPointer would still be set, as
  // nothing else here delivers it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(storeOfRow(0), first);
}

TEST_F(AutomationControlStoreTest, ProbingLeavesOnlyTheEnabledFlag) {
  test::QtMessageCapture capture;
  store.updateEnableStatus();
  store.updateEnableStatus();
  // The second probe finds the first one still waiting for its answer and does not subscribe
  // again.
  EXPECT_EQ(service.calls, 1);
  service.last->set({valve("h1", "d1")});
  EXPECT_TRUE(store.isEnabled());
  EXPECT_EQ(store.getModel()->rowCount(), 0);
  // The answer ends the probe: the flag stays, but the subscription is dropped and no rows are
  // built.
  EXPECT_TRUE(service.held.expired());
}

TEST_F(AutomationControlStoreTest, LosingAutomationClosesButKeepsTheFlag) {
  store.openAutomationControl();
  service.last->set({valve("h1", "d1")});
  QPointer<DeviceStore> device = storeOfRow(0);
  // Attached after the first update, so it counts just the change from true to false.
  QSignalSpy enabled(&store, &AutomationControlStore::isEnabledChanged);
  // The valve is still in the list; the automation flag alone is what closes the panel.
  service.last->set({valve("h1", "d1")}, false);
  EXPECT_FALSE(store.isEnabled());
  EXPECT_EQ(enabled.count(), 1);
  EXPECT_EQ(store.getModel()->rowCount(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(device.isNull());
  // Closing keeps the flag as it is.
  store.openAutomationControl();
  service.last->set({valve("h1", "d1")});
  EXPECT_TRUE(store.isEnabled());
  store.closeAutomationControl();
  EXPECT_TRUE(store.isEnabled());
  EXPECT_FALSE(store.isLoading());
  EXPECT_EQ(store.getModel()->rowCount(), 0);
}

TEST_F(AutomationControlStoreTest, OpeningASpaceWithoutAutomationClosesAtOnce) {
  store.updateEnableStatus();
  // Keeps the answered subscription alive after the probe lets go. The open call below then gets
  // this same object, already loaded and without automation, instead of a fresh one that is still
  // loading.
  auto keep = service.held.lock();
  service.last->set({}, false);
  store.openAutomationControl();
  EXPECT_FALSE(store.isEnabled());
  // The store closed itself: it holds no subscription and waits for nothing.
  EXPECT_FALSE(store.isLoading());
}

// A valve whose two channels both have an id other than channel 1: the cloud gives one key twice.
TEST_F(AutomationControlStoreTest, ChannelsSharingAKeyGiveOneWorkingRowAndUnchangedUpdatesChangeNothing) {
  // Watches the model from before the first insert, and any inconsistent row signal ends the test.
  QAbstractItemModelTester tester(store.getModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  test::QtMessageCapture capture;
  LightHubDevice twoChannels = valve("h1", "d1");
  // Both channels have id 0, so both would be keyed "h1_d1_0". One row is expected for the pair.
  twoChannels.spreadProperties = {ValvoraChannel{0, 3, false, {}, {}}, ValvoraChannel{0, 2, false, {}, {}}};
  const QList<LightHubDevice> devices{twoChannels, valve("h1", "d2")};
  store.openAutomationControl();
  service.last->set(devices);
  EXPECT_EQ(rowIds(store.getModel()), (QStringList{"h1_d1_0", "h1_d2_1"}));
  QPointer<DeviceStore> first = storeOfRow(0);
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(static_cast<RecordingValvoraStore*>(first.data())->deviceId, "d1");
  // Three channels but two stores: the repeated key must not cost an extra store.
  EXPECT_EQ(spaces.size(), 2);
  const auto warnings = [&] {
    int count = 0;
    for (const auto& message : capture.messages()) {
      count += message.type == QtWarningMsg && message.category == "automation_control_store" &&
                       message.text.contains("h1_d1_0")
                   ? 1
                   : 0;
    }
    return count;
  };
  EXPECT_EQ(warnings(), 1);

  // Attached after the first fill, so the counts cover the two repeated updates alone.
  test::ModelChangeSpies spies(store.getModel());
  service.last->set(devices);
  service.last->set(devices);
  EXPECT_EQ(spies.counts(), "inserted 0 removed 0 moved 0 changed 0 reset 0 layout 0");
  // Told once, not at every rebuild.
  EXPECT_EQ(warnings(), 1);
  // Would expose a store that a repeated update had wrongly scheduled for deletion.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(storeOfRow(0), first.data());
  EXPECT_EQ(spaces.size(), 2);
}

// A device whose store cannot be made is left out; the others stay, and nothing leaves the signal.
TEST_F(AutomationControlStoreTest, ADeviceStoreThatCannotBeMadeLeavesItsRowOut) {
  failingDevice = "d2";
  store.openAutomationControl();
  // The signal is handled inside set, so an exception escaping the store would surface here. The
  // failing valve sits between two good ones to show that the rebuild goes on after it.
  EXPECT_NO_THROW(service.last->set({valve("h1", "d1"), valve("h1", "d2"), valve("h1", "d3")}));
  EXPECT_EQ(rowIds(store.getModel()), (QStringList{"h1_d1_1", "h1_d3_1"}));
  EXPECT_FALSE(store.isLoading());
}

// isLoading: the panel is open, holds a subscription and that subscription is loading.
TEST_F(AutomationControlStoreTest, LoadingOnlyWhileAnOpenPanelWaitsForItsDevices) {
  EXPECT_FALSE(store.isLoading());
  store.openAutomationControl();
  EXPECT_TRUE(store.isLoading());
  store.closeAutomationControl();
  EXPECT_FALSE(store.isLoading());
  // The service returns a null subscription for an empty space id, so an open panel has nothing to
  // wait for.
  AutomationControlStoreImpl withoutSpace{service, "", &root};
  withoutSpace.openAutomationControl();
  EXPECT_FALSE(withoutSpace.isLoading());
}

}  // namespace
}  // namespace desktop::videowall
