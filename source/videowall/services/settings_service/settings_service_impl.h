#pragma once

#include "settings_service.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QTimer;

namespace SQLite {
class Database;
}

namespace orvo::desktop::videowall::v1::settings {
class PersistedUI_ArchivePosition;
}

namespace desktop::videowall {

// Keeps the persisted settings as one gzip-compressed protobuf row of the settings database's
// settings_service table, and converts once the tables in which older versions kept them. Several
// instances may share the file: each save writes only what this instance changed over the stored row.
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
  // converts the legacy tables. Database and parse failures are logged; start-up goes on, after a failed
  // load without the stored settings (each save still reads and keeps them).
  void init(const boost::property_tree::ptree& configuration) override;
  // A last save. What it cannot store is kept beside a plain database file, readable by the user alone,
  // and taken in at the next start; else it is said to be lost.
  void shutdown() override;

  orvo::desktop::videowall::v1::settings::PersistedSettings* persistedSettings() override;
  const orvo::desktop::videowall::v1::settings::PersistedSettings* persistedSettings() const override;
  void save() override;
  Trouble trouble() const override;

  bool tableExists(const std::string& name) const;
  // The one-time conversion of the legacy tables; they are dropped in the transaction that stores
  // the converted settings.
  void migrate();

private:
  // Part: damaged, what was read of it is in the settings.
  enum class StoredRow : std::uint8_t { Absent, Read, Part, Unreadable };

  void load();
  // The stored row parsed into an empty settings message. One that cannot be read in full is kept under
  // an id of its own first. Creates the table when it is missing.
  StoredRow readStoredRow(orvo::desktop::videowall::v1::settings::PersistedSettings& settings);
  // What this instance last read or wrote of the row, as read: with the archive position the load
  // cleared (scratch holds that copy).
  const orvo::desktop::videowall::v1::settings::PersistedSettings& readBase(
      orvo::desktop::videowall::v1::settings::PersistedSettings& scratch) const;
  // The database's file; empty for a database in memory.
  QString databasePath() const;
  // The file beside it that keeps what the last save of a session could not store; empty for a database
  // in memory.
  QString keptPath() const;
  // A kept file's two messages: what its session had read of the row, and its live message.
  static bool parseKept(const QByteArray& bytes, orvo::desktop::videowall::v1::settings::PersistedSettings& before,
                        orvo::desktop::videowall::v1::settings::PersistedSettings& kept);
  // Keeps what this instance last read of the row and the live message in that file, with the changes
  // of settings another instance kept there before.
  void keepUnsaved();
  // Takes into the live message what a session before kept in that file, over the row just loaded.
  void takeInKept(StoredRow row);
  // Removes the kept file taken in, unless it changed since.
  void removeKept();
  // Copies an unreadable stored row to an id of its own.
  void keepUnreadable(const std::string& bytes);
  // Changes with every commit of another connection to the file, never with this connection's own.
  std::int64_t dataVersion() const;
  // Reads the stored row and takes into the live message what another instance changed in it since
  // this one last read or wrote it; the row read becomes the stored copy.
  void takeInStoredRow();
  // True when the stored copy equals the live message afterwards (written now, already equal, or equal
  // once another instance's stored changes were taken in).
  bool store();
  void setTrouble(Trouble trouble);

  std::shared_ptr<SQLite::Database> _db;
  std::unique_ptr<orvo::desktop::videowall::v1::settings::PersistedSettings> _savedSettings;
  // Whether _savedSettings is the whole stored row as this instance last read or wrote it: false after a
  // load that could not read it, until a save reads or writes it.
  bool _knewRow = false;
  // The archive position the load read and cleared in the live message, until a save reads the row
  // again: what was read, and so the base of that save's merge, holds it.
  std::unique_ptr<orvo::desktop::videowall::v1::settings::PersistedUI_ArchivePosition> _clearedArchivePosition;
  // The file's data version when this instance last read the row.
  std::int64_t _dataVersion = 0;
  // The kept file as the load took it in; it goes once a save stored what it held.
  std::optional<QByteArray> _keptTakenIn;
  // Whether a save took in another instance's changes since storedChangesTakenIn was last emitted.
  bool _takenIn = false;
  std::unique_ptr<orvo::desktop::videowall::v1::settings::PersistedSettings> _settings;
  QTimer* _saveTimer;
  Trouble _trouble = Trouble::None;
};

}  // namespace desktop::videowall
