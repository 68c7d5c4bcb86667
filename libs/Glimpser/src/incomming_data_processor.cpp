/*
 * Turns downloaded pictures into answers on the thread pool. process() maps processLoadedPreviews
 * over the entries that have an image, and onProcessReady announces the whole batch with one
 * signal. The pool threads reach the cache, the store and the url hash through this object, so it
 * has to outlive its batches; stopAll() and the destructor wait for them for that reason.
 */
#include "incomming_data_processor.h"

#include "watchers.h"

#include "qt_asio/queue_fence.h"

#include "cellarix/cellarix.h"
#include "logger/logger.h"
#include "pictora/pictora_cache.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

namespace {
using HandOver = QtAsio::Internal::QueueFence;
}

// Owns none of the three; urls is held by reference and must outlive this object.
IncommingDataProcessor::IncommingDataProcessor(PictoraCache* cache_, Cellarix* store_,
                                               SynchronizedHash<QString, QString>& urls_, QObject* parent)
    : QObject(parent), cache(cache_), store(store_), urls(urls_)
{
}

IncommingDataProcessor::~IncommingDataProcessor()
{
  if (!watchers.isEmpty()) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Destructor called, by watchers are not empty!"),
                     getLoggerName());
    cancelAndWait(watchers);
  } else {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Destructor called"), getLoggerName());
  }
}

void IncommingDataProcessor::process(const QList<ImageLoaderWorker::ImageInfo>& images)
{
  // A failed or timed-out download brings no picture: it is neither remembered nor stored, the subscribers
  // keep the picture they have, and the next request of the address downloads it again.
  QList<ImageLoaderWorker::ImageInfo> pictures;
  for (const ImageLoaderWorker::ImageInfo& image : images) {
    if (!image.image.isEmpty())
      pictures.append(image);
  }
  auto* watcher = new QFutureWatcher<PreviewResponseInfo>(this);
  // A package in which every download failed still ends in a processed signal, with an empty list.
  connect(watcher, &QFutureWatcherBase::finished, this, &IncommingDataProcessor::onProcessReady);
  watcher->setFuture(QtConcurrent::mapped(QThreadPool::globalInstance(), pictures,
                                          [this, fence = HandOver()](const ImageLoaderWorker::ImageInfo& image) {
                                            HandOver::acquire();
                                            return processLoadedPreviews(image);
                                          }));
  watchers.append(watcher);
}

PreviewResponseInfo IncommingDataProcessor::processLoadedPreviews(const ImageLoaderWorker::ImageInfo& image)
{
  // The key joins both ids without a separator: "a1" and "b2" give "a1b2". The lock ends with this
  // statement, so the store and cache writes below do not hold up other users of the hash.
  urls.data.synchronize()->insert(image.edgeId + image.channelGuid, image.url);
  store->storePreview(image.edgeId, image.channelGuid, image.url, image.image, image.timestamp);
  // The cache keeps the image only while a copy of this handle lives, so the handle goes straight
  // into the response.
  return PreviewResponseInfo(image.edgeId, image.channelGuid, cache->storeImage(image.url, image.image));
}

void IncommingDataProcessor::onProcessReady()
{
  auto* watcher = senderWatcher(sender(), watchers);
  if (watcher == nullptr)
    return;
  const QList<PreviewResponseInfo> results = watcher->future().results();
  Logger::debug(createLogMessage(Q_FUNC_INFO, results.size()), getLoggerName());
  watcher->deleteLater();
  watchers.removeOne(watcher);
  Q_EMIT processed(results);
}

// Elements already running complete their writes to the store and cache, but their answers are not
// announced.
void IncommingDataProcessor::stopAll()
{
  Logger::debug(createLogMessage(Q_FUNC_INFO, "Stop called"), getLoggerName());
  cancelAndWait(watchers);
}
