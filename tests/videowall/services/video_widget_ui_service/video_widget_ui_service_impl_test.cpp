/*
 * Drives the video widget service through a real window service and QML engine, and watches what
 * ends up in its window. A request puts a content store into the one reusable window; for a
 * channel, that store subscribes to the video wall and makes its player once the subscription
 * reports kLoaded, while an RTSP store starts its player at once. Tests play the server's part by
 * calling setState on the fake subscription, and find the window through the calls recorded by the
 * fake platform service. Closing releases objects through the event loop, so a test has to run
 * pending events or deferred deletes before it checks that they are gone.
 */
#include "videowall/services/video_widget_ui_service/video_widget_ui_service_impl.h"

#include "videowall/application/application.h"
#include "videowall/checks/check_violation.h"
#include "videowall/services/service_container.h"
#include "videowall/services/store_context_service/store_context_service.h"
#include "videowall/services/window_service/simple_window.h"
#include "videowall/services/window_service/window_test_fixture.h"
#include "videowall/stores/fake_multi_space_video_wall_service.h"
#include "videowall/stores/fake_third_party_player_stores.h"
#include "videowall/stores/framework/store_context.h"
#include "videowall/stores/recording_player_store.h"
#include "videowall/stores/video_widget/video_widget_multi_space_content_store.h"
#include "videowall/stores/video_widget/video_widget_third_party_content_store.h"
#include "videowall/support/gui_application_environment.h"
#include "videowall/support/qt_message_capture.h"

#include <QPointer>
#include <QQmlContext>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>

namespace desktop::videowall {
namespace {

using test::FakeMultiSpaceVideoWallService;
using test::FakeRtspPlayerStore;
using test::FakeVideoWallSubscription;
using test::QtMessageCapture;
using test::RecordingPlayerStore;
using ::testing::IsEmpty;

// The variable exists so that the call runs during static initialisation, before the tests start.
// GoogleTest takes ownership of the environment and deletes it.
const auto* const kApp = ::testing::AddGlobalTestEnvironment(new test::GuiApplicationEnvironment);

// The two ids differ in the channel alone, so they share a space and an edge but lead to different
// subscriptions.
const QSourceId kFront{QStringLiteral("space-1"), QStringLiteral("edge-1"), QStringLiteral("front")};
const QSourceId kBack{QStringLiteral("space-1"), QStringLiteral("edge-1"), QStringLiteral("back")};
const EzvizStreamData kEzviz{"https://auth.example.com", "https://open.example.com", "app", "token", "C123", 1, 2,
                             "code"};

// A global store context that holds only the factories a test registers, so that the players are
// test doubles.
class TestStoreContextService : public StoreContextService {
public:
  explicit TestStoreContextService(UserSettingsService* settings)
      : StoreContextService(nullptr),
        _context(std::make_shared<StoreContext>(settings, Application::kKordelApp)) {}

  // Returns the same context on each call, so the factories registered in SetUp are the ones the
  // service's stores use, and a test can compare a store's context with this one.
  std::shared_ptr<StoreContext> getStoreContext() const override { return _context; }

private:
  std::shared_ptr<StoreContext> _context;
};

// The service over a real window service, QML engine and store context, with the video-wall service
// and the players of test doubles.
class VideoWidgetUIServiceImplTest : public test::WindowServiceFixture {
protected:
  void SetUp() override {
    storeContextService = std::make_unique<TestStoreContextService>(settings);
    const auto context = storeContextService->getStoreContext();
    registerStoreFactory<IPlayerStore>(*context, [this](AbstractStore* parent) {
      auto* player = new RecordingPlayerStore(parent);
      // The list holds QPointers: it takes no ownership, and an entry turns null when its player
      // is deleted.
      players.emplace_back(player);
      return player;
    });
    // This factory is registered with a QString argument as well, through which the store's URL
    // reaches the fake. Until an RTSP store asks for its player, rtsp stays null, and a test can
    // use that as proof that nothing was started.
    registerStoreFactory<RtspPlayerStore, QString>(*context, [this](AbstractStore* parent, QString url) {
      rtsp = new FakeRtspPlayerStore(parent, std::move(url));
      return rtsp.data();
    });
    videoWidget = std::make_unique<VideoWidgetUIServiceImpl>(service, storeContextService.get(), &videoWall, &engine,
                                                             nullptr);
  }

  void TearDown() override {
    // The widget service works on the fixture's window service, so it is shut down and destroyed
    // before the base class tears that down. videoWidget must not be null here: a test that resets
    // it has to build another.
    videoWidget->shutdown();
    videoWidget.reset();
    WindowServiceFixture::TearDown();
  }

  // The window that shows the content: the one the platform service was last told about.
  QmlReusableWindow* reusable() const {
    // Searches from the newest call backwards and skips calls of other kinds, so after a window
    // was closed and made again the later one is found. Before the first window the result is
    // null, so callers dereference it only after a request that should have made one.
    for (auto call = platform.calls.rbegin(); call != platform.calls.rend(); ++call) {
      if (call->first == "window") {
        return call->second->property("windowRootContext").value<QmlReusableWindow*>();
      }
    }
    return nullptr;
  }

  FakeVideoWallSubscription* subscription(const QSourceId& id) {
    // Null means that no store has subscribed to this channel. The fake keeps ownership of the
    // subscription.
    const auto found = videoWall.subscriptions.find({id.spaceId, id.videoEdgeId, id.channelId});
    return found == videoWall.subscriptions.end() ? nullptr : found->second.get();
  }

  // Declared first because it is the parent of settings and is destroyed last, so the settings
  // outlive the store context that was given a pointer to them.
  QObject application;
  test::FakeUserSettingsService* settings = new test::FakeUserSettingsService(&application);
  std::unique_ptr<TestStoreContextService> storeContextService;
  FakeMultiSpaceVideoWallService videoWall{nullptr};
  std::unique_ptr<VideoWidgetUIServiceImpl> videoWidget;
  std::vector<QPointer<RecordingPlayerStore>> players;
  QPointer<FakeRtspPlayerStore> rtsp;
};

TEST_F(VideoWidgetUIServiceImplTest, ShowsNothingBeforeTheFirstRequest) {
  // SetUp has already built the service, so this shows that construction alone makes no content
  // window.
  EXPECT_EQ(creator->calls, 0);
  EXPECT_THAT(platform.calls, IsEmpty());
}

TEST_F(VideoWidgetUIServiceImplTest, OpenLiveCreatesTheWindowAndPlaysTheChannel) {
  videoWidget->openLive(kFront, {});

  EXPECT_EQ(creator->calls, 1);
  auto* content = qobject_cast<VideoWidgetMultiSpaceContentStore*>(reusable()->contentStore());
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->context(), storeContextService->getStoreContext());
  EXPECT_EQ(QQmlEngine::contextForObject(content), engine.rootContext());
  FakeVideoWallSubscription* channel = subscription(kFront);
  ASSERT_NE(channel, nullptr) << "the content store was asked to open the channel";

  // Subscribing does not make a player yet. It appears when the channel reports that it is loaded,
  // which the test triggers by hand.
  channel->setState(PlayerStateClass::kLoaded);

  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(content->playerStore(), players[0].data());
  EXPECT_EQ(QQmlEngine::contextForObject(players[0].data()), engine.rootContext());
  // The order matters: the player has to be initialised before it is told to play.
  EXPECT_THAT(players[0]->calls, ::testing::ElementsAre("init", "openLive"));
}

TEST_F(VideoWidgetUIServiceImplTest, OpenArchivePassesTheTimeOnUnchanged) {
  // 1700000000123 is far above 4294967295, the largest 32-bit value, and does not end in zeros, so
  // both a narrowing and a rounding to thousands on the way to the player would show.
  videoWidget->openArchive(kFront, {}, 1700000000123);
  subscription(kFront)->setState(PlayerStateClass::kLoaded);

  ASSERT_EQ(players.size(), 1u);
  EXPECT_THAT(players[0]->calls, ::testing::ElementsAre("init", "openArchive(1700000000123)"));
}

// Every request replaces what the one window shows.
struct Request {
  const char* name;
  std::function<void(VideoWidgetUIService&)> open;
  // The class expected in the window. Comparing meta-objects demands exactly this class, where a
  // qobject_cast would also accept one derived from it.
  const QMetaObject* content;
};

// GoogleTest finds this by argument lookup and prints the name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const Request& r, std::ostream* os) {
  *os << r.name;
}

const Request kRequests[] = {
    {"Live", [](auto& s) { s.openLive(kFront, {}); }, &VideoWidgetMultiSpaceContentStore::staticMetaObject},
    {"Archive", [](auto& s) { s.openArchive(kBack, {}, 5); }, &VideoWidgetMultiSpaceContentStore::staticMetaObject},
    {"Rtsp", [](auto& s) { s.openRtsp("Gate", "rtsp://gate.example.com/"); },
     &VideoWidgetThirdPartyContentStore::staticMetaObject},
    {"Ezviz", [](auto& s) { s.openEzviz("Yard", kEzviz); }, &VideoWidgetThirdPartyContentStore::staticMetaObject},
};

// The fixture is already a ::testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class ReplacementTest : public VideoWidgetUIServiceImplTest,
                        public ::testing::WithParamInterface<std::tuple<Request, Request>> {};

TEST_P(ReplacementTest, TheSecondRequestReplacesTheContentOfTheOneWindow) {
  const auto& [first, second] = GetParam();
  first.open(*videoWidget);
  // Taken before the second request, since afterwards the window gives access to the new content
  // only. The QPointer turns null when the store is deleted.
  QPointer<WindowContentStore> firstContent = reusable()->contentStore();
  ASSERT_NE(firstContent, nullptr);
  ASSERT_EQ(firstContent->metaObject(), first.content);

  second.open(*videoWidget);

  EXPECT_EQ(creator->calls, 1) << "the window never multiplies";
  EXPECT_TRUE(firstContent.isNull()) << "the first content went with the switch";
  ASSERT_NE(reusable()->contentStore(), nullptr);
  EXPECT_EQ(reusable()->contentStore()->metaObject(), second.content);
}

// Four requests combine into 4 x 4 = 16 pairs, including each request followed by itself:
// "LiveThenLive" must also delete the first store and build another.
INSTANTIATE_TEST_SUITE_P(Requests, ReplacementTest,
                         ::testing::Combine(::testing::ValuesIn(kRequests), ::testing::ValuesIn(kRequests)),
                         [](const auto& info) {
                           // Joins the two names without a separator, for example
                           // "ArchiveThenRtsp", because test names should hold letters and digits
                           // only.
                           return std::string(std::get<0>(info.param).name) + "Then" +
                                  std::get<1>(info.param).name;
                         });

// Which states of the shown channel close the window.
struct StateCase {
  const char* name;
  PlayerStateClass::PlayerState state;
  bool closes;
};

void PrintTo(const StateCase& c, std::ostream* os) {
  *os << c.name;
}

class ChannelStateTest : public VideoWidgetUIServiceImplTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ChannelStateTest, OnlyARemovedChannelClosesTheWindow) {
  videoWidget->openLive(kFront, {});
  subscription(kFront)->setState(PlayerStateClass::kLoaded);
  QPointer<QmlReusableWindow> window = reusable();
  // The newest platform call concerns the content window, so its object is kept here to see later
  // whether it was deleted.
  QPointer<QObject> contentWindow = platform.calls.back().second;

  subscription(kFront)->setState(GetParam().state);
  // Outside a running event loop processEvents does not deliver deferred deletes, so they are run
  // explicitly. The second round takes the objects whose deletion was asked for while the events
  // were processed.
  runDeferredDeletes();
  QCoreApplication::processEvents();
  runDeferredDeletes();

  // One comparison serves both outcomes: for kRemoved the content and its window must be gone, for
  // kLimit and kLoading both must still be there. The reusable window object itself has to survive
  // in either case, as it is dereferenced here.
  EXPECT_EQ(window->contentStore() == nullptr, GetParam().closes);
  EXPECT_EQ(contentWindow.isNull(), GetParam().closes);
}

INSTANTIATE_TEST_SUITE_P(States, ChannelStateTest,
                         ::testing::Values(StateCase{"Removed", PlayerStateClass::kRemoved, true},
                                           StateCase{"Limit", PlayerStateClass::kLimit, false},
                                           StateCase{"Loading", PlayerStateClass::kLoading, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoWidgetUIServiceImplTest, AnErrorOfTheContentClosesTheWindowOnceItsSignalHasReturned) {
  videoWidget->openLive(kFront, {});
  QPointer<VideoWidgetMultiSpaceContentStore> content =
      qobject_cast<VideoWidgetMultiSpaceContentStore*>(reusable()->contentStore());
  ASSERT_NE(content, nullptr);
  bool aliveAfterClose = false;
  // Connected after the service: runs once the service has closed the window.
  QObject::connect(content.data(), &VideoWidgetMultiSpaceContentStore::errorOccurred, &application,
                   [&] { aliveAfterClose = !content.isNull(); });

  Q_EMIT content->errorOccurred();

  // The window lets go of the content at once, but the store lives on until the event loop runs.
  // Deleting it inside its own signal would leave the emitting code and the slots still to be
  // called with a dead object. Qt calls slots in the order of connection, so the test's slot sees
  // the state after the close.
  EXPECT_EQ(reusable()->contentStore(), nullptr);
  EXPECT_TRUE(aliveAfterClose);
  QCoreApplication::processEvents();
  EXPECT_TRUE(content.isNull());
}

TEST_F(VideoWidgetUIServiceImplTest, AReplacedContentNoLongerReachesTheService) {
  videoWidget->openLive(kFront, {});
  QPointer<WindowContentStore> live = reusable()->contentStore();
  videoWidget->openRtsp("Gate", "rtsp://gate.example.com/");
  ASSERT_TRUE(live.isNull());

  // The channel's later removal has no store to report it.
  subscription(kFront)->setState(PlayerStateClass::kRemoved);
  // Gives a close that the removal might have queued the chance to run; the RTSP content must
  // still be in the window afterwards.
  QCoreApplication::processEvents();

  ASSERT_NE(reusable()->contentStore(), nullptr);
  EXPECT_NE(qobject_cast<VideoWidgetThirdPartyContentStore*>(reusable()->contentStore()), nullptr);
}

TEST_F(VideoWidgetUIServiceImplTest, OpenRtspStartsThePlayerForTheUrl) {
  videoWidget->openRtsp("Gate", "rtsp://gate.example.com/live");

  auto* content = qobject_cast<VideoWidgetThirdPartyContentStore*>(reusable()->contentStore());
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(QQmlEngine::contextForObject(content), engine.rootContext());
  EXPECT_EQ(content->cameraName(), QStringLiteral("Gate"));
  // Unlike a channel, the RTSP store needs no state change from outside: the player exists and has
  // been started exactly once when openRtsp returns.
  ASSERT_NE(rtsp, nullptr);
  EXPECT_EQ(rtsp->url, QStringLiteral("rtsp://gate.example.com/live"));
  EXPECT_EQ(rtsp->plays, 1);
  EXPECT_EQ(content->playerStore(), rtsp.data());
}

TEST_F(VideoWidgetUIServiceImplTest, OpenEzvizShowsTheErrorSinceNoStreamServiceExists) {
  QtMessageCapture capture;

  videoWidget->openEzviz("Yard", kEzviz);

  auto* content = qobject_cast<VideoWidgetThirdPartyContentStore*>(reusable()->contentStore());
  ASSERT_NE(content, nullptr) << "the window stays open";
  // The failure is kept as state of the store: it reports an error, still knows the camera's name
  // and has no player.
  EXPECT_TRUE(content->hasError());
  EXPECT_EQ(content->cameraName(), QStringLiteral("Yard"));
  EXPECT_EQ(content->playerStore(), nullptr);
}

TEST_F(VideoWidgetUIServiceImplTest, ClosingWithoutAWindowOnlyClearsTheContent) {
  QtMessageCapture capture;

  videoWidget->closeWindow();

  // Closing must not create a window just to close it, and must not cause a Qt message either.
  EXPECT_EQ(creator->calls, 0);
  EXPECT_THAT(platform.calls, IsEmpty());
  EXPECT_THAT(capture.messages(), IsEmpty());
}

TEST_F(VideoWidgetUIServiceImplTest, CloseWindowReleasesTheContentAndTheNextRequestMakesANewWindow) {
  videoWidget->openRtsp("Gate", "rtsp://gate.example.com/");
  QPointer<WindowContentStore> content = reusable()->contentStore();
  QPointer<QObject> contentWindow = platform.calls.back().second;

  videoWidget->closeWindow();
  runDeferredDeletes();

  EXPECT_TRUE(content.isNull());
  EXPECT_TRUE(contentWindow.isNull());
  videoWidget->openLive(kFront, {});
  // A closed window is not used again, so the count goes from 1 to 2. Replacing the content of an
  // open window leaves it at 1.
  EXPECT_EQ(creator->calls, 2);
}

TEST_F(VideoWidgetUIServiceImplTest, ShutdownClosesAnOpenWindowWithoutComplaint) {
  videoWidget->openLive(kFront, {});
  QPointer<QObject> contentWindow = platform.calls.back().second;
  // Installed after the window was opened, so only messages from the shutdown and the destruction
  // count.
  QtMessageCapture capture;

  videoWidget->shutdown();
  videoWidget.reset();
  runDeferredDeletes();

  EXPECT_TRUE(contentWindow.isNull());
  EXPECT_THAT(capture.messages(), IsEmpty());
  // TearDown shuts down what is left.
  videoWidget = std::make_unique<VideoWidgetUIServiceImpl>(service, storeContextService.get(), &videoWall, &engine, nullptr);
}

// When the content window cannot be made, the request stops before the content store starts.
TEST_F(VideoWidgetUIServiceImplTest, WithoutAContentWindowNothingIsOpened) {
  creator->failing = true;
  QtMessageCapture capture;

  videoWidget->openLive(kFront, {});
  videoWidget->openRtsp("Gate", "rtsp://gate.example.com/");

  EXPECT_TRUE(videoWall.subscriptions.empty());
  EXPECT_EQ(rtsp, nullptr);
  // Each request tries to make the window anew, so two requests give two calls. One failure does
  // not stop the service from trying again.
  EXPECT_EQ(creator->calls, 2);
}

// A window service that has no window to give.
class WindowlessService : public WindowService {
public:
  using WindowService::WindowService;
  std::unique_ptr<ReusableWindow> createReusableWindow(bool) override { return nullptr; }
  std::unique_ptr<SimpleWindow> createSimpleWindow(const QUrl&, std::shared_ptr<QObject>) override { return nullptr; }
};

TEST_F(VideoWidgetUIServiceImplTest, ConstructionWithoutAWindowThrows) {
  WindowlessService windowless(nullptr);
  // EXPECT_THROW would check the type alone; the try block lets the test compare the message too.
  // The constructor asks for its reusable window right away, so the failure shows here and not at
  // the first request.
  try {
    VideoWidgetUIServiceImpl broken(windowless, storeContextService.get(), &videoWall, &engine, nullptr);
    FAIL() << "constructed without a window";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Content window is null");
  }
}

TEST_F(VideoWidgetUIServiceImplTest, ConstructionWithoutItsServicesFailsTheCheck) {
  // A missing service breaks a precondition and raises CheckViolation, unlike the
  // std::invalid_argument for a window service that yields no window.
  EXPECT_THROW(VideoWidgetUIServiceImpl(service, nullptr, &videoWall, &engine, nullptr), checks::CheckViolation);
  EXPECT_THROW(VideoWidgetUIServiceImpl(service, storeContextService.get(), nullptr, &engine, nullptr),
               checks::CheckViolation);
}

}  // namespace
}  // namespace desktop::videowall
