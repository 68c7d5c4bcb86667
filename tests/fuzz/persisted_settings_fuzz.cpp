// The persisted-settings row as read back from the settings database: the settings service loads it
// (gzip, then protobuf, or protobuf alone) from a database in memory that holds the input as its row.

#include <QCoreApplication>
#include <QLoggingCategory>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <boost/property_tree/ptree.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"
#include "videowall/services/settings_service/settings_service_impl.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  new QCoreApplication(*argc, *argv);
  // Every unreadable row is logged; millions of them would only slow the run down.
  QLoggingCategory::setFilterRules(QStringLiteral("settings_service=false"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto db = std::make_shared<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  db->exec("CREATE TABLE settings_service (id TEXT, data BLOB, PRIMARY KEY (id))");
  SQLite::Statement insert(*db, "INSERT INTO settings_service (id, data) VALUES ('persisted_settings', ?)");
  insert.bind(1, data, static_cast<int>(size));
  insert.exec();

  boost::property_tree::ptree configuration;
  configuration.put("settings_service.save_timeout_seconds", 0);
  desktop::videowall::SettingsServiceImpl service(db, nullptr);
  service.init(configuration);
  // What was read is written back on the first change.
  (void)service.persistedSettings()->ByteSizeLong();
  service.shutdown();
  return 0;
}
