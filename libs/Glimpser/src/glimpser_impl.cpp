#include "glimpser_impl.h"

#include "cache_processor.h"
#include "incomming_data_processor.h"
#include "tagwell/loggable_url.h"
#include "subscriber_dispatcher.h"

#include "cellarix/cellarix.h"
#include "logger/logger.h"
#include "pictora/pictora_cache.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

GlimpserImpl::GlimpserImpl(PictoraCache* cache_, Cellarix* store_, QObject* parent)
    : QObject(parent), cache(cache_), store(store_), cacheProcessor(new CacheProcessor(cache_, store_, urls, this)),
      imageLoader(new ImageLoaderWorker(this)), dataProcessor(new IncommingDataProcessor(cache_, store_, urls, this)),
      subscriberDispatcher(new SubscriberDispatcher(this))
{
  qRegisterMetaType<PreviewResponseInfo>("PreviewResponseInfo");
  qRegisterMetaType<QList<PreviewResponseInfo>>("QList<PreviewResponseInfo>");
  connect(imageLoader, &ImageLoaderWorker::imagesLoaded, this, &GlimpserImpl::onImagesLoaded);
  connect(cacheProcessor, &CacheProcessor::cacheProcessed, this, &GlimpserImpl::onCacheProcessed);
  connect(dataProcessor, &IncommingDataProcessor::processed, subscriberDispatcher.data(),
          &SubscriberDispatcher::notifySubscribers);
}

GlimpserImpl::~GlimpserImpl()
{
  Logger::debug(createLogMessage(Q_FUNC_INFO, "Destructor called"), getLoggerName());
  // The workers' pool tasks use the remembered urls, which go with this object before its children:
  // the workers are destroyed here, each finishing its running tasks first.
  delete imageLoader;
  delete cacheProcessor;
  delete dataProcessor;
  subscriberDispatcher = nullptr;
}

void GlimpserImpl::requestPreviews(const QList<PreviewRequestInfo>& package)
{
  Logger::debug(createLogMessage(Q_FUNC_INFO, "New preview request package. Count: ", package.size()),
                getLoggerName());
  QList<PreviewRequestInfo> allowed;
  QList<PreviewResponseInfo> immediate;
  for (const PreviewRequestInfo& request : package) {
    if (request.allowed) {
      allowed.append(request);
      immediate.append(PreviewResponseInfo());
    } else {
      immediate.append(PreviewResponseInfo(request.edgeId, request.channelGuid, SourceRef()));
    }
  }
  if (subscriberDispatcher)
    subscriberDispatcher->notifySubscribers(immediate);
  cacheProcessor->process(allowed);
}

void GlimpserImpl::onCacheProcessed(const QList<PreviewResponseInfo>& cachedResult,
                                    const QList<PreviewRequestInfo>& requestPackage)
{
  Logger::debug(createLogMessage(Q_FUNC_INFO, "Cache processed result: ", cachedResult.size()), getLoggerName());
  if (subscriberDispatcher)
    subscriberDispatcher->notifySubscribers(cachedResult);
  QList<PreviewRequestInfo> downloads;
  for (const PreviewRequestInfo& request : requestPackage) {
    if (urls.valueIfContains(request.edgeId + request.channelGuid).toString() != request.url)
      downloads.append(request);
  }
  if (!downloads.isEmpty()) {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Load previews by the url for ", downloads.size(), " requests"),
                  getLoggerName());
    imageLoader->start(downloads);
  } else {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Nothing to download"), getLoggerName());
  }
}

void GlimpserImpl::onImagesLoaded(const QList<ImageLoaderWorker::ImageInfo>& images)
{
  dataProcessor->process(images);
}

SourceRef GlimpserImpl::getSrc(const QString& edgeId, const QString& guid, const QString& url, bool allowed)
{
  if (!allowed)
    return {};
  if (cache->contains(url))
    return cache->getSrc(url);
  const QVariant stored = store->getPreview(edgeId, guid);
  if (stored.isNull()) {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Return empty image for edgeId: ", edgeId, ", guid: ", guid,
                                   ", url: ", loggableUrl(url)),
                  getLoggerName());
    return {};
  }
  const PreviewEntry entry = stored.value<PreviewEntry>();
  urls.data.synchronize()->insert(edgeId + guid, entry.url);
  return cache->storeImage(entry.url, entry.image);
}

QImage GlimpserImpl::getImage(const SourceRef& src) const
{
  Logger::debug(createLogMessage(Q_FUNC_INFO, "Get image by src: ", src.getData()), getLoggerName());
  return cache->requestImage(src);
}

void GlimpserImpl::stop()
{
  imageLoader->stopAll();
  cacheProcessor->stopAll();
  dataProcessor->stopAll();
}
