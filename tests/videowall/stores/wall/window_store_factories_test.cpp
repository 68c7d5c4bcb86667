/*
 * Checks the table of factories that gives each window its stores. Opening a window fills a fresh
 * context, and the interface names are read from the log lines this produces. The tests then
 * compare order and completeness, create one store per row with and without services in the
 * container, and follow the camera bar and the sound switch through the stores so made. Services
 * have to be in the container by the time a factory looks them up, which for many rows is when a
 * store is created. The fakes defined here mostly answer with nothing, enough for a store to be
 * built.
 */
#include "../fake_export_services.h"
#include "../fake_multi_space_video_wall_service.h"
#include "root_store_services.h"
#include "../cam_bar_fakes.h"
#include "../saved_tabs.h"
#include "../slideshow_fakes.h"
#include "../window_store_fakes.h"

#include "videowall/services/ai_reminder_service/ai_reminder_service.h"
#include "videowall/services/automation_control_service/automation_control_service.h"
#include "videowall/services/channel_ptz_service/channel_ptz_service_impl.h"
#include "videowall/services/hub_service/hub_service.h"
#include "videowall/services/light_hub_devices_service/light_hub_devices_service.h"
#include "videowall/services/push_service/push_service.h"
#include "videowall/services/push_service/push_service.h"
#include "videowall/services/request_services/request_access_in_space_service.h"
#include "videowall/services/request_services/send_feedback_on_video_functionality_service.h"
#include "videowall/services/service_container.h"
#include "videowall/services/space_service/space_service.h"
#include "videowall/stores/archive/export_store_impl.h"
#include "videowall/stores/automation/automation_control_store.h"
#include "videowall/stores/automation/automation_control_store_impl.h"
#include "videowall/stores/automation/valvora_store.h"
#include "videowall/stores/automation/valvora_store_impl.h"
#include "videowall/stores/cam_bar/multi_space_cam_bar_store_impl.h"
#include "videowall/stores/cam_bar/multi_space_channels_cam_bar_store.h"
#include "videowall/stores/cam_bar/spaces_cam_bar_store.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/player/ai_reminder_store_impl.h"
#include "videowall/stores/player/calendar_store.h"
#include "videowall/stores/player/i_player_store.h"
#include "videowall/stores/player/live_store.h"
#include "videowall/stores/player/live_store_impl.h"
#include "videowall/stores/player/player_store.h"
#include "videowall/stores/player/ptz_store_impl.h"
#include "videowall/stores/player/report_store_impl.h"
#include "videowall/stores/player/request_access_in_space_store_impl.h"
#include "videowall/stores/slideshow/slideshow_config_store_impl.h"
#include "videowall/stores/slideshow/slideshow_multispace_store_impl.h"
#include "videowall/stores/wall/i_tab_store.h"
#include "videowall/stores/wall/i_toolbar_store.h"
#include "videowall/stores/wall/search_layout_store.h"
#include "videowall/stores/wall/search_layout_store_impl.h"
#include "videowall/stores/wall/tab_store_multi_space.h"
#include "videowall/stores/wall/toolbar_store.h"
#include "videowall/stores/wall/window_store_factories.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"
#include "videowall/support/stream_test_kit.h"

#include <agrpc/grpc_context.h>
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::QtMessageCapture;

// A window's interfaces in their order of registration.
const std::vector<QString> kWindowRows{
    "ICalendarStore",  "IToolbarStore",      "ITabStore",          "SlideshowStore",    "SlideshowConfigStore",
    "RequestAccessInSpaceStore", "IPlayerStore", "MultiSpaceCamBarStore", "SearchCamBarStore", "ChannelsCamBarStore",
    "ISpacesCamBarStore", "SearchLayoutStore", "PtzStore",         "AutomationControlStore", "LiveStore",
    "ArchiveStore",    "AiReminderStore",    "ReportStore",        "ExportStore",       "ValvoraStore"};

// A plain parent for a window's stores. It carries the context, which the stores created under it
// share.
class WindowRoot : public AbstractStore {
public:
  using AbstractStore::AbstractStore;
};

// Hands out no subscription at all, so a store made over it has to accept null.
class NoAutomation : public AutomationControlService {
public:
  explicit NoAutomation(QObject* parent) : AutomationControlService(parent) {}
  std::shared_ptr<AutomationControlSubscription> subscribe(const QString&) override { return nullptr; }
};

// A space that stays in its loading state and has no data, so stores built on it never leave their
// initial state through it.
class NoSpace : public SpaceSubscription {
public:
  systems::orvo::api::desktop::v2::common::space::Space getSpace() override { return {}; }
  QString getRoomName(const QString&) const override { return {}; }
  bool isLoading() override { return true; }
};

class FactorySpaces : public SpaceService {
public:
  explicit FactorySpaces(QObject* parent) : SpaceService(parent) {}
  // Gives a real subscription object, unlike the automation fake, so callers may use the result
  // without a null check.
  std::shared_ptr<SpaceSubscription> subscribe(const QString&) override { return std::make_shared<NoSpace>(); }
};

// Stays loading, with an empty device list and no match for any lookup.
class NoDevices : public LightHubDevicesSubscription {
public:
  QList<LightHubDevice> getHubDevices() const override { return {}; }
  std::optional<LightHubDevice> getHubDevice(const QString&, const QString&) const override { return std::nullopt; }
  bool isLoading() const override { return true; }
};

// Each subscription is a new object that shares nothing with the others.
class FactoryDevices : public LightHubDevicesService {
public:
  explicit FactoryDevices(QObject* parent) : LightHubDevicesService(parent) {}
  std::shared_ptr<LightHubDevicesSubscription> subscribe(const QString&) override {
    return std::make_shared<NoDevices>();
  }
};

class FactoryHub : public HubService {
public:
  explicit FactoryHub(QObject* parent) : HubService(parent) {}
  // The null result means that no command is under way; the tests here create the valve store but
  // never switch a valve.
  std::shared_ptr<HubCommandSubscription> switchValvora(const QString&, const QString&, bool) override {
    return nullptr;
  }
};

// Request services that are never called here.
class NoAccessRequests : public RequestAccessInSpaceService {
public:
  explicit NoAccessRequests(QObject* parent) : RequestAccessInSpaceService(parent) {}
  // Has to be a coroutine to match the interface; it finishes at once with a default response.
  boost::asio::awaitable<Response> requestAccessInSpace(const Request&) override { co_return Response{}; }
};

class NoReminders : public AiReminderService {
public:
  explicit NoReminders(QObject* parent) : AiReminderService(parent) {}
  // A null configuration is enough here, since the reminder store is only created and checked for
  // its class.
  std::unique_ptr<AiReminderSubscription> getConfiguration(const SourceId&) override { return nullptr; }
  void confirm(const SourceId&, bool) override {}
};

class NoFeedback : public SendFeedbackOnVideoFunctionalityService {
public:
  explicit NoFeedback(QObject* parent) : SendFeedbackOnVideoFunctionalityService(parent) {}
  boost::asio::awaitable<Response> sendFeedbackOnVideoFunctionality(const Request&) override { co_return Response{}; }
};

class WindowStoreFactoriesTest : public ::testing::Test {
protected:
  // The application is made once for the suite, before any fixture member, because the stores need
  // one to exist.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "window_store_factories_test";
    static char* argv[] = {name, nullptr};
    // Qt allows a single application object per process, so one that is already there is kept.
    if (QCoreApplication::instance() == nullptr) {
      // Never deleted, so it outlives every test. Its argc and argv are static because Qt goes on
      // referring to them.
      new QGuiApplication(argc, argv);
    }
  }

  // A window's fresh context filled by the factories, and the interfaces named by its log lines.
  std::shared_ptr<StoreContext> openWindow(std::vector<QString>& registered) {
    auto context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
    // Capturing has to start before the factories register, since their log lines are the only
    // source of the names.
    const QtMessageCapture messages;
    factories.registerIn(*context, QStringLiteral("A"));
    const QString prefix = QStringLiteral("Registered factory for store desktop::videowall::");
    // The player-store factory looks its services up now; the test registers only some of them.
    for (const QtMessageCapture::Message& message : messages.messages()) {
      // Messages of other types are passed over, such as what a lookup of an unregistered service
      // may log.
      if (message.type == QtInfoMsg) {
        EXPECT_TRUE(message.text.startsWith(prefix)) << message.text.toStdString();
        // Cuts off the prefix: "Registered factory for store desktop::videowall::ITabStore" leaves
        // "ITabStore". Names are appended, so a vector used for two windows holds both lists.
        registered.push_back(message.text.mid(prefix.size()));
      }
    }
    return context;
  }

  // Outlives the stores of each test.
  QObject owner;
  // Registered by address like the saved tabs below, so these members must not be deleted by
  // anyone else.
  test::FakeUserSettingsService settings{nullptr};
  test::SavedTabs tabs;
  ServiceContainer container;

  // The services shared by the tests that create stores. A test calls this itself, so that it can
  // first look at a window without them.
  void registerWindowServices() {
    container.registerService(&settings);
    container.registerService(&tabs.settings);
    container.registerService(&tabs.ipc);
    container.registerService(&tabs.service);
    // Services made with new belong to the owner object, which deletes them when the fixture ends,
    // after the members declared below it are gone.
    container.registerService(new test::NoChannelPreviewService(&owner));
    container.registerService(new test::SessionCloudService(&owner));
    container.registerService(new test::RecordingDriftwingService(&owner));
    container.registerService(new test::FakeMultiSpaceVideoWallService(&owner));
  }
  // Bound to the container while that is still empty. Tests add services afterwards, and factories
  // that look them up when creating a store then find them.
  WindowStoreFactories factories{container};
};

// Every factory goes through the checked registration, in the table's order; rows whose stores the
// program does not build yet are absent.
TEST_F(WindowStoreFactoriesTest, EachWindowGetsItsOwnContextWithTheRowsInTheirOrder) {
  std::vector<QString> first;
  std::vector<QString> second;
  // No service is registered in this test: filling a context must work without them.
  const std::shared_ptr<StoreContext> one = openWindow(first);
  const std::shared_ptr<StoreContext> two = openWindow(second);
  EXPECT_NE(one, two);
  EXPECT_EQ(first, second);
  std::vector<QString> inTableOrder;
  // Picks the registered names out of the table in the table's order. If the table is A, B, C,
  // then A, C passes, while C, A gives A, C and fails. A name registered twice or missing from the
  // table makes the lists differ too.
  std::copy_if(kWindowRows.begin(), kWindowRows.end(), std::back_inserter(inTableOrder),
               [&](const QString& row) { return std::ranges::count(first, row) > 0; });
  EXPECT_EQ(first, inTableOrder);
  for (const char* built :
       {"ICalendarStore", "IToolbarStore", "ITabStore", "SlideshowStore", "SlideshowConfigStore",
        "RequestAccessInSpaceStore",
        "IPlayerStore",
        "MultiSpaceCamBarStore", "SearchCamBarStore", "ChannelsCamBarStore", "ISpacesCamBarStore",
        "SearchLayoutStore", "PtzStore", "AutomationControlStore", "LiveStore", "AiReminderStore", "ReportStore",
        "ExportStore", "ValvoraStore"}) {
    // The order check above would also pass with rows left out, so the required ones are named and
    // must appear exactly once. ArchiveStore is in the table but not in this list, so it may be
    // absent.
    EXPECT_EQ(std::ranges::count(first, QString::fromLatin1(built)), 1) << built;
  }
}

// One row of the table: what the window's stores ask for and the class that answers.
template <typename Store>
bool isA(QObject* store) {
  // Tests the dynamic type, so a derived class matches as well; a null store gives false. Each
  // instantiation serves as the plain function pointer that a row needs.
  return dynamic_cast<Store*>(store) != nullptr;
}

// Ties a creation call to the class expected from it. The flag at the end decides whether the row
// takes part in the check without services.
struct RowCase {
  const char* name;
  // Returns the common QObject base, because each row creates a different interface type and all
  // have to fit into one list.
  std::function<QObject*(StoreContext& context, AbstractStore* parent)> create;
  // Whether the store is of the row's class.
  bool (*madeByRow)(QObject* store);
  // Its factory looks its services up when it makes a store, not when it is registered.
  bool looksUpWhenMaking = true;
};

TEST_F(WindowStoreFactoriesTest, EveryRowCreatesItsClassUnderTheParent) {
  // Rows marked false are left out of the check for a missing service: calendar, player, camera
  // bar, its search and its spaces. The others keep the default and must throw there.
  const std::vector<RowCase> rows{
      {"calendar",
       [](StoreContext& context, AbstractStore* parent) -> QObject* {
         return context.createStore<ICalendarStore>(parent);
       },
       isA<CalendarStore>, false},
      {"toolbar",
       [](StoreContext& context, AbstractStore* parent) -> QObject* {
         return context.createStore<IToolbarStore>(parent);
       },
       isA<ToolbarStore>},
      {"tab",
       [](StoreContext& context, AbstractStore* parent) -> QObject* { return context.createStore<ITabStore>(parent); },
       isA<TabStoreMultiSpace>},
      {"slideshow",
       [](StoreContext& context, AbstractStore* parent) -> QObject* {
         return context.createStore<SlideshowStore>(parent);
       },
       isA<SlideshowMultispaceStoreImpl>},
      {"slideshow editor",
       [](StoreContext& context, AbstractStore* parent) -> QObject* {
         // The editor pages through spaces with the camera bar's spaces store, a row of its own.
         context.registerFactory<ISpacesCamBarStore>(
             [](AbstractStore* owner) -> ISpacesCamBarStore* { return new test::FakeSpacesStore(owner); });
         return context.createStore<SlideshowConfigStore>(parent);
       },
       isA<SlideshowConfigStoreImpl>},
      {"access request",
       [](StoreContext& context, AbstractStore* parent) -> QObject* {
         return context.createStore<RequestAccessInSpaceStore>(parent);
       },
       isA<RequestAccessInSpaceStoreImpl>},
      {"player",
       [](StoreContext& context, AbstractStore* parent) -> QObject* {
         return context.createStore<IPlayerStore>(parent);
       },
       isA<PlayerStore>, false},
      {"camera bar",
       [](StoreContext& context, AbstractStore* parent) -> QObject* {
         return context.createStore<MultiSpaceCamBarStore>(parent);
       },
       isA<MultiSpaceCamBarStoreImpl>, false},
      {"camera-bar search",
       [](StoreContext& context, AbstractStore* parent) -> QObject* {
         return context.createStore<SearchCamBarStore>(parent);
       },
       isA<SearchCamBarStore>, false},
      {"camera-bar channels",
       [](StoreContext& context, AbstractStore* parent) -> QObject* {
         return context.createStore<ChannelsCamBarStore>(parent);
       },
       isA<MultiSpaceChannelsCamBarStore>},
      {"camera-bar spaces",
       [](StoreContext& context, AbstractStore* parent) -> QObject* {
         return context.createStore<ISpacesCamBarStore>(parent);
       },
       isA<SpacesCamBarStore>, false},
      {"layout search",
       [](StoreContext& context, AbstractStore* parent) -> QObject* {
         return context.createStore<SearchLayoutStore>(parent);
       },
       isA<SearchLayoutStoreImpl>},
      {"PTZ",
       [](StoreContext& context, AbstractStore* parent) -> QObject* { return context.createStore<PtzStore>(parent); },
       isA<PtzStoreImpl>},
      {"automation",
       [](StoreContext& context, AbstractStore* parent) -> QObject* {
         // Arguments after the parent are handed on to the factory, here the id of a space.
         return context.createStore<AutomationControlStore>(parent, QStringLiteral("s1"));
       },
       isA<AutomationControlStoreImpl>},
      {"live",
       [](StoreContext& context, AbstractStore* parent) -> QObject* { return context.createStore<LiveStore>(parent); },
       isA<LiveStoreImpl>},
      {"reminder",
       [](StoreContext& context, AbstractStore* parent) -> QObject* {
         // The source names a space, a video edge and a channel in that order.
         return context.createStore<AiReminderStore>(parent, SourceId{"s1", "e1", "c1"});
       },
       isA<AiReminderStoreImpl>},
      {"report",
       [](StoreContext& context, AbstractStore* parent) -> QObject* {
         // The braces give 130 exactly the type int64_t instead of int. The value lies inside the
         // interval from 100 to 160.
         return context.createStore<ReportStore>(parent, SourceId{"s1", "e1", "c1"}, QDateTime::currentDateTimeUtc(),
                                                 int64_t{130}, Timeline::Interval(100, 160), Timeline::kHuman, false,
                                                 QStringLiteral("A"));
       },
       isA<ReportStoreImpl>},
      {"export",
       [](StoreContext& context, AbstractStore* parent) -> QObject* { return context.createStore<ExportStore>(parent); },
       isA<ExportStoreImpl>},
      {"water valve",
       [](StoreContext& context, AbstractStore* parent) -> QObject* {
         return context.createStore<ValvoraStore>(parent, QStringLiteral("s1"), QStringLiteral("h1"),
                                                  QStringLiteral("d1"));
       },
       isA<ValvoraStoreImpl>},
  };
  // Only serves as the output argument of the two windows; the names are not checked in this test.
  std::vector<QString> registered;
  {
    // Without their services the factories that look them up when called make no store.
    const std::shared_ptr<StoreContext> early = openWindow(registered);
    // Declared after its context and closed in the same block, so nothing of this first window is
    // left when the services are registered.
    WindowRoot root(early);
    for (const RowCase& row : rows) {
      if (row.looksUpWhenMaking) {
        SCOPED_TRACE(row.name);
        const QtMessageCapture messages;
        // The exception type matters: a missing service has to be reported as a runtime error, not
        // as a null store.
        EXPECT_THROW(row.create(*early, &root), std::runtime_error);
      }
    }
  }

  // From here on the same container and factories are used as in the block above; only the
  // registered services make the difference.
  registerWindowServices();
  container.registerService(new test::FakeSlideshowService(&owner));
  container.registerService(new test::ScriptedCamBarService(&owner));
  container.registerService(new NoAutomation(&owner));
  container.registerService(new FactorySpaces(&owner));
  container.registerService(new FactoryDevices(&owner));
  container.registerService(new FactoryHub(&owner));
  container.registerService(new PushService(&owner));
  container.registerService(new NoAccessRequests(&owner));
  container.registerService(new NoFeedback(&owner));
  container.registerService(new NoReminders(&owner));
  container.registerService(new test::FakeDirectExportService(&owner));
  container.registerService(new test::UnreachableExportArchiveService(&owner));
  // Nothing is called: the PTZ service's clients only need a context to belong to.
  agrpc::GrpcContext grpcContext;
  // Declared after its gRPC context and before the window, so the stores are destroyed first, then
  // this service, then the context.
  ChannelPtzServiceImpl ptz(grpcContext, nullptr);
  container.registerService(&ptz);
  // A new window, since the first one went with its block. Its player factory now finds the
  // services it looks up during registration.
  const std::shared_ptr<StoreContext> context = openWindow(registered);
  WindowRoot root(context);
  for (const RowCase& row : rows) {
    SCOPED_TRACE(row.name);
    // All rows share one root, so the stores created earlier are still alive while later ones are
    // made.
    QObject* store = row.create(*context, &root);
    // Stops the test here, because the checks below read through the pointer.
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(row.madeByRow(store));
    // The parent owns the store, so the root deletes all of them at the end of the test.
    EXPECT_EQ(store->parent(), &root);
    EXPECT_EQ(static_cast<AbstractStore*>(store)->context(), context);
  }
}

// The channel list of a window follows its space's camera bar: loading with the stream, rows from
// each update, the stream's failure as its own; a spaces list asks the spaces-list service for each
// page with its phrase and takes the answers.
TEST_F(WindowStoreFactoriesTest, CameraBarStoresFollowTheirStreams) {
  registerWindowServices();
  // Made without a parent and given one on the next line, so that the owner deletes it.
  auto* stream = new test::FakeStreamCambarService;
  stream->setParent(&owner);
  auto* spaceList = new test::FakeSpaceListService;
  spaceList->setParent(&owner);
  container.registerService(stream);
  container.registerService(spaceList);
  container.registerService(new FactorySpaces(&owner));
  std::vector<QString> registered;
  const std::shared_ptr<StoreContext> context = openWindow(registered);
  WindowRoot root(context);

  // Creating the camera bar is enough to ask for the first page of spaces; nothing has been opened
  // yet.
  auto* camBar = context->createStore<MultiSpaceCamBarStore>(&root);
  // Asserted rather than expected, because the next line reads the first element.
  ASSERT_EQ(spaceList->requests.size(), 1u);
  EXPECT_TRUE(spaceList->requests[0].first.has_forward_inclusive_pagination_token());
  // The fake holds the latest subscription weakly, so the lock works only while the spaces store
  // keeps it. One delivered space ends the loading and gives one entry.
  spaceList->last.lock()->deliver({{"s1", "Home", "h1", "", "", "t1", 1}});
  EXPECT_EQ(camBar->getSpacesCambarStore()->size(), 1);
  EXPECT_FALSE(camBar->getSpacesCambarStore()->isLoading());

  // Opening a space creates the channels store and starts the stream of that space.
  camBar->openSpace("s1");
  ChannelsCamBarStore* channels = camBar->getChannelsCambarStore();
  ASSERT_NE(channels, nullptr);
  EXPECT_TRUE(isA<MultiSpaceChannelsCamBarStore>(channels));
  // A plain pointer to the subscription in use for "s1"; null means that nobody holds one.
  test::FakeCamBarSubscription* subscription = stream->live("s1");
  ASSERT_NE(subscription, nullptr);
  // The stream is open but has delivered nothing yet, which counts as loading.
  EXPECT_TRUE(channels->isLoading());
  Cambar cambar;
  cambar.spaceName = "Home";
  Cambar::VideoEdge edge{"e1", "Door", {}, true, std::nullopt, Cambar::Online};
  // One channel, c1, in room r1, whose only source is channel c1 of edge e1. The room and the edge
  // are delivered in the same message, and the result is a single row.
  edge.channels = {{"c1", "", "r1", "Door", true, true, false, {{"e1", "c1", {}, {}, Cambar::Primary, 0}}}};
  cambar.rooms = {{"r1", "Hall"}};
  cambar.videoEdges = {edge};
  subscription->deliver(cambar);
  EXPECT_FALSE(channels->isLoading());
  EXPECT_EQ(channels->getChannels()->rowCount(), 1);
  EXPECT_EQ(camBar->activeSpaceName(), "Home");
  // The stream fails: the camera bar goes back to its spaces.
  Q_EMIT subscription->errorOccurred(Server::kUnknown);
  EXPECT_EQ(camBar->cambarState(), CambarStateClass::CambarState::Spaces);
  // Objects released with deleteLater would otherwise stay until an event loop runs and could
  // still hold the subscription. The pointers to the channels store and the subscription must not
  // be used after this.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // With the channels store gone nobody holds the stream of "s1" any longer.
  EXPECT_EQ(stream->live("s1"), nullptr);

  // The search's own spaces list carries its phrase.
  camBar->openSearch();
  camBar->getSearchCambarStore()->spacesStore()->setSearchPhrase("lake");
  // The total is two: the first page from the start and the search for "lake". Returning to the
  // spaces and opening the search therefore sent no request of their own.
  ASSERT_EQ(spaceList->requests.size(), 2u);
  EXPECT_EQ(spaceList->requests[1].second, "lake");
}

// A toggle in one window's toolbar or tab store reaches the user settings, and from there every
// toolbar and tab store of every window.
TEST_F(WindowStoreFactoriesTest, TheGlobalSoundIsOneSwitchForEveryWindow) {
  registerWindowServices();
  // Switches the sound away from its starting value before any window opens, so the stores can
  // show the right state only by reading the settings.
  settings.toggleGlobalSound();
  const bool initial = settings.isGlobalSoundEnabled();
  std::vector<QString> registered;
  // The root keeps the context alive; the pointer returned by openWindow is a temporary. Both
  // windows append their names to one vector, which is not checked here.
  WindowRoot first(openWindow(registered));
  WindowRoot second(openWindow(registered));
  // The order matters below: 0 and 1 are the toolbar and tab store of the first window, 2 and 3
  // those of the second. The casts rely on it.
  const std::vector<AbstractStore*> stores{
      first.context()->createStore<IToolbarStore>(&first), first.context()->createStore<ITabStore>(&first),
      second.context()->createStore<IToolbarStore>(&second), second.context()->createStore<ITabStore>(&second)};
  const auto shown = [&stores] {
    std::vector<bool> values;
    for (const AbstractStore* store : stores) {
      // Read by property name, as QML would, because the toolbar and tab interfaces are reached
      // here through their common base.
      values.push_back(store->property("isGlobalSoundEnabled").toBool());
    }
    return values;
  };
  // Four equal values, one per store. The parentheses are needed: braces would make a list of two
  // elements.
  EXPECT_EQ(shown(), std::vector<bool>(4, initial));

  // Emitting the signal stands for a click in the first window's toolbar. The settings must flip,
  // and all four stores must follow before the next line, as no event loop runs in between.
  Q_EMIT static_cast<IToolbarStore*>(stores[0])->toggleGlobalSound();
  EXPECT_EQ(settings.isGlobalSoundEnabled(), !initial);
  EXPECT_EQ(shown(), std::vector<bool>(4, !initial));
  // The way back starts from the other kind of store in the other window, so both kinds are shown
  // to reach the settings.
  Q_EMIT static_cast<ITabStore*>(stores[3])->toggleGlobalSound();
  EXPECT_EQ(shown(), std::vector<bool>(4, initial));
}

}  // namespace
}  // namespace desktop::videowall
