/*
 * Checks that StoreContextServiceImpl builds one global store context, tied to the user settings,
 * and fills it with store factories. Each test makes a Program, apart from the last, which needs
 * the settings service to be absent. Factories are registered when the service is constructed, but
 * the stores made here look for their own services when they are created. A test can therefore
 * fail to make a store, register what is missing and then succeed through the same context.
 */
#include "videowall/services/store_context_service/store_context_service_impl.h"

#include "videowall/checks/check_violation.h"
#include "videowall/services/automation_control_service/automation_control_service.h"
#include "videowall/services/push_service/push_service.h"
#include "videowall/services/service_container.h"
#include "videowall/stores/archive/archive_test_stream.h"
#include "videowall/stores/archive/export_store_impl.h"
#include "videowall/stores/archive/fake_cloud_archive_services.h"
#include "videowall/stores/archive/fake_simultaneous_playback.h"
#include "videowall/stores/automation/automation_control_store.h"
#include "videowall/stores/automation/valvora_store.h"
#include "videowall/stores/fake_export_services.h"
#include "videowall/stores/framework/store_context.h"
#include "videowall/stores/player/live_store.h"
#include "videowall/stores/test_stores.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"
#include "videowall/support/spdlog_capture.h"
#include "videowall/support/stream_test_kit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace desktop::videowall {
namespace {

using test::FakeUserSettingsService;
using test::QtMessageCapture;
using ::testing::ElementsAre;

// application comes first because settings takes its address while the members are built. It is
// also destroyed last, after the container, since members go in reverse order.
struct Program {
  QObject application;
  ServiceContainer container;
  FakeUserSettingsService* settings = new FakeUserSettingsService(&application);

  // The settings service has to be in the container before a StoreContextServiceImpl is made, as
  // its constructor fails without it.
  Program() {
    settings->setLocale(QStringLiteral("en_US"));
    container.registerService(settings);
  }
};

TEST(StoreContextServiceImplTest, HandsOutOneGlobalContextThatFollowsTheUserSettings) {
  Program program;
  auto* service = new StoreContextServiceImpl(program.container, Application::kKordelApp, &program.application);
  program.container.registerService(service);

  auto* found = program.container.get<StoreContextService>();
  ASSERT_EQ(found, service);
  const std::shared_ptr<StoreContext> context = found->getStoreContext();
  ASSERT_NE(context, nullptr);
  EXPECT_EQ(found->getStoreContext(), context);
  EXPECT_EQ(context->applicationType(), Application::kKordelApp);
  EXPECT_EQ(context->locale().name(), "en_US");
  EXPECT_TRUE(context->amPm());

  // The context is not fetched again: the one already held must answer from the settings as they
  // are now, not from a copy taken at the start.
  program.settings->setMeasurementSystem(UserSettingsService::Metric);
  program.settings->setLocale(QStringLiteral("de_DE"));
  EXPECT_FALSE(context->amPm());
  EXPECT_EQ(context->locale().name(), "de_DE");
}

TEST(StoreContextServiceImplTest, ContextOutlivesTheServiceWhileHeld) {
  Program program;
  auto service = std::make_unique<StoreContextServiceImpl>(program.container, Application::kVideoWallApp, nullptr);
  const std::shared_ptr<StoreContext> context = service->getStoreContext();
  // The held context keeps working with its service gone, so its link to the settings must not run
  // through the service object.
  service.reset();

  program.settings->setLocale(QStringLiteral("fr_FR"));
  EXPECT_EQ(context->locale().name(), "fr_FR");
}

// The global context's interfaces in their order of registration.
const std::vector<QString> kGlobalRows{
    "ICalendarStore", "RequestAccessInSpaceStore", "IPlayerStore", "PtzStore",     "AutomationControlStore",
    "IAlarmEventStore", "IAlarmEventErrorStore", "LiveStore",     "ArchiveStore", "AiReminderStore",
    "ReportStore",     "ExportStore",           "EzvizPlayerStore", "RtspPlayerStore", "ValvoraStore"};

// Every factory goes through the checked registration, which names it once, in the table's order:
// all the rows are there.
TEST(StoreContextServiceImplTest, RegistersEachFactoryOnceInTheTablesOrder) {
  Program program;
  // What the archive stores' factory takes when it is registered.
  program.container.registerService(new test::FakeSimultaneousPlayback(&program.application));
  program.container.registerService(new test::ArchiveTestDriftwing(&program.application));
  program.container.registerService(new test::MemoryFragmentStorage(&program.application));
  program.container.registerService(new test::ScriptedVideoListing(&program.application));
  program.container.registerService(new test::ScriptedMetadataListing(&program.application));
  // Started after the services are registered and before the constructor runs, since that is where
  // the factories announce themselves.
  QtMessageCapture messages;
  StoreContextServiceImpl service(program.container, Application::kVideoWallApp, nullptr);

  // Cutting the prefix leaves the bare interface name, such as PtzStore from "Registered factory
  // for store desktop::videowall::PtzStore".
  const QString prefix = QStringLiteral("Registered factory for store desktop::videowall::");
  std::vector<QString> registered;
  for (const QtMessageCapture::Message& message : messages.messages()) {
    if (message.text.startsWith(prefix)) {
      EXPECT_EQ(message.type, QtInfoMsg);
      EXPECT_EQ(message.category, "default");
      registered.push_back(message.text.mid(prefix.size()));
    }
  }
  // Guards the list itself, so that a row dropped from both the list and the registration is
  // noticed.
  ASSERT_EQ(kGlobalRows.size(), 15u);
  EXPECT_EQ(registered, kGlobalRows);
}

// Stores of the main windows only have no factory in the global context.
TEST(StoreContextServiceImplTest, InterfaceWithoutFactoryFailsToCreate) {
  Program program;
  StoreContextServiceImpl service(program.container, Application::kVideoWallApp, nullptr);
  test::RootStore root(service.getStoreContext());
  // Started after the service is built, so the registration messages stay out and the warning
  // below must be the sole message.
  QtMessageCapture messages;

  // No factory means one warning and the exception; a missing service would add a critical message
  // first, as with LiveStore further down.
  EXPECT_THROW(root.context()->createStore<test::ICounterStore>(&root), std::runtime_error);
  EXPECT_THAT(messages.messages(),
              ElementsAre(QtMessageCapture::Message{QtWarningMsg, QStringLiteral("default"),
                                                    QStringLiteral("Failed to create store "
                                                                   "desktop::videowall::test::ICounterStore")}));
}

class NoAutomation : public AutomationControlService {
public:
  using AutomationControlService::AutomationControlService;
  std::shared_ptr<AutomationControlSubscription> subscribe(const QString&) override { return nullptr; }
};

// The automation panel's stores are made from the services they need, and not without them.
TEST(StoreContextServiceImplTest, MakesTheAutomationStoresFromTheirServices) {
  Program program;
  StoreContextServiceImpl service(program.container, Application::kVideoWallApp, nullptr);
  test::RootStore root(service.getStoreContext());
  QtMessageCapture messages;
  // The factory exists but looks for its service when a store is made, so the context can be built
  // first and this call fails.
  EXPECT_THROW(root.context()->createStore<AutomationControlStore>(&root, QStringLiteral("s1")), std::runtime_error);
  EXPECT_THROW(root.context()->createStore<ValvoraStore>(&root, QStringLiteral("s1"), QStringLiteral("h1"),
                                                         QStringLiteral("d1")),
               std::runtime_error);
  program.container.registerService(new NoAutomation(&program.application));
  // The same context that threw above now succeeds, so the failed attempt must leave nothing
  // behind that blocks a later one.
  auto* store = root.context()->createStore<AutomationControlStore>(&root, QStringLiteral("s1"));
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->parent(), &root);
  // The service gives no subscription: an open panel has nothing to wait for.
  store->openAutomationControl();
  EXPECT_FALSE(store->property("isLoading").toBool());
}

// Export stores are made from the notification hub and the two export services, and not without them.
TEST(StoreContextServiceImplTest, MakesExportStoresFromTheirServices) {
  Program program;
  StoreContextServiceImpl service(program.container, Application::kVideoWallApp, nullptr);
  test::RootStore root(service.getStoreContext());
  {
    QtMessageCapture messages;
    EXPECT_THROW(root.context()->createStore<ExportStore>(&root), std::runtime_error);
  }
  program.container.registerService(new PushService(&program.application));
  program.container.registerService(new test::FakeDirectExportService(&program.application));
  program.container.registerService(new test::UnreachableExportArchiveService(&program.application));
  auto* store = root.context()->createStore<ExportStore>(&root);
  // The cast gives null both for no store and for another implementation, so one check covers the
  // two.
  ASSERT_NE(dynamic_cast<ExportStoreImpl*>(store), nullptr);
  EXPECT_EQ(store->parent(), &root);
  // The new store shares the context of the store it was made for.
  EXPECT_EQ(store->context(), root.context());
}

// Live stores play through the streaming service found when the store is made.
TEST(StoreContextServiceImplTest, MakesLiveStoresOverTheStreamingService) {
  Program program;
  StoreContextServiceImpl service(program.container, Application::kVideoWallApp, nullptr);
  test::RootStore root(service.getStoreContext());
  {
    QtMessageCapture messages;
    EXPECT_THROW(root.context()->createStore<LiveStore>(&root), std::runtime_error);
    // ElementsAre fixes number and order: first the failed lookup as critical, then the store that
    // could not be made as a warning.
    EXPECT_THAT(messages.messages(),
                ElementsAre(QtMessageCapture::Message{
                                QtCriticalMsg, QStringLiteral("default"),
                                QStringLiteral("Service not found: desktop::videowall::DriftwingService")},
                            QtMessageCapture::Message{QtWarningMsg, QStringLiteral("default"),
                                                      QStringLiteral("Failed to create store "
                                                                     "desktop::videowall::LiveStore")}));
  }
  auto* streaming = new test::RecordingDriftwingService(&program.application);
  program.container.registerService(streaming);
  auto* store = root.context()->createStore<LiveStore>(&root);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->parent(), &root);
  store->play(QStringLiteral("space-1"), QStringLiteral("edge-1"), QStringLiteral("channel-1"), QString());
  // One play makes two requests, audio first. The ASSERT stops the test before the indexing below
  // if either is missing.
  ASSERT_EQ(streaming->requests.size(), 2u);
  // The id joins edge and channel with an underscore and adds the kind: edge-1 and channel-1 give
  // edge-1_channel-1-live-audio. The space id is not part of it.
  EXPECT_EQ(streaming->requests[0].id, "edge-1_channel-1-live-audio");
  EXPECT_EQ(streaming->requests[1].id, "edge-1_channel-1-live-video");
}

TEST(StoreContextServiceImplTest, WithoutUserSettingsServiceConstructionFails) {
  // Built by hand because Program would register the settings service.
  QObject application;
  ServiceContainer container;
  QtMessageCapture messages;
  test::SpdlogCapture log;

  EXPECT_THROW(StoreContextServiceImpl(container, Application::kVideoWallApp, &application), checks::CheckViolation);
  // The lookup failure is the sole message, so the constructor must stop before it registers the
  // first factory, which would have logged a line of its own.
  EXPECT_THAT(messages.messages(),
              ElementsAre(QtMessageCapture::Message{
                  QtCriticalMsg, QStringLiteral("default"),
                  QStringLiteral("Service not found: desktop::videowall::UserSettingsService")}));
}

}  // namespace
}  // namespace desktop::videowall
