#pragma once

#include "glimpser/preview_request_info.h"

#include <QByteArray>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

// The download stage: one GET per request on the thread pool, each limited to 5000 ms.
class ImageLoaderWorker : public QObject
{
  Q_OBJECT

public:
  struct ImageInfo
  {
    QString edgeId;
    QString channelGuid;
    QString url;
    QByteArray image; // the body received; empty when the download failed or brought no picture
    qint64 timestamp = 0;
  };

  // Larger bodies are aborted and count as failed downloads.
  static constexpr qint64 kMaxImageBytes = 16 * 1024 * 1024;
  static constexpr int kTimeoutMs = 5000;

  explicit ImageLoaderWorker(QObject* parent);
  ~ImageLoaderWorker() override;

  void start(const QList<PreviewRequestInfo>& requests);
  void stopAll();

Q_SIGNALS:
  void imagesLoaded(QList<ImageLoaderWorker::ImageInfo> images);

private Q_SLOTS:
  void onImagesLoaded();

private:
  QList<QFutureWatcher<ImageLoaderWorker::ImageInfo>*> watchers;
};
Q_DECLARE_METATYPE(ImageLoaderWorker::ImageInfo)

ImageLoaderWorker::ImageInfo downloadImage(const PreviewRequestInfo& request);
