#pragma once

#include "videowall/services/cloud_archive_storage_service/i_cloud_archive_storage_service.h"

#include <memory>

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace desktop::videowall {

// The fragment cache in the application database. Database errors stay inside: they are logged and
// turn into nothing saved or nothing found, so callers download instead. Fragments older than a week
// are removed when the service starts.
// Without a meta-object of its own: it is known by its interface.
class CloudArchiveStorageService : public ICloudArchiveStorageService {
public:
  CloudArchiveStorageService(std::shared_ptr<SQLite::Database> database, QObject* parent);
  ~CloudArchiveStorageService() override;

  void saveFragment(std::uint64_t id, QString type, QString videoEdgeId, QString channelId,
                    std::chrono::seconds startTime, QByteArray data) override;
  QByteArray loadFragment(std::uint64_t id, QString type, QString videoEdgeId, QString channelId) override;

private:
  bool initDB(std::shared_ptr<SQLite::Database> database);

  std::shared_ptr<SQLite::Database> _database;
  std::unique_ptr<SQLite::Statement> _insert;
  std::unique_ptr<SQLite::Statement> _select;
};

}  // namespace desktop::videowall
