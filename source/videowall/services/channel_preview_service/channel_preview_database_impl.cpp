/*
 * Stores one preview per channel in an SQLite table whose primary key is the three ids of the
 * channel. Each public method catches exceptions and logs them, so callers see a missing result
 * instead of a throw. Both loading methods prepare their own SELECT, bind the key and share one
 * reader for the row. The table must be created before the other methods can succeed.
 */
#include "videowall/services/channel_preview_service/channel_preview_database_impl.h"

#include "videowall/services/channel_preview_service/channel_preview_logging.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <exception>
#include <string>

namespace desktop::videowall {

namespace {

// Joined as literals: GCC 14 at -O2 takes a std::string joined at run time for an out-of-bounds copy.
#define MOSAIQ_SELECT_PREVIEW \
  "SELECT timestamp,data FROM channel_preview_service WHERE space_id = ? AND video_edge_id = ? AND channel_id = ?"
constexpr const char* kSelect = MOSAIQ_SELECT_PREVIEW;
// Strictly greater: with a limit of 1000, a preview of second 1000 is passed over and one of 1001
// is found.
constexpr const char* kSelectNewerThan = MOSAIQ_SELECT_PREVIEW " AND timestamp > ?";
#undef MOSAIQ_SELECT_PREVIEW

// Fills placeholders 1 to 3, which both SELECTs and the INSERT keep for the key in this order;
// further values start at 4.
void bindKey(SQLite::Statement& query, const SubscriptionKey& key) {
  query.bind(1, key.spaceId.toStdString());
  query.bind(2, key.videoEdgeId.toStdString());
  query.bind(3, key.channelId.toStdString());
}

}  // namespace

ChannelPreviewDatabaseImpl::ChannelPreviewDatabaseImpl(std::shared_ptr<SQLite::Database> database)
    : m_database(std::move(database)) {}

void ChannelPreviewDatabaseImpl::initPreviewsTable() {
  try {
    // The primary key is what lets INSERT OR REPLACE in savePreview overwrite the channel's old
    // row instead of adding another.
    m_database->exec(
        "CREATE TABLE IF NOT EXISTS channel_preview_service (space_id TEXT, video_edge_id TEXT, channel_id TEXT, "
        "timestamp NUMBER, data BLOB, PRIMARY KEY (space_id, video_edge_id, channel_id))");
  } catch (const std::exception& error) {
    qCCritical(channel_preview_service) << "Failed to create table:" << error.what();
  }
}

void ChannelPreviewDatabaseImpl::removePreviewsUntil(unsigned long long seconds) {
  qCDebug(channel_preview_service) << "Removing old channel previews until" << seconds;
  // The limit itself survives: for 700, a row stamped 699 goes and one stamped 700 stays.
  try {
    // A number written in decimal; nothing from outside reaches the statement's text.
    m_database->exec("DELETE FROM channel_preview_service WHERE timestamp < " + std::to_string(seconds));
  } catch (const std::exception& error) {
    qCCritical(channel_preview_service) << "Failed to delete old channel previews:" << error.what();
  }
}

void ChannelPreviewDatabaseImpl::savePreview(const SubscriptionKey& key, const Preview& preview) {
  try {
    SQLite::Statement query(*m_database, "INSERT OR REPLACE INTO channel_preview_service VALUES(?, ?, ?, ?, ?)");
    bindKey(query, key);
    // Whole seconds only: the nanoseconds are dropped, so a preview of 12.7 s comes back as 12 s.
    query.bind(4, static_cast<int64_t>(preview.timestamp.seconds()));
    std::string data;
    if (!preview.thumbnail.SerializeToString(&data)) {
      qCCritical(channel_preview_service) << "Failed to serialize preview to string for saving";
      // The statement has not run yet, so the channel's earlier row stays in place.
      return;
    }
    // Bound with its length, because the serialized bytes may contain zeros.
    query.bind(5, data.data(), static_cast<int>(data.size()));
    query.exec();
    qCDebug(channel_preview_service) << "Preview saved for" << key;
  } catch (const std::exception& error) {
    qCCritical(channel_preview_service) << "exception" << error.what();
  }
}

std::optional<ChannelPreviewDatabase::Preview> ChannelPreviewDatabaseImpl::loadPreview(const SubscriptionKey& key) {
  try {
    SQLite::Statement query(*m_database, kSelect);
    bindKey(query, key);
    return readPreview(query, key);
  } catch (const std::exception& error) {
    qCCritical(channel_preview_service) << "exception" << error.what();
    return std::nullopt;
  }
}

std::optional<ChannelPreviewDatabase::Preview> ChannelPreviewDatabaseImpl::loadPreviewNewerThan(
    const SubscriptionKey& key, long long seconds) {
  try {
    SQLite::Statement query(*m_database, kSelectNewerThan);
    bindKey(query, key);
    query.bind(4, static_cast<int64_t>(seconds));
    return readPreview(query, key);
  } catch (const std::exception& error) {
    qCCritical(channel_preview_service) << "exception" << error.what();
    return std::nullopt;
  }
}

std::optional<ChannelPreviewDatabase::Preview> ChannelPreviewDatabaseImpl::readPreview(SQLite::Statement& query,
                                                                                     const SubscriptionKey& key) {
  // The full key matches one row at most, so a single step is enough. No row is an ordinary result
  // and is not logged; SQLite exceptions pass to the caller's catch.
  if (!query.executeStep()) {
    return std::nullopt;
  }
  // Only the time and the encoded thumbnail are restored. The decoded picture stays unset, and
  // whoever needs it decodes it.
  Preview preview;
  preview.timestamp.set_seconds(query.getColumn(0).getInt64());
  const SQLite::Column data = query.getColumn(1);
  // The blob pointer belongs to the statement, so the bytes are parsed here, before the statement
  // is stepped again or destroyed.
  if (!preview.thumbnail.ParseFromArray(data.getBlob(), data.getBytes())) {
    qCCritical(channel_preview_service) << "thumbnail parse failed for" << key;
    return std::nullopt;
  }
  qCDebug(channel_preview_service) << "thumbnail loaded from storage" << key;
  return preview;
}

}  // namespace desktop::videowall
