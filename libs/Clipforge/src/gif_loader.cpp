/*
 * Requests the frames from startFrom onward at the same time and collects the pictures in a list
 * with one slot per URL, so the order of arrival does not matter. settleFrame() fills a slot and
 * counts down; at zero the whole list goes out in one signal. The handlers run on the loader's own
 * thread and therefore share the counters without a lock.
 */
#include "clipforge/gif_loader.h"

#include "bounded_picture/bounded_picture.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

bool isDownloadable(const QUrl& url)
{
  // QUrl stores schemes in lower case, so "HTTPS" matches as well. Local files and data URLs are
  // turned away.
  return url.scheme() == QLatin1StringView("http") || url.scheme() == QLatin1StringView("https");
}

} // namespace

GifLoader::GifLoader(QNetworkAccessManager* manager_, const QString& videoEdgeId_, const QString& channelId_,
                     const QString& notificationId_, const QString& channelName_, const QString& roomName_,
                     const QList<QString>& urls_, uint16_t startFrom_, QObject* parent)
    : QObject(parent), notificationId(notificationId_), videoEdgeId(videoEdgeId_), channelId(channelId_),
      channelName(channelName_), roomName(roomName_),
      // The frame counters are 16-bit; a longer list could never complete.
      urls(urls_.first(std::min<qsizetype>(urls_.size(), std::numeric_limits<uint16_t>::max()))), manager(manager_),
      startFrom(startFrom_)
{
}

GifLoader::~GifLoader()
{
  Logger::debug(createLogMessage(Q_FUNC_INFO, "GifLoader destructor: ", static_cast<const void*>(this)),
                getLoggerName());
  for (QNetworkReply* reply : std::as_const(replies)) {
    reply->abort();
    // Deferred, because a reply may be in the middle of delivering a signal when the loader is
    // destroyed.
    reply->deleteLater();
  }
}

void GifLoader::downloadGif()
{
  if (manager == nullptr)
    return;
  // Set in full before the loop, since settleFrame() can already run inside it. Expects startFrom
  // not to exceed the URL count: 5 URLs from position 3 leave 2.
  remaining = static_cast<uint16_t>(urls.size() - startFrom);
  // Covers all URLs, so slot and URL share an index; slots before startFrom stay null.
  frames.resize(urls.size());
  heldPixels = 0;
  for (qsizetype i = startFrom; i < urls.size(); ++i) {
    const QUrl url(urls[i], QUrl::TolerantMode);
    if (!isDownloadable(url)) {
      // Only web addresses are fetched; anything else is a frame that failed for good, which keeps its
      // place so the frames after it stay at their URL positions.
      Logger::debug(createLogMessage(Q_FUNC_INFO, static_cast<int>(QNetworkReply::ProtocolUnknownError)),
                    getLoggerName());
      settleFrame(i, QImage());
      continue;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kFrameTimeout);
    QNetworkReply* reply = manager->get(request);
    // Finished replies stay listed as well and are released with the loader.
    replies.append(reply);
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
      // The total is -1 when the server names no length, so the bytes received are checked too.
      if (received > kMaxFrameBytes || total > kMaxFrameBytes)
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, i]() {
      if (reply->error() != QNetworkReply::NoError) {
        Logger::debug(createLogMessage(Q_FUNC_INFO, static_cast<int>(reply->error())), getLoggerName());
        return;
      }
      // Only what the bounds leave room for is decoded; the header's size is checked first.
      QImage frame = bounded_picture::decode(reply->readAll(), std::min(kMaxFramePixels, kMaxHeldFramePixels - heldPixels));
      if (frame.isNull())
        Logger::debug(createLogMessage(Q_FUNC_INFO, "Frame ", i, " refused: no picture within the bounds"),
                      getLoggerName());
      // Uses up the pixel budget that later frames are decoded against; a null picture has no size
      // and adds nothing.
      heldPixels += qint64(frame.width()) * frame.height();
      settleFrame(i, std::move(frame));
    });
  }
}

// Must be called once per index, or the countdown would reach zero before the other slots are
// filled.
void GifLoader::settleFrame(qsizetype index, QImage frame)
{
  frames[index] = std::move(frame);
  if (--remaining == 0) {
    // The exchange leaves the member list empty, so the loader does not keep the pictures alive
    // after the hand-over.
    DownloadedGif ready{videoEdgeId, channelId, notificationId, std::exchange(frames, {}), startFrom};
    Q_EMIT gifDownloaded(std::move(ready));
  }
}
