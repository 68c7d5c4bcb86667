#pragma once

#include "clipforge/clipforge_export.h"
#include "clipforge/clipforge_types.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class Cellarix;
class ClipforgeImpl;

// Notification GIFs: downloads the cameras' frames (resuming after what is stored), stores the
// assembled GIFs in the encrypted store and hands them out as data URLs, pictures or MP4 files.
// Called on the thread that created it; gif_ready arrives there.
class CLIPFORGE_EXPORT Clipforge : public QObject
{
  Q_OBJECT

public:
  explicit Clipforge(Cellarix* storage, QObject* parent = nullptr);
  ~Clipforge() override;

  void downloadGifs(const QList<QVariant>& cameras, const QString& notificationId);
  void cancel();
  void reset();
  GifData getGifData(const QString& channelId, const QString& notificationId);
  MediaFilesForRingButton getMediaFiles(const QString& channelId, const QString& notificationId);
  void saveMediaFile(const QString& channelId, const QString& notificationId, const QString& path, int index);
  void saveToVideo(const QString& channelId, const QString& notificationId, const QString& path);

Q_SIGNALS:
  void gif_ready(GifDescription gif);

private:
  QPointer<ClipforgeImpl> impl;
};
