/*
 * Offers one entry point for preview packages: requestPreviews() takes them in, and private slots
 * receive the answers of the cache and the images of the loader. The cache slot gets the request
 * package back along with its results, so both can be matched there. Finished answers reach
 * subscribers through the dispatcher, which callers fetch from here.
 */
#pragma once

#include "image_loader_worker.h"

#include "glimpser/preview_request_info.h"
#include "glimpser/preview_response_info.h"
#include "pictora/synchronized_hash.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>

class CacheProcessor;
class Cellarix;
class IncommingDataProcessor;
class PictoraCache;
class SubscriberDispatcher;

// Joins the cache, download and data stages of the preview packages and hands their answers to the
// dispatcher.
class GlimpserImpl : public QObject
{
  Q_OBJECT

public:
  GlimpserImpl(PictoraCache* cache, Cellarix* store, QObject* parent);
  ~GlimpserImpl() override;

  void requestPreviews(const QList<PreviewRequestInfo>& package);
  SourceRef getSrc(const QString& edgeId, const QString& guid, const QString& url, bool allowed);
  QImage getImage(const SourceRef& src) const;
  void stop();
  // Becomes null once the dispatcher has been destroyed, because QPointer clears itself.
  SubscriberDispatcher* dispatcher() const { return subscriberDispatcher.data(); }

private Q_SLOTS:
  void onImagesLoaded(const QList<ImageLoaderWorker::ImageInfo>& images);
  void onCacheProcessed(const QList<PreviewResponseInfo>& cachedResult,
                        const QList<PreviewRequestInfo>& requestPackage);

private:
  PictoraCache* cache;
  Cellarix* store;
  CacheProcessor* cacheProcessor;
  ImageLoaderWorker* imageLoader;
  IncommingDataProcessor* dataProcessor;
  // Has the type that IncommingDataProcessor holds by reference and fills from pool threads, hence
  // the built-in lock.
  SynchronizedHash<QString, QString> urls;
  QPointer<SubscriberDispatcher> subscriberDispatcher;
};
