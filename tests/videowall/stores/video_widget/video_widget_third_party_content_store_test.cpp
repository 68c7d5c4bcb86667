/*
 * Checks the content store that shows a third-party camera through either an RTSP or an Ezviz
 * player. An open call sets the camera name, gets the player from a factory in the shared context
 * and starts it. The first open decides the outcome: later opens are ignored whether it succeeded
 * or failed, and a player error also ends in the lasting error state. Tests register the factories
 * they need before opening, and leaving them out is how creation failures are provoked. The last
 * test checks which properties QML can write.
 */
#include "videowall/stores/video_widget/video_widget_third_party_content_store.h"

#include "../fake_third_party_player_stores.h"
#include "videowall/stores/gui_application.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

namespace desktop::videowall {
namespace {

using test::FakeEzvizPlayerStore;
using test::FakeRtspPlayerStore;
using test::FakeUserSettingsService;
using test::QtMessageCapture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const QString kCamera = QStringLiteral("Gate");
const QString kRtspUrl = QStringLiteral("rtsp://camera.example.com/stream");
const EzvizStreamData kEzviz{"https://auth.example.com", "https://open.example.com", "app", "token", "C123", 1, 2,
                             "code"};

// Fixes the severity to warning, so expected messages differ only in logging category and text; a
// message in the wrong category fails the comparison.
QtMessageCapture::Message warning(const char* category, const char* text) {
  return {QtWarningMsg, QString::fromUtf8(category), QString::fromUtf8(text)};
}

// Starts with no factories registered, so a test that opens a camera without registering one takes
// the failure path.
class VideoWidgetThirdPartyContentStoreTest : public ::testing::Test {
protected:
  // Runs while the fixture's members still exist and delivers deletions that the test left queued.
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  void registerRtspFactory() {
    // The store passes itself as parent and so owns the fake; rtsp only observes it and turns null
    // once it is deleted.
    registerStoreFactory<RtspPlayerStore, QString>(*context, [this](AbstractStore* parent, QString url) {
      rtsp = new FakeRtspPlayerStore(parent, std::move(url));
      return rtsp.data();
    });
  }

  // Kept apart from the RTSP factory so that a test can offer just one kind of player.
  void registerEzvizFactory() {
    registerStoreFactory<EzvizPlayerStore, EzvizStreamData>(*context,
                                                            [this](AbstractStore* parent, EzvizStreamData data) {
                                                              ezviz = new FakeEzvizPlayerStore(parent, std::move(data));
                                                              return ezviz.data();
                                                            });
  }

  FakeUserSettingsService settings{nullptr};
  std::shared_ptr<StoreContext> context = std::make_shared<StoreContext>(&settings, Application::kVideoWallApp);
  // Shares the context with the fixture, so factories registered after construction are still
  // found at the open. It is declared after settings and context and is therefore destroyed before
  // them.
  VideoWidgetThirdPartyContentStore store{context};
  QPointer<FakeRtspPlayerStore> rtsp;
  QPointer<FakeEzvizPlayerStore> ezviz;
};

TEST_F(VideoWidgetThirdPartyContentStoreTest, StartsWithItsViewAndNoPlayer) {
  EXPECT_EQ(store.componentUrl(), QUrl(QStringLiteral("qrc:/qt/qml/videowall/views/VideoWidgetThirdParty.qml")));
  EXPECT_EQ(store.titleKey(), QStringLiteral("video_widget_title"));
  EXPECT_EQ(store.cameraName(), QString());
  EXPECT_FALSE(store.hasError());
  EXPECT_EQ(store.playerStore(), nullptr);
  EXPECT_EQ(store.context(), context);
}

// Both kinds of camera, without a factory for their player: the failure is logged and the content
// shows its error for good.
struct FailureCase {
  const char* name;
  // Performs the open call for one kind of camera, which lets the same test bodies serve both.
  std::function<void(VideoWidgetThirdPartyContentStore&)> open;
  // Expected text of the first warning, in the "default" category.
  const char* storeClass;
  // Expected text of the second warning, in the "third_party_player" category, which adds the
  // reason.
  const char* log;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class ThirdPartyFailureTest : public VideoWidgetThirdPartyContentStoreTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ThirdPartyFailureTest, WithoutAFactoryTheContentFailsAndSaysWhy) {
  QSignalSpy names(&store, &VideoWidgetThirdPartyContentStore::cameraNameChanged);
  QSignalSpy errors(&store, &VideoWidgetThirdPartyContentStore::hasErrorChanged);
  QSignalSpy players(&store, &VideoWidgetThirdPartyContentStore::playerStoreChanged);
  QtMessageCapture capture;

  GetParam().open(store);

  // The name is kept although the player could not be made, so the error can still be shown for
  // the right camera.
  EXPECT_EQ(store.cameraName(), kCamera);
  ASSERT_EQ(names.size(), 1);
  EXPECT_EQ(names.at(0).at(0).toString(), kCamera);
  EXPECT_TRUE(store.hasError());
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors.at(0).at(0).toBool(), true);
  EXPECT_EQ(store.playerStore(), nullptr);
  // The player was null before and stays null, so no change is signalled.
  EXPECT_EQ(players.size(), 0);
  EXPECT_THAT(capture.messages(),
              ElementsAre(warning("default", GetParam().storeClass), warning("third_party_player", GetParam().log)));
}

TEST_P(ThirdPartyFailureTest, AFailedContentIgnoresLaterOpens) {
  GetParam().open(store);
  // Registered only after the failure, so the later opens could succeed if they were tried. The
  // null rtsp and ezviz below show that no factory was called.
  registerRtspFactory();
  registerEzvizFactory();
  // Created after the failing open, whose own name change must not be counted.
  QSignalSpy names(&store, &VideoWidgetThirdPartyContentStore::cameraNameChanged);

  store.openRtsp(QStringLiteral("Other"), kRtspUrl);
  store.openEzviz(QStringLiteral("Other"), kEzviz);

  EXPECT_EQ(names.size(), 0);
  EXPECT_EQ(store.cameraName(), kCamera);
  EXPECT_EQ(store.playerStore(), nullptr);
  EXPECT_EQ(rtsp, nullptr);
  EXPECT_EQ(ezviz, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, ThirdPartyFailureTest,
    ::testing::Values(
        FailureCase{"Rtsp", [](auto& store) { store.openRtsp(kCamera, kRtspUrl); },
                    "Failed to create store desktop::videowall::RtspPlayerStore",
                    "Failed to create RTSP player store: Store factory not found in container"},
        FailureCase{"Ezviz", [](auto& store) { store.openEzviz(kCamera, kEzviz); },
                    "Failed to create store desktop::videowall::EzvizPlayerStore",
                    "Failed to create Ezviz player store: Store factory not found in container"}),
    [](const auto& info) { return std::string(info.param.name); });

// A factory that returns null ends in the same error state and the same two warnings as a missing
// one, so the log text does not tell the two apart.
TEST_F(VideoWidgetThirdPartyContentStoreTest, AFactoryWithoutAStoreIsAFailureToo) {
  registerStoreFactory<RtspPlayerStore, QString>(*context, [](AbstractStore*, QString) { return nullptr; });
  QtMessageCapture capture;

  store.openRtsp(kCamera, kRtspUrl);

  EXPECT_TRUE(store.hasError());
  EXPECT_EQ(store.playerStore(), nullptr);
  EXPECT_THAT(capture.messages(),
              ElementsAre(warning("default", "Failed to create store desktop::videowall::RtspPlayerStore"),
                          warning("third_party_player",
                                  "Failed to create RTSP player store: Store factory not found in container")));
}

TEST_F(VideoWidgetThirdPartyContentStoreTest, OpenRtspMakesItsPlayerForTheUrlAndStartsIt) {
  registerRtspFactory();
  QSignalSpy players(&store, &VideoWidgetThirdPartyContentStore::playerStoreChanged);
  QtMessageCapture capture;

  store.openRtsp(kCamera, kRtspUrl);

  ASSERT_NE(rtsp, nullptr);
  EXPECT_EQ(rtsp->url, kRtspUrl);
  EXPECT_EQ(rtsp->parent(), &store);
  EXPECT_EQ(rtsp->context(), context);
  // The open call itself starts playback, exactly once; nothing else in the test asks for it.
  EXPECT_EQ(rtsp->plays, 1);
  EXPECT_EQ(store.playerStore(), rtsp.data());
  ASSERT_EQ(players.size(), 1);
  EXPECT_EQ(players.at(0).at(0).value<ThirdPartyPlayerStore*>(), rtsp.data());
  EXPECT_FALSE(store.hasError());
  EXPECT_THAT(capture.messages(), IsEmpty());
}

TEST_F(VideoWidgetThirdPartyContentStoreTest, OpenEzvizMakesItsPlayerForTheStreamDataAndStartsIt) {
  registerEzvizFactory();

  store.openEzviz(kCamera, kEzviz);

  ASSERT_NE(ezviz, nullptr);
  // The whole stream description has to reach the factory unchanged, not just the address or
  // device.
  EXPECT_EQ(ezviz->data, kEzviz);
  EXPECT_EQ(ezviz->plays, 1);
  EXPECT_EQ(store.playerStore(), ezviz.data());
  EXPECT_EQ(store.cameraName(), kCamera);
}

TEST_F(VideoWidgetThirdPartyContentStoreTest, ASecondOpenKeepsTheFirstPlayer) {
  registerRtspFactory();
  registerEzvizFactory();
  store.openRtsp(kCamera, kRtspUrl);
  // A separate copy, because another run of the factory would overwrite rtsp; comparing the two
  // afterwards reveals a replaced player.
  QPointer<FakeRtspPlayerStore> first = rtsp;
  QSignalSpy names(&store, &VideoWidgetThirdPartyContentStore::cameraNameChanged);

  store.openRtsp(QStringLiteral("Other"), QStringLiteral("rtsp://other.example.com/"));
  store.openEzviz(QStringLiteral("Other"), kEzviz);

  EXPECT_EQ(rtsp, first);
  EXPECT_EQ(ezviz, nullptr);
  EXPECT_EQ(first->plays, 1);
  EXPECT_EQ(store.playerStore(), first.data());
  // The camera name is untouched too, so an ignored open has to be turned away before it changes
  // anything.
  EXPECT_EQ(names.size(), 0);
}

TEST_F(VideoWidgetThirdPartyContentStoreTest, APlayerErrorIsFinal) {
  registerRtspFactory();
  store.openRtsp(kCamera, kRtspUrl);
  // Both spies start after the open, so they count only what the error causes.
  QSignalSpy errors(&store, &VideoWidgetThirdPartyContentStore::hasErrorChanged);
  QSignalSpy players(&store, &VideoWidgetThirdPartyContentStore::playerStoreChanged);
  QtMessageCapture capture;

  // The store reacts inside the player's own signal. It drops its pointer and reports null right
  // away, while the object has to stay alive until the emission has returned.
  Q_EMIT rtsp->errorOccurred();

  EXPECT_TRUE(store.hasError());
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(store.playerStore(), nullptr);
  ASSERT_EQ(players.size(), 1);
  EXPECT_EQ(players.at(0).at(0).value<ThirdPartyPlayerStore*>(), nullptr);
  EXPECT_THAT(capture.messages(), ElementsAre(warning("third_party_player", "Error occurred in player store")));
  // Deleted through the event loop, not inside its own signal.
  EXPECT_NE(rtsp, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(rtsp, nullptr);

  // The factory is still registered, so the null player shows that the error state itself blocks
  // the reopen.
  store.openRtsp(kCamera, kRtspUrl);
  EXPECT_EQ(store.playerStore(), nullptr);
}

// What QML may and may not change.
TEST_F(VideoWidgetThirdPartyContentStoreTest, QmlCannotAssignTheReadOnlyProperties) {
  registerRtspFactory();
  store.openRtsp(kCamera, kRtspUrl);
  QQmlEngine engine;
  // A context property does not take ownership, so the store and player remain with the fixture
  // and outlive the local engine.
  engine.rootContext()->setContextProperty(QStringLiteral("content"), &store);
  engine.rootContext()->setContextProperty(QStringLiteral("player"), rtsp.data());

  for (const char* assignment : {"content.cameraName = 'x'", "content.hasError = true", "player.isLoading = true",
                                 "player.isPlaying = true", "player.hasAudio = true", "player.aspectRatio = Qt.size(1, 1)",
                                 "player.aspectRatioTolerance = 3", "player.isNativeRendering = true"}) {
    // Names the assignment in failure output, as all of them share the same check.
    SCOPED_TRACE(assignment);
    QQmlExpression expression(engine.rootContext(), nullptr, QString::fromUtf8(assignment));
    expression.evaluate();
    // Assigning to a read-only property raises a QML error, which the expression keeps after
    // evaluation.
    EXPECT_TRUE(expression.hasError());
  }
  // An error alone would not prove that nothing was written, so some of the values are read back
  // as well.
  EXPECT_EQ(store.cameraName(), kCamera);
  EXPECT_FALSE(store.hasError());
  EXPECT_FALSE(rtsp->isPlaying());

  // The counterpart to the loop: a writable property accepts the assignment. It also shows that
  // the name player resolves in this context, so the errors above do not come from an unknown
  // object.
  QQmlExpression mute(engine.rootContext(), nullptr, QStringLiteral("player.isMuted = true"));
  mute.evaluate();
  EXPECT_FALSE(mute.hasError()) << mute.error().toString().toStdString();
  EXPECT_TRUE(rtsp->isMuted());
}

}  // namespace
}  // namespace desktop::videowall
