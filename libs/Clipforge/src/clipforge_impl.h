/*
 * Declares the worker behind Clipforge, which owns the running downloads and the assembly tasks
 * and reads and writes GIFs through a store it is given. Downloads live on this object's thread
 * and assembly on the thread pool; the two meet in onGifDownloaded().
 */
#pragma once

#include "clipforge/clipforge_types.h"

#include <QFuture>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class Cellarix;
class GifLoader;
class QGifImage;

class ClipforgeImpl : public QObject
{
  Q_OBJECT

public:
  ClipforgeImpl(Cellarix* storage, QObject* parent);
  ~ClipforgeImpl() override;

  void downloadGifs(const QList<QVariant>& cameras, const QString& notificationId);
  void cancel();
  void reset();
  GifData getGifData(const QString& channelId, const QString& notificationId);
  MediaFilesForRingButton getMediaFiles(const QString& channelId, const QString& notificationId);
  void saveMediaFile(const QString& channelId, const QString& notificationId, const QString& path, int index);
  void saveToVideo(const QString& channelId, const QString& notificationId, const QString& path);

  static QByteArray convertGif(const QGifImage& gif);

Q_SIGNALS:
  void gifReady(GifDescription gif);

public Q_SLOTS:
  void onGifDownloaded(DownloadedGif gifData);

private:
  void destroyLoaders();
  // Gives empty bytes when nothing is stored; the size is filled in only when asked for.
  QByteArray storedGif(const QString& channelId, const QString& notificationId, QSize* size = nullptr) const;

  // Loaders that have finished stay here too, until the next download, cancel() or the destructor.
  std::vector<std::unique_ptr<GifLoader>> loaders;
  // Not owned; it must outlive this object, since pool tasks use it until the destructor has
  // waited for them.
  Cellarix* storage;
  QNetworkAccessManager networkManager;
  // Assembly tasks still running on the pool; the destructor waits for them, since they use the
  // store and emit through this object.
  QList<QFuture<void>> tasks;
};
