/*
 * Runs the whole Application on a temporary cache folder and checks its settings file from
 * outside, through separate SQLite connections. Each test sets VIDEOWALL_CACHE_PATH before
 * constructing the Application. The variable belongs to the whole process, so these tests cannot
 * share one process in parallel.
 */
#include "videowall/application/application.h"
#include "videowall/services/settings_service/settings_service.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

namespace desktop::videowall::test {
namespace {

// Kept at namespace scope to outlive each Application: Qt's application classes refer to argc and
// argv instead of copying them.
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
    // No save is called: the write is left to the Application's destruction at the closing brace,
    // so the file is inspected only after that.
    settings->persistedSettings()->mutable_ui()->set_screenshot_save_path("/from/the/program");
    EXPECT_TRUE(app.database()->tableExists("settings_service"));
  }
  qunsetenv("VIDEOWALL_CACHE_PATH");

  SQLite::Database file(cache.filePath("videowall_settings.db3").toStdString());
  SQLite::Statement query(file, "SELECT count(*) FROM settings_service WHERE id = ?");
  query.bind(1, "persisted_settings");
  ASSERT_TRUE(query.executeStep());
  // The count query yields a row even for an empty table, so this value is the real check: 0 would
  // mean the change was not stored.
  EXPECT_EQ(query.getColumn(0).getInt(), 1);
}

// Another connection holding an exclusive lock for the first second of the start (the previous
// instance still saving) is waited for: the program starts with the stored settings.
TEST(SettingsServiceApplicationTest, TheProgramWaitsForALockHeldAtItsStart) {
  QTemporaryDir cache;
  ASSERT_TRUE(cache.isValid());
  const std::string path = cache.filePath("videowall_settings.db3").toStdString();
  {
    orvo::desktop::videowall::v1::settings::PersistedSettings stored;
    // Stored uncompressed; the service loads plain protobuf as well as gzip.
    stored.mutable_ui()->set_screenshot_save_path("/stored/before");
    const std::string bytes = stored.SerializeAsString();
    SQLite::Database file(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    file.exec("CREATE TABLE settings_service (id TEXT, data BLOB, PRIMARY KEY (id))");
    SQLite::Statement insert(file, "INSERT INTO settings_service (id, data) VALUES ('persisted_settings', ?)");
    insert.bind(1, bytes.data(), static_cast<int>(bytes.size()));
    insert.exec();
  }
  std::promise<void> locked;
  std::thread holder([&] {
    SQLite::Database other(path, SQLite::OPEN_READWRITE);
    // In rollback-journal mode an exclusive lock shuts out readers too, so even loading has to
    // wait.
    other.exec("BEGIN EXCLUSIVE");
    locked.set_value();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    other.exec("COMMIT");
  });
  // Without this wait the program could read the row before the lock is taken.
  locked.get_future().wait();
  qputenv("VIDEOWALL_CACHE_PATH", cache.path().toUtf8());
  {
    Application app(argc, argv, Application::kKordelApp);
    app.init();
    auto* settings = app.serviceContainer().get<SettingsService>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->persistedSettings()->ui().screenshot_save_path(), "/stored/before");
  }
  qunsetenv("VIDEOWALL_CACHE_PATH");
  holder.join();
}

}  // namespace
}  // namespace desktop::videowall::test
