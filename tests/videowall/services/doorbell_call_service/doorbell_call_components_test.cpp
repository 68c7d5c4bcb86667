// The doorbell call service with the program's components factory: the real content store on a store
// context, both windows from stand-in documents under the program's resource paths, and the ringer.
#include "fake_ring_bell_event_service.h"

#include "../../stores/fake_multi_space_video_wall_service.h"
#include "../window_service/window_test_fixture.h"
#include "videowall/services/doorbell_call_service/doorbell_call_components_factory_impl.h"
#include "videowall/services/doorbell_call_service/doorbell_call_service_impl.h"
#include "videowall/services/store_context_service/store_context_service.h"
#include "videowall/stores/events/doorbell_call_content_store.h"
#include "videowall/support/gui_application_environment.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace desktop::videowall {
namespace {

using test::FakeRingBellEventService;
using test::Journal;

// Registered during static initialization, so googletest sets the environment up before the first
// fixture is built. googletest takes ownership of the pointer, which is why nothing deletes it
// here.
const auto* const kApp = ::testing::AddGlobalTestEnvironment(new test::GuiApplicationEnvironment);

// Hands out the same context on each request, so a test can compare a store's context with it by
// pointer.
class GlobalContext : public StoreContextService {
public:
  explicit GlobalContext(std::shared_ptr<StoreContext> context) : StoreContextService(nullptr), _context(context) {}
  std::shared_ptr<StoreContext> getStoreContext() const override { return _context; }

private:
  std::shared_ptr<StoreContext> _context;
};

class DoorbellCallComponentsTest : public test::WindowServiceFixture {
protected:
  void SetUp() override { checks::setDebugMode(false); }
  // Shuts the service down while the fixture's members are still alive, then runs the pending
  // deferred deletes, so that objects queued for deletion do not outlast what they refer to.
  void TearDown() override {
    doorbell.shutdown();
    runDeferredDeletes();
  }

  // The windows shown now, by their object names.
  static QQuickWindow* window(const char* name) {
    // A closed window can stay in this list until it is deleted, so only a visible one counts.
    // Null therefore means never shown, hidden or already closed.
    for (QWindow* shown : QGuiApplication::topLevelWindows()) {
      if (shown->objectName() == QLatin1String(name) && shown->isVisible()) {
        return qobject_cast<QQuickWindow*>(shown);
      }
    }
    return nullptr;
  }

  void ring() { doorbell.processIncomingCall("space-1", "bell-edge", "bell-channel", "Front door"); }

  test::FakeUserSettingsService settings{nullptr};
  // The order of the members matters: the context takes the address of the settings, and the
  // factory below is built from the contexts and the video wall. The service comes last, so it is
  // destroyed first.
  GlobalContext storeContexts{std::make_shared<StoreContext>(&settings, Application::kVideoWallApp)};
  test::FakeMultiSpaceVideoWallService videoWall{nullptr};
  Journal journal;
  FakeRingBellEventService ringBell{journal};
  DoorbellCallServiceImpl doorbell{
      ringBell, std::make_shared<DoorbellCallComponentsFactoryImpl>(service, storeContexts, videoWall, creator),
      nullptr};
};

TEST_F(DoorbellCallComponentsTest, ARingShowsTheNotificationOnTheCallsStoreAndDecliningClosesIt) {
  ring();

  QQuickWindow* notification = window("notification");
  ASSERT_NE(notification, nullptr);
  EXPECT_EQ(notification->title(), QStringLiteral("Front door"));
  auto* store = qvariant_cast<DoorbellCallContentStore*>(notification->property("windowRootStore"));
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->context(), storeContexts.getStoreContext());
  EXPECT_FALSE(store->isCallAccepted());

  QMetaObject::invokeMethod(notification, "decline");

  // Comparing the whole journal also shows what did not happen: no accept reached the cloud, and
  // the stream stopped once, after the rejection.
  EXPECT_EQ(journal, (Journal{"subscribe space-1/bell-edge/bell-channel", "reject space-1/bell-edge/bell-channel",
                              "stream stopped"}));
  QTRY_VERIFY_WITH_TIMEOUT(window("notification") == nullptr, 5000);
}

TEST_F(DoorbellCallComponentsTest, AcceptingOpensTheCallWindowOnTheSameStoreWithItsDuration) {
  ring();
  QQuickWindow* notification = window("notification");
  ASSERT_NE(notification, nullptr);
  // Becomes null by itself when the store is destroyed, without keeping it alive, so the end of
  // the test can tell whether anything still holds the store after the call.
  QPointer<QObject> store = qvariant_cast<QObject*>(notification->property("windowRootStore"));

  QMetaObject::invokeMethod(notification, "accept");

  QQuickWindow* call = window("call window");
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(qvariant_cast<QObject*>(call->property("windowRootStore")), store.data());
  EXPECT_TRUE(call->property("accepted").toBool());
  EXPECT_EQ(call->property("duration").toString(), QStringLiteral("00:00"));
  // Entry 0 is the subscription made by the ring, so the acceptance has to be the very next thing
  // the cloud sees.
  EXPECT_EQ(journal.at(1), "accept space-1/bell-edge/bell-channel");
  QTRY_VERIFY_WITH_TIMEOUT(window("notification") == nullptr, 5000);

  QMetaObject::invokeMethod(call, "hangUp");
  QTRY_VERIFY_WITH_TIMEOUT(window("call window") == nullptr, 5000);
  runDeferredDeletes();
  QTRY_VERIFY_WITH_TIMEOUT(store.isNull(), 5000);
}

}  // namespace
}  // namespace desktop::videowall
