#pragma once

#include <QByteArray>
#include <QMutex>
#include <QSize>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

namespace SQLite {
class Database;
}

// The store behind Cellarix: one SQLCipher connection, used only under `mutex`.
class CellarixImpl
{
public:
  CellarixImpl(int previewsLimit, uint8_t gifsLimit);
  ~CellarixImpl();
  CellarixImpl(const CellarixImpl&) = delete;
  CellarixImpl& operator=(const CellarixImpl&) = delete;

  void open(const QString& path, const QString& key);
  void storePreview(const QString& edgeId, const QString& guid, const QString& url, const QByteArray& rawData,
                    int64_t timestamp);
  QVariant getPreview(const QString& edgeId, const QString& guid);
  void storeGif(const QString& guid, const QString& notificationId, const QByteArray& rawData, const QSize& gifSize,
                uint16_t frames);
  QVariant getGif(const QString& guid, const QString& notificationId);
  uint16_t getDownloadedFrames(const QString& guid, const QString& notificationId);
  void clearGifs();
  void close();

private:
  // What opening the file found: a file it reads, one another connection holds locked past the
  // wait, or one it cannot read (a damaged file, another key's).
  enum class Opening { Opened, Busy, Failed };

  // Called with `mutex` held.
  Opening tryToOpen(const QString& path, const QString& key);
  void deleteDatabase(const QString& path);
  void setup();
  void ensureFramesColumnExists();
  Opening applyKey(const QString& key);
  Opening isOpened();
  void checkEntriesLimit(int limit);

  QMutex mutex;
  std::unique_ptr<SQLite::Database> database;
  int previewsLimit;
  uint8_t gifsLimit;
};
