#pragma once

#include "image_loader_worker.h"

#include "glimpser/preview_response_info.h"
#include "pictora/synchronized_hash.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>

class Cellarix;
class PictoraCache;

// The data stage: remembers each downloaded url, writes the image to the store and the image cache,
// and makes the answer. Failed downloads are left out.
class IncommingDataProcessor : public QObject
{
  Q_OBJECT

public:
  IncommingDataProcessor(PictoraCache* cache, Cellarix* store, SynchronizedHash<QString, QString>& urls,
                         QObject* parent);
  ~IncommingDataProcessor() override;

  void process(const QList<ImageLoaderWorker::ImageInfo>& images);
  void stopAll();

Q_SIGNALS:
  void processed(QList<PreviewResponseInfo> cachedResult);

private Q_SLOTS:
  void onProcessReady();

private:
  PreviewResponseInfo processLoadedPreviews(const ImageLoaderWorker::ImageInfo& image);

  PictoraCache* cache;
  Cellarix* store;
  SynchronizedHash<QString, QString>& urls;
  QList<QFutureWatcher<PreviewResponseInfo>*> watchers;
};
