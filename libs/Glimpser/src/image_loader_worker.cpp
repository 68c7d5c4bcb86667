/*
 * Downloads a package of pictures in parallel and reports it as one list. start() maps
 * downloadImage over the requests on the global thread pool and keeps a watcher for the package;
 * when the package is done, onImagesLoaded collects the results, drops the watcher and emits
 * imagesLoaded. A failed download stays in the list with an empty image. The watcher list has no
 * lock, so start(), stopAll() and the slot belong on the worker's own thread.
 */
#include "image_loader_worker.h"

#include "tagwell/loggable_url.h"
#include "watchers.h"

#include "bounded_picture/bounded_picture.h"

#include "qt_asio/queue_fence.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <memory>

namespace {
using HandOver = QtAsio::Internal::QueueFence;
}

// Blocks its pool thread in a local event loop until the reply ends, which turns the asynchronous
// network call into a plain return value.
ImageLoaderWorker::ImageInfo downloadImage(const PreviewRequestInfo& request)
{
  Logger::debug(createLogMessage(Q_FUNC_INFO, "Start image loading for edgeId: ", request.edgeId,
                                 ", chGuid: ", request.channelGuid, ", Url: ", loggableUrl(request.url)),
                getLoggerName());
  const auto failed = [&](QNetworkReply::NetworkError error) {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Error during image loading for eid: ", request.edgeId,
                                   ", chGuid: ", request.channelGuid, ", Url: ", loggableUrl(request.url),
                                   ", Error: ", static_cast<int>(error)),
                  getLoggerName());
  };
  // Filled except for the image, so an early return still tells which request it belongs to.
  ImageLoaderWorker::ImageInfo info{request.edgeId, request.channelGuid, request.url, {}, request.urlTimestamp};

  const QUrl url(request.url, QUrl::TolerantMode);
  // QUrl lower-cases the scheme while parsing, so an address written with HTTP passes this
  // comparison too.
  if (url.scheme() != QLatin1StringView("http") && url.scheme() != QLatin1StringView("https")) {
    // Only web addresses are fetched: never local files or resources.
    failed(QNetworkReply::ProtocolUnknownError);
    return info;
  }

  // A network manager must be used on the thread that created it, hence one for this call. The
  // reply is declared after the manager, timer and loop, so it is destroyed first; otherwise the
  // manager would delete it as its child and the unique_ptr would delete it again.
  QNetworkAccessManager manager;
  QTimer timer;
  timer.setSingleShot(true);
  QEventLoop loop;
  std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(url)));
  QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
  // abort() makes the reply finish with an error, so a timeout quits the loop and is handled like
  // a network failure.
  QObject::connect(&timer, &QTimer::timeout, reply.get(), &QNetworkReply::abort);
  QNetworkReply* raw = reply.get();
  // total is -1 while the length is unknown, so the bytes received are checked as well. Exactly
  // 16777216 bytes still pass; one more aborts.
  QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw](qint64 received, qint64 total) {
    if (received > ImageLoaderWorker::kMaxImageBytes || total > ImageLoaderWorker::kMaxImageBytes)
      raw->abort();
  });
  timer.start(ImageLoaderWorker::kTimeoutMs);
  // If the reply has already finished, nothing may be left to quit the loop, so it is not entered.
  if (!reply->isFinished())
    loop.exec();
  if (reply->error() != QNetworkReply::NoError) {
    failed(reply->error());
    return info;
  }
  const QByteArray body = reply->readAll();
  // A body that is no picture (a captive portal's page answered with 200), or a picture beyond the
  // bound, fails like a download that brought nothing: it would replace the good preview for good.
  if (bounded_picture::decode(body).isNull()) {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "No picture within the size bound in the body for eid: ",
                                   request.edgeId, ", chGuid: ", request.channelGuid,
                                   ", Url: ", loggableUrl(request.url)),
                  getLoggerName());
    return info;
  }
  // The encoded bytes go on as received; decoding above served only as a check.
  info.image = body;
  return info;
}

ImageLoaderWorker::ImageLoaderWorker(QObject* parent)
    : QObject(parent)
{
  Logger::debug(createLogMessage(Q_FUNC_INFO, "Worker constructor"), getLoggerName());
  qRegisterMetaType<ImageLoaderWorker::ImageInfo>("ImageInfo");
  qRegisterMetaType<QSharedPointer<ImageLoaderWorker::ImageInfo>>("QSharedPointer<ImageInfo>");
}

ImageLoaderWorker::~ImageLoaderWorker()
{
  // stopAll() empties the list, so this branch is for an owner that did not call it; the
  // destructor then blocks until the running downloads end.
  if (!watchers.isEmpty()) {
    Logger::critical(createLogMessage(Q_FUNC_INFO, "Destructor called, by watchers are not empty!"),
                     getLoggerName());
    cancelAndWait(watchers);
  } else {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Destructor called"), getLoggerName());
  }
}

void ImageLoaderWorker::start(const QList<PreviewRequestInfo>& requests)
{
  auto* watcher = new QFutureWatcher<ImageInfo>(this);
  // Connected before setFuture(), so that even a package that ends at once, such as an empty one,
  // is reported.
  connect(watcher, &QFutureWatcherBase::finished, this, &ImageLoaderWorker::onImagesLoaded);
  watcher->setFuture(QtConcurrent::mapped(QThreadPool::globalInstance(), requests,
                                          [fence = HandOver()](const PreviewRequestInfo& request) {
                                            HandOver::acquire();
                                            return downloadImage(request);
                                          }));
  watchers.append(watcher);
}

void ImageLoaderWorker::onImagesLoaded()
{
  auto* watcher = senderWatcher(sender(), watchers);
  if (watcher == nullptr)
    return;
  // Results come in request order, whatever order the downloads ended in.
  const QList<ImageInfo> images = watcher->future().results();
  Logger::debug(createLogMessage(Q_FUNC_INFO, "Download finished. Notify. Image count: ", images.size()),
                getLoggerName());
  // The watcher is still emitting its signal, so it cannot be deleted directly. It leaves the list
  // before imagesLoaded is emitted, so a receiver that calls stopAll() does not delete it a second
  // time.
  watcher->deleteLater();
  watchers.removeOne(watcher);
  Q_EMIT imagesLoaded(images);
}

// May block for about kTimeoutMs, since running downloads are waited for and not interrupted.
void ImageLoaderWorker::stopAll()
{
  Logger::debug(createLogMessage(Q_FUNC_INFO, "Stop all called"), getLoggerName());
  cancelAndWait(watchers);
}
