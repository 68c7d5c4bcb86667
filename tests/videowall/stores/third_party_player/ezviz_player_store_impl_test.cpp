#include "fake_ezviz_service.h"

#include "videowall/services/screenshot_service/screenshot_service_impl.h"
#include "videowall/services/service_container.h"
#include "videowall/services/settings_service/settings_service_impl.h"
#include "videowall/services/store_context_service/store_context_service_impl.h"
#include "videowall/stores/third_party_player/ezviz_player_store.h"
#include "videowall/stores/video_widget/video_widget_third_party_content_store.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace desktop::videowall {
namespace {

using test::FakeEzvizService;
using test::QtMessageCapture;
using StreamState = ezviz::Stream::State;

// The program's services with the other maker's component stood in for.
struct EzvizProgram {
  QTemporaryDir pictures;
  QObject application;
  ServiceContainer container;
  std::shared_ptr<SQLite::Database> database =
      std::make_shared<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  SettingsServiceImpl* settings = new SettingsServiceImpl(database, &application);
  FakeEzvizService* ezviz = new FakeEzvizService(&application);

  EzvizProgram() {
    auto* userSettings = new test::FakeUserSettingsService(&application);
    userSettings->setLocale(QStringLiteral("en_US"));
    container.registerService(userSettings);
    container.registerService(settings);
    container.registerService(new ScreenshotServiceImpl(settings, pictures.path(), &application));
    container.registerService(ezviz);
    container.registerService(new StoreContextServiceImpl(container, Application::kKordelApp, &application));
  }
};

EzvizStreamData cameraData() {
  EzvizStreamData data;
  data.authAddr = "https://auth.example.com";
  data.openAddr = "https://open.example.com";
  data.appId = "app";
  data.accessToken = "token";
  data.serial = "C123";
  data.channel = 2;
  data.level = 1;
  data.code = "code";
  return data;
}

class EzvizPlayerStoreImplTest : public ::testing::Test {
protected:
  EzvizPlayerStoreImplTest() {
    content->openEzviz(QStringLiteral("Yard"), cameraData());
    player = qobject_cast<EzvizPlayerStore*>(content->playerStore());
  }

  // Lets the states posted by the component's threads arrive.
  static void deliver() { QCoreApplication::processEvents(); }

  EzvizProgram program;
  std::shared_ptr<VideoWidgetThirdPartyContentStore> content = std::make_shared<VideoWidgetThirdPartyContentStore>(
      program.container.get<StoreContextService>()->getStoreContext());
  EzvizPlayerStore* player = nullptr;
};

TEST_F(EzvizPlayerStoreImplTest, WaitsForItsSurfaceAndThenPlaysTheCameraIntoIt) {
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->isNativeRendering());
  EXPECT_EQ(player->aspectRatio(), QSize(16, 9));
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(program.ezviz->requests.empty());

  player->setRenderTarget(42);
  ASSERT_EQ(program.ezviz->requests.size(), 1u);
  const FakeEzvizService::Request& request = program.ezviz->requests.front();
  EXPECT_EQ(request.authAddr, "https://auth.example.com");
  EXPECT_EQ(request.openAddr, "https://open.example.com");
  EXPECT_EQ(request.appId, "app");
  EXPECT_EQ(request.accessToken, "token");
  EXPECT_EQ(request.serial, "C123");
  EXPECT_EQ(request.channel, 2u);
  EXPECT_EQ(request.level, 1u);
  EXPECT_EQ(request.code, "code");
  EXPECT_EQ(request.renderTarget, 42u);
  ASSERT_NE(program.ezviz->current(), nullptr);
  EXPECT_EQ(program.ezviz->current()->plays, 1);
  EXPECT_TRUE(player->isPlaying());

  program.ezviz->current()->report(StreamState::kLoading);
  deliver();
  EXPECT_TRUE(player->isLoading());
  program.ezviz->current()->report(StreamState::kPlaying);
  deliver();
  EXPECT_FALSE(player->isLoading());
}

TEST_F(EzvizPlayerStoreImplTest, LosingTheSurfacePausesAndANewOnePlaysAgain) {
  ASSERT_NE(player, nullptr);
  player->setRenderTarget(42);
  player->setRenderTarget(0);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(program.ezviz->current(), nullptr);

  player->setRenderTarget(7);
  EXPECT_TRUE(player->isPlaying());
  ASSERT_EQ(program.ezviz->requests.size(), 2u);
  EXPECT_EQ(program.ezviz->requests.back().renderTarget, 7u);

  // A new surface while playing moves the drawing there.
  player->setRenderTarget(8);
  ASSERT_EQ(program.ezviz->requests.size(), 3u);
  EXPECT_EQ(program.ezviz->requests.back().renderTarget, 8u);
  player->setRenderTarget(8);
  EXPECT_EQ(program.ezviz->requests.size(), 3u);
}

TEST_F(EzvizPlayerStoreImplTest, IgnoresStatesOfAnEarlierAttempt) {
  ASSERT_NE(player, nullptr);
  player->setRenderTarget(42);
  auto first = program.ezviz->current();
  ASSERT_NE(first, nullptr);
  const auto earlier = first->everyCallback.front();
  player->setRenderTarget(43);
  ASSERT_EQ(program.ezviz->requests.size(), 2u);

  earlier(StreamState::kError);
  earlier(StreamState::kLoading);
  deliver();
  EXPECT_EQ(program.ezviz->requests.size(), 2u);
  EXPECT_FALSE(player->isLoading());
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(EzvizPlayerStoreImplTest, RestartsTwiceAndReportsTheThirdFailure) {
  ASSERT_NE(player, nullptr);
  QSignalSpy errors(player, &ThirdPartyPlayerStore::errorOccurred);
  player->setRenderTarget(42);
  program.ezviz->current()->report(StreamState::kError);
  deliver();
  program.ezviz->current()->report(StreamState::kStopped);
  deliver();
  EXPECT_EQ(program.ezviz->requests.size(), 3u);
  EXPECT_EQ(errors.count(), 0);

  program.ezviz->current()->report(StreamState::kError);
  deliver();
  EXPECT_EQ(errors.count(), 1);
  EXPECT_EQ(program.ezviz->requests.size(), 3u);
  EXPECT_TRUE(content->hasError());
}

TEST_F(EzvizPlayerStoreImplTest, APlayingStateResetsTheFailureCount) {
  ASSERT_NE(player, nullptr);
  QSignalSpy errors(player, &ThirdPartyPlayerStore::errorOccurred);
  player->setRenderTarget(42);
  for (int round = 0; round < 3; ++round) {
    program.ezviz->current()->report(StreamState::kError);
    deliver();
    program.ezviz->current()->report(StreamState::kError);
    deliver();
    program.ezviz->current()->report(StreamState::kPlaying);
    deliver();
  }
  EXPECT_EQ(errors.count(), 0);
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(EzvizPlayerStoreImplTest, ACameraTheComponentCannotPlayIsAnError) {
  ASSERT_NE(player, nullptr);
  QtMessageCapture capture;
  program.ezviz->canPlay = false;
  player->setRenderTarget(42);
  EXPECT_TRUE(content->hasError());
  EXPECT_TRUE(std::any_of(capture.messages().begin(), capture.messages().end(), [](const auto& m) {
    return m.type == QtWarningMsg && m.text == "Failed to start Ezviz stream for serial: C123";
  }));
}

TEST_F(EzvizPlayerStoreImplTest, TheComponentWritesTheScreenshotAndTheFolderIsRemembered) {
  ASSERT_NE(player, nullptr);
  QSignalSpy dialogs(player, &ThirdPartyPlayerStore::openScreenshotFileDialog);
  {
    QtMessageCapture capture;
    player->prepareScreenshot(QStringLiteral("Yard"));
    EXPECT_EQ(dialogs.count(), 0);
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages().front().text, "No Ezviz stream to take a screenshot of");
  }

  player->setRenderTarget(42);
  player->prepareScreenshot(QStringLiteral("Yard"));
  ASSERT_EQ(dialogs.count(), 1);
  const QFileInfo suggested(dialogs.front().front().toUrl().toLocalFile());
  EXPECT_EQ(suggested.absolutePath(), QDir(program.pictures.path()).absolutePath());
  EXPECT_TRUE(suggested.fileName().startsWith("Yard "));
  EXPECT_TRUE(suggested.fileName().endsWith(".jpg"));

  QTemporaryDir chosen;
  auto stream = program.ezviz->current();
  stream->saveSucceeds = false;
  const QString file = QDir(chosen.path()).filePath(QStringLiteral("yard.jpg"));
  QtMessageCapture capture;
  QSignalSpy failed(player, &ThirdPartyPlayerStore::screenshotFailed);
  player->saveScreenshot(QUrl::fromLocalFile(file));
  EXPECT_EQ(failed.count(), 1);
  ASSERT_EQ(stream->savedPaths.size(), 1u);
  EXPECT_EQ(stream->savedPaths.front(), QDir::toNativeSeparators(file).toStdString());
  EXPECT_TRUE(std::any_of(capture.messages().begin(), capture.messages().end(), [&](const auto& m) {
    return m.type == QtWarningMsg && m.text == "Failed to save Ezviz screenshot to " + QDir::toNativeSeparators(file);
  }));
  EXPECT_EQ(program.settings->persistedSettings()->ui().screenshot_save_path(),
            QDir(chosen.path()).absolutePath().toStdString());

  // Only files on this machine are written.
  player->saveScreenshot(QUrl(QStringLiteral("http://example.com/yard.jpg")));
  player->saveScreenshot(QUrl());
  player->saveScreenshot(QUrl::fromLocalFile(QStringLiteral("yard.jpg")));
  EXPECT_EQ(stream->savedPaths.size(), 1u);
}

TEST_F(EzvizPlayerStoreImplTest, AStateReportedAfterThePlayerIsGoneReachesNothing) {
  ASSERT_NE(player, nullptr);
  player->setRenderTarget(42);
  const auto callback = program.ezviz->current()->everyCallback.front();
  content.reset();
  callback(StreamState::kError);
  deliver();
  SUCCEED();
}

}  // namespace
}  // namespace desktop::videowall
