#pragma once

#include "settings_service.h"

#include <memory>
#include <string>

class QTimer;

namespace SQLite {
class Database;
}

namespace desktop::videowall {

// Keeps the persisted settings as one gzip-compressed protobuf row of the settings database's
// settings_service table, and converts once the tables in which older versions kept them.
class SettingsServiceImpl : public SettingsService {
  Q_OBJECT

public:
  // How long every connection to the settings database waits for another's lock (a previous instance
  // still saving, a backup tool) before its statement fails.
  static constexpr int kDatabaseBusyTimeoutMs = 5000;

  // Touches neither the database nor the configuration.
  SettingsServiceImpl(std::shared_ptr<SQLite::Database> db, QObject* parent);
  ~SettingsServiceImpl() override;

  // Reads settings_service.save_timeout_seconds (a missing or non-integer key throws before the
  // database is touched), starts the periodic save when it is positive, loads the stored settings and
  // converts the legacy tables. Database and parse failures are logged; start-up goes on, and after a
  // failed load without saving.
  void init(const boost::property_tree::ptree& configuration) override;
  // A last save.
  void shutdown() override;

  orvo::desktop::videowall::v1::settings::PersistedSettings* persistedSettings() override;
  const orvo::desktop::videowall::v1::settings::PersistedSettings* persistedSettings() const override;
  void save() override;

  bool tableExists(const std::string& name) const;
  // The one-time conversion of the legacy tables; they are dropped in the transaction that stores
  // the converted settings.
  void migrate();

private:
  void load();
  // Copies an unreadable stored row to an id of its own.
  void keepUnreadable(const std::string& bytes);
  // True when the stored copy equals the live message afterwards (written now or already equal).
  bool store();

  std::shared_ptr<SQLite::Database> _db;
  std::unique_ptr<orvo::desktop::videowall::v1::settings::PersistedSettings> _savedSettings;
  std::unique_ptr<orvo::desktop::videowall::v1::settings::PersistedSettings> _settings;
  QTimer* _saveTimer;
  // The stored row could not be loaded (unreadable, and no copy of it could be made, or the database
  // failed): nothing is written over it this session.
  bool _keepStoredRow = false;
};

}  // namespace desktop::videowall
