#include "cellarix_impl.h"

#include "cellarix/cellarix.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

#include <QFile>
#include <QMutexLocker>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

// SQLCipher declares its keying entry point only for codec builds.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <exception>
#include <string>

namespace {

std::string utf8(const QString& text)
{
  return text.toStdString();
}

int bytesSize(const QByteArray& bytes)
{
  return static_cast<int>(bytes.size());
}

QByteArray blobOf(const SQLite::Column& column)
{
  const void* blob = column.getBlob();
  const int size = column.getBytes();
  if (blob == nullptr || size <= 0)
    return {};
  return QByteArray(static_cast<const char*>(blob), size);
}

// Another connection to the file (a second process of the desktop application, a support tool) may
// hold it locked for a while: each statement waits this long for it before it gives up.
constexpr int kBusyTimeoutMs = 5000;

bool isBusy(const std::exception& e)
{
  const auto* failure = dynamic_cast<const SQLite::Exception*>(&e);
  const int code = failure ? failure->getErrorCode() & 0xff : SQLITE_OK;
  return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

} // namespace

CellarixImpl::CellarixImpl(int previewsLimit_, uint8_t gifsLimit_)
    : previewsLimit(previewsLimit_), gifsLimit(gifsLimit_)
{
}

CellarixImpl::~CellarixImpl()
{
  Logger::debug(createLogMessage(Q_FUNC_INFO, "Destructor called"), getLoggerName());
  close();
}

void CellarixImpl::open(const QString& path, const QString& key)
{
  QMutexLocker lock(&mutex);
  Opening opened = tryToOpen(path, key);
  if (opened == Opening::Failed) {
    Logger::warning(createLogMessage(Q_FUNC_INFO, "Database is not correctly opened. Try to remove"),
                    getLoggerName());
    deleteDatabase(path);
    opened = tryToOpen(path, key);
  }
  if (opened == Opening::Opened) {
    Logger::info(createLogMessage(Q_FUNC_INFO, "Database is successfully opened"), getLoggerName());
    setup();
  } else if (opened == Opening::Busy) {
    // Locked is not damaged: the connection is kept, and each later statement waits for the lock again.
    Logger::warning(createLogMessage(Q_FUNC_INFO, "Database is locked by another connection. Kept as it is"),
                    getLoggerName());
    setup();
  } else {
    Logger::warning(createLogMessage(Q_FUNC_INFO,
                                     "Database is not correctly opened. Run without persistent storage. Please "
                                     "provide database by the path: ",
                                     path, " for support analysis and remove it locally"),
                    getLoggerName());
  }
}

CellarixImpl::Opening CellarixImpl::tryToOpen(const QString& path, const QString& key)
{
  try {
    const QByteArray file = path.toUtf8();
    auto next = std::make_unique<SQLite::Database>(file.constData(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE,
                                                   kBusyTimeoutMs, nullptr);
    database = std::move(next);
  } catch (const std::exception& e) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Error opening database: ", e.what()), getLoggerName());
    return Opening::Failed;
  }
  return applyKey(key);
}

CellarixImpl::Opening CellarixImpl::applyKey(const QString& key)
{
  if (!key.isEmpty()) {
    try {
      // The key goes to SQLCipher as bytes through its keying call, never as SQL text.
      const QByteArray secret = key.toUtf8();
      if (sqlite3_key(database->getHandle(), secret.constData(), bytesSize(secret)) != SQLITE_OK)
        throw SQLite::Exception(database->getHandle());
      database->exec("PRAGMA kdf_iter = 30000;");
    } catch (const std::exception& e) {
      Logger::critical(createLogMessage(Q_FUNC_INFO, "Error setting key on the database: ", e.what()),
                       getLoggerName());
    }
  }
  return isOpened();
}

CellarixImpl::Opening CellarixImpl::isOpened()
{
  try {
    SQLite::Statement check(*database, "PRAGMA quick_check;");
    return check.executeStep() ? Opening::Opened : Opening::Failed;
  } catch (const std::exception& e) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Error checking database status: ", e.what()), getLoggerName());
    return isBusy(e) ? Opening::Busy : Opening::Failed;
  }
}

void CellarixImpl::deleteDatabase(const QString& path)
{
  database.reset();
  QFile file(path);
  if (!file.exists()) {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Database file doesn't exist. Nothing to delete"), getLoggerName());
    return;
  }
  if (!file.remove())
    Logger::warning(createLogMessage(Q_FUNC_INFO, "Can't remove database file: ", file.errorString()),
                    getLoggerName());
}

void CellarixImpl::setup()
{
  try {
    database->exec("CREATE TABLE IF NOT EXISTS Previews (edge_id TEXT NOT NULL, channel_id TEXT NOT NULL, url TEXT, "
                   "image BLOB, timestamp INTEGER, PRIMARY KEY (edge_id, channel_id))");
    database->exec("CREATE TABLE IF NOT EXISTS Gifs (notification_id TEXT NOT NULL, channel_id TEXT NOT NULL, "
                   "image BLOB, width INTEGER, height INTEGER, frames INTEGER DEFAULT 0, "
                   "PRIMARY KEY (notification_id, channel_id))");
    ensureFramesColumnExists();
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Database successfully setup"), getLoggerName());
  } catch (const std::exception& e) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Failed to create table Previews: ", e.what()), getLoggerName());
  }
}

void CellarixImpl::ensureFramesColumnExists()
{
  try {
    SQLite::Statement query(*database, "SELECT COUNT(*) FROM pragma_table_info('Gifs') WHERE name = 'frames'");
    query.executeStep();
    if (query.getColumn(0).getInt() == 0) {
      database->exec("ALTER TABLE Gifs ADD COLUMN frames INTEGER DEFAULT 0");
      Logger::debug(createLogMessage(Q_FUNC_INFO, "Added 'frames' column to Gifs table"), getLoggerName());
    }
  } catch (const std::exception& e) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Error while ensuring frames column: ", e.what()),
                     getLoggerName());
  }
}

void CellarixImpl::storePreview(const QString& edgeId, const QString& guid, const QString& url,
                                const QByteArray& rawData, int64_t timestamp)
{
  QMutexLocker lock(&mutex);
  if (!database) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Database is not opened. Can't store preview"), getLoggerName());
    return;
  }
  if (rawData.isEmpty()) {
    Logger::warning(createLogMessage(Q_FUNC_INFO, "Can't store preview with empty data. EdgeId: ", edgeId,
                                     " ChannelId: ", guid),
                    getLoggerName());
    return;
  }
  try {
    SQLite::Statement exists(*database, "SELECT 1 FROM Previews WHERE edge_id = ? AND channel_id = ?");
    exists.bind(1, utf8(edgeId));
    exists.bind(2, utf8(guid));
    const bool found = exists.executeStep();
    SQLite::Statement write(*database,
                            found ? "UPDATE Previews SET url = ?, image = ?, timestamp = ? WHERE edge_id = ? AND "
                                    "channel_id = ?"
                                  : "INSERT INTO Previews (url, image, timestamp, edge_id, channel_id) VALUES (?, ?, "
                                    "?, ?, ?)");
    write.bind(1, utf8(url));
    write.bind(2, rawData.constData(), bytesSize(rawData));
    write.bind(3, static_cast<int64_t>(timestamp));
    write.bind(4, utf8(edgeId));
    write.bind(5, utf8(guid));
    write.exec();
  } catch (const std::exception& e) {
    Logger::warning(createLogMessage(Q_FUNC_INFO, "Failed to execute insert/update query: ", e.what()),
                    getLoggerName());
    return;
  }
  checkEntriesLimit(previewsLimit);
}

void CellarixImpl::checkEntriesLimit(int limit)
{
  try {
    SQLite::Statement count(*database, "SELECT COUNT(edge_id) FROM Previews");
    if (!count.executeStep())
      return;
    const int excess = count.getColumn(0).getInt() - limit;
    if (excess <= 0)
      return;
    const int n = static_cast<int>(static_cast<double>(excess) * 0.8);
    SQLite::Statement remove(
        *database, "DELETE FROM Previews WHERE rowid IN (SELECT rowid FROM Previews ORDER BY timestamp ASC LIMIT ?)");
    remove.bind(1, n);
    remove.exec();
    Logger::debug(createLogMessage(Q_FUNC_INFO, n, " entries deleted to maintain the limit."), getLoggerName());
  } catch (const std::exception& e) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Error checking entries limit: ", e.what()), getLoggerName());
  }
}

QVariant CellarixImpl::getPreview(const QString& edgeId, const QString& guid)
{
  QMutexLocker lock(&mutex);
  if (!database) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Database is not opened. Can't get preview"), getLoggerName());
    return {};
  }
  // Without both ids no row is this camera's; another camera's preview is never handed out.
  if (edgeId.isEmpty() || guid.isEmpty())
    return {};
  try {
    SQLite::Statement query(*database,
                            "SELECT url, image, timestamp FROM Previews WHERE edge_id = ? AND channel_id = ? LIMIT 1");
    query.bind(1, utf8(edgeId));
    query.bind(2, utf8(guid));
    if (!query.executeStep())
      return {};
    PreviewEntry entry;
    entry.url = QString::fromUtf8(query.getColumn(0).getString());
    entry.image = blobOf(query.getColumn(1));
    entry.timestamp = query.getColumn(2).getInt64();
    return QVariant::fromValue(entry);
  } catch (const std::exception& e) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Error getting preview: ", e.what()), getLoggerName());
    return {};
  }
}

void CellarixImpl::storeGif(const QString& guid, const QString& notificationId, const QByteArray& rawData,
                            const QSize& gifSize, uint16_t frames)
{
  QMutexLocker lock(&mutex);
  if (!database) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Database is not opened. Can't store a gif"), getLoggerName());
    return;
  }
  if (rawData.isEmpty()) {
    Logger::warning(createLogMessage(Q_FUNC_INFO, "Can't store an empty gif for notificationId = ", notificationId),
                    getLoggerName());
    return;
  }
  if (notificationId.isEmpty() || guid.isEmpty())
    return;
  try {
    SQLite::Statement insert(*database, "INSERT or REPLACE into Gifs (notification_id, channel_id, image, width, "
                                        "height, frames) VALUES (?, ?, ?, ?, ?, ?)");
    insert.bind(1, utf8(notificationId));
    insert.bind(2, utf8(guid));
    insert.bind(3, rawData.constData(), bytesSize(rawData));
    insert.bind(4, static_cast<int32_t>(gifSize.width()));
    insert.bind(5, static_cast<int32_t>(gifSize.height()));
    insert.bind(6, static_cast<int32_t>(frames));
    insert.exec();
    SQLite::Statement trim(*database, "DELETE FROM Gifs WHERE ROWID IN (SELECT ROWID FROM Gifs ORDER BY ROWID DESC "
                                      "LIMIT -1 OFFSET ?)");
    trim.bind(1, static_cast<int32_t>(gifsLimit));
    trim.exec();
  } catch (const std::exception& e) {
    Logger::warning(createLogMessage(Q_FUNC_INFO, "Failed to store a gif query: ", e.what()), getLoggerName());
  }
}

QVariant CellarixImpl::getGif(const QString& guid, const QString& notificationId)
{
  QMutexLocker lock(&mutex);
  if (!database) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Database is not opened. Can't get a gif"), getLoggerName());
    return {};
  }
  if (notificationId.isEmpty() || guid.isEmpty())
    return {};
  try {
    SQLite::Statement query(*database,
                            "SELECT image, width, height FROM Gifs WHERE notification_id = ? AND channel_id = ?");
    query.bind(1, utf8(notificationId));
    query.bind(2, utf8(guid));
    if (!query.executeStep()) {
      Logger::debug(createLogMessage(Q_FUNC_INFO, "Gif is not exist: ", notificationId, guid), getLoggerName());
      return {};
    }
    GifEntry entry;
    entry.image = blobOf(query.getColumn(0));
    if (entry.image.isEmpty()) {
      Logger::critical(createLogMessage(Q_FUNC_INFO, "Empty gif or wtf"), getLoggerName());
      return {};
    }
    entry.size = QSize(query.getColumn(1).getInt(), query.getColumn(2).getInt());
    return QVariant::fromValue(entry);
  } catch (const std::exception& e) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Error while getting gif query: ", e.what()), getLoggerName());
    return {};
  }
}

uint16_t CellarixImpl::getDownloadedFrames(const QString& guid, const QString& notificationId)
{
  QMutexLocker lock(&mutex);
  if (!database) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Database is not opened. Can't get a gif"), getLoggerName());
    return 0;
  }
  if (notificationId.isEmpty() || guid.isEmpty())
    return 0;
  try {
    SQLite::Statement query(*database, "SELECT frames FROM Gifs WHERE notification_id = ? AND channel_id = ?");
    query.bind(1, utf8(notificationId));
    query.bind(2, utf8(guid));
    if (!query.executeStep())
      return 0;
    return static_cast<uint16_t>(query.getColumn(0).getInt());
  } catch (const std::exception& e) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Error while getting gif query: ", e.what()), getLoggerName());
    return 0;
  }
}

void CellarixImpl::clearGifs()
{
  QMutexLocker lock(&mutex);
  if (!database) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Database is not opened. Can't clear gifs"), getLoggerName());
    return;
  }
  try {
    database->exec("DELETE FROM Gifs WHERE ROWID IN (SELECT ROWID FROM Gifs)");
  } catch (const std::exception&) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Error while clearing gif query"), getLoggerName());
  }
}

void CellarixImpl::close()
{
  QMutexLocker lock(&mutex);
  database.reset();
}
