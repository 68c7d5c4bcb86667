#include "cache_processor.h"

#include "tagwell/loggable_url.h"
#include "watchers.h"

#include "qt_asio/queue_fence.h"

#include "cellarix/cellarix.h"
#include "logger/logger.h"
#include "pictora/pictora_cache.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

#include <QtConcurrent/QtConcurrentMap>
#include <QThreadPool>

namespace {
using HandOver = QtAsio::Internal::QueueFence;
}

CacheProcessor::CacheProcessor(PictoraCache* cache_, Cellarix* store_, SynchronizedHash<QString, QString>& urls_,
                               QObject* parent)
    : QObject(parent), cache(cache_), store(store_), urls(urls_)
{
}

CacheProcessor::~CacheProcessor()
{
  if (!watchers.isEmpty()) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Destructor called, by watchers are not empty!"),
                     getLoggerName());
    // The tasks use this worker and what it refers to: none may run on.
    cancelAndWait(watchers);
  } else {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Destructor called"), getLoggerName());
  }
}

void CacheProcessor::process(const QList<PreviewRequestInfo>& requests)
{
  Logger::debug(createLogMessage(Q_FUNC_INFO, "New preview request package. Count: ", requests.size()),
                getLoggerName());
  auto* watcher = new QFutureWatcher<QVariant>(this);
  connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, requests]() {
    onProcessReady(requests);
    watcher->deleteLater();
  });
  watcher->setFuture(QtConcurrent::mapped(QThreadPool::globalInstance(), requests,
                                          [this, fence = HandOver()](const PreviewRequestInfo& request) {
                                            HandOver::acquire();
                                            return checkStorage(request);
                                          }));
  watchers.append(watcher);
}

void CacheProcessor::onProcessReady(const QList<PreviewRequestInfo>& requestPackage)
{
  auto* watcher = senderWatcher(sender(), watchers);
  if (watcher == nullptr)
    return;
  QList<PreviewResponseInfo> cachedResult;
  for (const QVariant& result : watcher->future().results()) {
    if (result.canConvert<PreviewResponseInfo>() && result.isValid())
      cachedResult.append(result.value<PreviewResponseInfo>());
  }
  watchers.removeOne(watcher);
  Q_EMIT cacheProcessed(cachedResult, requestPackage);
}

QVariant CacheProcessor::checkStorage(const PreviewRequestInfo& request)
{
  const QString key = request.edgeId + request.channelGuid;
  const QString remembered = urls.valueIfContains(key).toString();
  if (remembered == request.url) {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Url is already updated. Url: ", loggableUrl(remembered)), getLoggerName());
    if (cache->contains(request.url)) {
      const SourceRef ref = cache->getSrc(request.url);
      Logger::debug(createLogMessage(Q_FUNC_INFO, "Image is present in the storage. Url: ", loggableUrl(request.url),
                                     ", channelGuid: ", request.channelGuid, ", edgeId: ", request.edgeId),
                    getLoggerName());
      return QVariant::fromValue(PreviewResponseInfo(request.edgeId, request.channelGuid, ref));
    }
  }
  const QVariant stored = store->getPreview(request.edgeId, request.channelGuid);
  if (stored.isNull())
    return {};
  const PreviewEntry entry = stored.value<PreviewEntry>();
  const SourceRef ref = cache->contains(entry.url) ? cache->getSrc(entry.url) : cache->storeImage(entry.url, entry.image);
  {
    auto locked = urls.data.synchronize();
    // A stored image older than the url leaves the stored url remembered, so the url is downloaded.
    locked->insert(key, entry.timestamp < request.urlTimestamp ? entry.url : request.url);
  }
  return QVariant::fromValue(PreviewResponseInfo(request.edgeId, request.channelGuid, ref));
}

void CacheProcessor::stopAll()
{
  Logger::debug(createLogMessage(Q_FUNC_INFO, "Stop all called"), getLoggerName());
  cancelAndWait(watchers);
}
