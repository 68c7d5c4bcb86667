#include "videowall/application/application.h"
#include "videowall/services/settings_service/settings_service.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <string>

namespace desktop::videowall::test {
namespace {

int argc = 1;
char programName[] = "settings_service_application_test";
char* argv[] = {programName, nullptr};

// The program's own start-up creates the service on the settings database of the cache folder, and
// its shutdown stores what changed.
TEST(SettingsServiceApplicationTest, TheProgramKeepsItsSettingsInTheCacheFolder) {
  QTemporaryDir cache;
  ASSERT_TRUE(cache.isValid());
  qputenv("VIDEOWALL_CACHE_PATH", cache.path().toUtf8());
  {
    Application app(argc, argv, Application::kKordelApp);
    app.init();
    auto* settings = app.serviceContainer().get<SettingsService>();
    ASSERT_NE(settings, nullptr);
    settings->persistedSettings()->mutable_ui()->set_screenshot_save_path("/from/the/program");
    EXPECT_TRUE(app.database()->tableExists("settings_service"));
  }
  qunsetenv("VIDEOWALL_CACHE_PATH");

  SQLite::Database file(cache.filePath("videowall_settings.db3").toStdString());
  SQLite::Statement query(file, "SELECT count(*) FROM settings_service WHERE id = ?");
  query.bind(1, "persisted_settings");
  ASSERT_TRUE(query.executeStep());
  EXPECT_EQ(query.getColumn(0).getInt(), 1);
}

}  // namespace
}  // namespace desktop::videowall::test
