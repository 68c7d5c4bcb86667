#pragma once

#include "videowall/services/channel_preview_service/channel_preview_database.h"

#include <memory>

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

namespace desktop::videowall {

// The table "channel_preview_service" of the shared settings database; main thread only.
class ChannelPreviewDatabaseImpl : public ChannelPreviewDatabase {
public:
  explicit ChannelPreviewDatabaseImpl(std::shared_ptr<SQLite::Database> database);

  void initPreviewsTable() override;
  void removePreviewsUntil(unsigned long long seconds) override;
  void savePreview(const SubscriptionKey& key, const Preview& preview) override;
  std::optional<Preview> loadPreview(const SubscriptionKey& key) override;
  std::optional<Preview> loadPreviewNewerThan(const SubscriptionKey& key, long long seconds) override;

private:
  // Steps a prepared SELECT of (timestamp, data) whose key is bound.
  static std::optional<Preview> readPreview(SQLite::Statement& query, const SubscriptionKey& key);

  std::shared_ptr<SQLite::Database> m_database;
};

}  // namespace desktop::videowall
