#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QSize>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

#ifdef CELLARIX_BUILDING
#define CELLARIX_EXPORT Q_DECL_EXPORT
#else
#define CELLARIX_EXPORT Q_DECL_IMPORT
#endif

// A stored camera preview, handed out inside a QVariant.
struct PreviewEntry
{
  QString url;
  QByteArray image;
  qint64 timestamp = 0;
};
Q_DECLARE_METATYPE(PreviewEntry)

// A stored notification GIF, handed out inside a QVariant.
struct GifEntry
{
  QByteArray image;
  QSize size{0, 0};
};
Q_DECLARE_METATYPE(GifEntry)

class CellarixImpl;

// The encrypted cache of camera previews and notification GIFs. The cache is disposable: a file that
// does not open with the given key is replaced. Every operation is serialised internally and may be
// called from any thread; failures are logged and give an empty result, never an exception.
class CELLARIX_EXPORT Cellarix
{
public:
  Cellarix();
  ~Cellarix();
  Cellarix(const Cellarix&) = delete;
  Cellarix& operator=(const Cellarix&) = delete;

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
  std::unique_ptr<CellarixImpl> impl_;
};
