#include "videowall/services/cloud_archive_storage_service/cloud_archive_storage_service.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <spdlog/spdlog.h>

#include <exception>

namespace desktop::videowall {

namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS cloud_archive_fragments_data (id INTEGER, type TEXT NOT NULL, video_edge_id TEXT "
    "NOT NULL,channel_id TEXT NOT NULL,start_time INTEGER NOT NULL,data BLOB,PRIMARY KEY (id, type, video_edge_id, "
    "channel_id))";
constexpr const char* kInsert = "INSERT OR REPLACE INTO cloud_archive_fragments_data VALUES(?, ?, ?, ?, ?, ?)";
constexpr const char* kSelect =
    "SELECT data FROM cloud_archive_fragments_data WHERE id=? AND type=? AND video_edge_id=? AND channel_id=?";
constexpr const char* kCleanUp =
    "DELETE FROM cloud_archive_fragments_data WHERE start_time < (unixepoch() - 604800)";

void bindKey(SQLite::Statement& statement, std::uint64_t id, const QString& type, const QString& videoEdgeId,
             const QString& channelId) {
  // Ids above the signed range keep their bits and so still find their row.
  statement.bind(1, static_cast<std::int64_t>(id));
  statement.bind(2, type.toStdString());
  statement.bind(3, videoEdgeId.toStdString());
  statement.bind(4, channelId.toStdString());
}

// Resets the statement whichever way the call leaves.
struct ResetOnExit {
  SQLite::Statement& statement;
  ~ResetOnExit() {
    try {
      statement.reset();
      statement.clearBindings();
    } catch (const std::exception& error) {
      spdlog::critical("{}", error.what());
    }
  }
};

}  // namespace

CloudArchiveStorageService::CloudArchiveStorageService(std::shared_ptr<SQLite::Database> database, QObject* parent)
    : ICloudArchiveStorageService(parent) {
  if (!initDB(std::move(database))) {
    spdlog::critical("Failed to initialize CloudArchiveStorageService database");
  }
}

// The statements go before the database handle they were prepared on.
CloudArchiveStorageService::~CloudArchiveStorageService() {
  _insert.reset();
  _select.reset();
}

bool CloudArchiveStorageService::initDB(std::shared_ptr<SQLite::Database> database) {
  if (!database) {
    return false;
  }
  _database = std::move(database);
  try {
    _database->exec(kCreate);
    _insert = std::make_unique<SQLite::Statement>(*_database, kInsert);
    _select = std::make_unique<SQLite::Statement>(*_database, kSelect);
    _database->exec(kCleanUp);
  } catch (const std::exception& error) {
    spdlog::critical("{}", error.what());
    return false;
  }
  return true;
}

void CloudArchiveStorageService::saveFragment(std::uint64_t id, QString type, QString videoEdgeId,
                                              QString channelId, std::chrono::seconds startTime, QByteArray data) {
  if (!_database || !_insert) {
    return;
  }
  ResetOnExit reset{*_insert};
  try {
    bindKey(*_insert, id, type, videoEdgeId, channelId);
    _insert->bind(5, static_cast<std::int64_t>(startTime.count()));
    // Bound without a copy: the array outlives the statement's execution.
    _insert->bindNoCopy(6, static_cast<const void*>(data.constData()), static_cast<int>(data.size()));
    _insert->exec();
  } catch (const std::exception& error) {
    spdlog::critical("{}", error.what());
  }
}

QByteArray CloudArchiveStorageService::loadFragment(std::uint64_t id, QString type, QString videoEdgeId,
                                                    QString channelId) {
  if (!_database || !_select) {
    return {};
  }
  ResetOnExit reset{*_select};
  try {
    bindKey(*_select, id, type, videoEdgeId, channelId);
    if (_select->executeStep()) {
      const SQLite::Column column = _select->getColumn(0);
      return QByteArray(static_cast<const char*>(column.getBlob()), column.getBytes());
    }
  } catch (const std::exception& error) {
    spdlog::critical("{}", error.what());
  }
  return {};
}

}  // namespace desktop::videowall
