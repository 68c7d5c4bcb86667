/*
 * Runs the real application start-up over an empty cache folder and asks its container for the
 * screenshot, settings and RTSP services. The settings message is then changed in place, and the
 * next suggestion must already follow it.
 */
#include "videowall/application/application.h"
#include "videowall/services/rtsp_service/rtsp_service.h"
#include "videowall/services/screenshot_service/screenshot_service.h"
#include "videowall/services/settings_service/settings_service.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace desktop::videowall::test {
namespace {

// At namespace scope, so that the count and the strings outlive the application built from them.
int screenshotArgc = 1;
char screenshotProgramName[] = "screenshot_service_application_test";
char* screenshotArgv[] = {screenshotProgramName, nullptr};

QString suggestedFolder(ScreenshotService& service) {
  const QUrl url = service.path(QStringLiteral("Cam"), QLocale::c(), QDateTime::currentDateTime(), QStringLiteral("png"));
  return QFileInfo(url.toLocalFile()).absolutePath();
}

// The program's start-up creates the screenshot service over its persisted settings, with the user's
// pictures folder as the first suggestion, and the RTSP service.
TEST(ScreenshotServiceApplicationTest, TheProgramSuggestsPicturesThenTheFolderInItsSettings) {
  QTemporaryDir cache;
  QTemporaryDir chosen;
  ASSERT_TRUE(cache.isValid() && chosen.isValid());
  // Set before the application is built, so that it is in place whenever start-up reads it.
  qputenv("VIDEOWALL_CACHE_PATH", cache.path().toUtf8());
  {
    // The inner block ends the application before the variable is unset and the temporary folders
    // are removed.
    Application app(screenshotArgc, screenshotArgv, Application::kKordelApp);
    app.init();
    auto* screenshots = app.serviceContainer().get<ScreenshotService>();
    auto* settings = app.serviceContainer().get<SettingsService>();
    ASSERT_NE(screenshots, nullptr);
    ASSERT_NE(settings, nullptr);
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Checked only where the folder exists; a missing one may lead to another suggestion.
    if (QDir(pictures).exists()) {
      EXPECT_EQ(suggestedFolder(*screenshots), QDir(pictures).absolutePath());
    }
    settings->persistedSettings()->mutable_ui()->set_screenshot_save_path(chosen.path().toStdString());
    EXPECT_EQ(suggestedFolder(*screenshots), QDir(chosen.path()).absolutePath());

    auto* rtsp = app.serviceContainer().get<RtspService>();
    ASSERT_NE(rtsp, nullptr);
    // Null for an http address: a refusal needs no camera to test.
    EXPECT_EQ(rtsp->createStream("http://example.com/camera"), nullptr);
  }
  qunsetenv("VIDEOWALL_CACHE_PATH");
}

}  // namespace
}  // namespace desktop::videowall::test
