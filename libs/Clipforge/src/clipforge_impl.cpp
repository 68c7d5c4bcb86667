/*
 * Turns the cameras of a notification into stored GIFs and serves them as data URLs, pictures or
 * video files. downloadGifs() starts one GifLoader per camera that has new URLs; its frames come
 * back to onGifDownloaded(), which assembles the GIF on the thread pool, stores it and then
 * announces it with gifReady. The getters and save methods read only the store, so they see a GIF
 * once its assembly has finished. The store's frame count links one download to the next, as it
 * tells where to resume.
 */
#include "clipforge_impl.h"

#include "clipforge/gif_converter.h"
#include "clipforge/gif_loader.h"
#include "clipforge/qgifimage.h"

#include "qt_asio/pool_task.h"

#include "cellarix/cellarix.h"
#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

#include <QBuffer>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <optional>
#include <utility>

namespace {

using QtAsio::Internal::PoolTask;

// This prefix is 22 characters long, and GifConverter::convertToVideo cuts off exactly that many,
// so the two must change together.
const QString kGifDataUrl = QStringLiteral("data:image/gif;base64,");
const QString kPngDataUrl = QStringLiteral("data:image/png;base64,");

// Takes the bytes by value because QBuffer wants a pointer to a modifiable array; the local copy
// also outlives the read.
bool loadGif(QGifImage& gif, QByteArray bytes)
{
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::ReadOnly))
    return false;
  return gif.load(&buffer);
}

} // namespace

ClipforgeImpl::ClipforgeImpl(Cellarix* storage_, QObject* parent)
    : QObject(parent), storage(storage_)
{
}

ClipforgeImpl::~ClipforgeImpl()
{
  // Loaders must go before the members do: networkManager is declared after them and so is
  // destroyed first, taking its replies with it, and a loader's destructor still calls abort() on
  // those replies.
  destroyLoaders();
  for (auto& task : tasks)
    task.waitForFinished();
}

void ClipforgeImpl::destroyLoaders()
{
  // Destroying a loader aborts its transfers, so no frames arrive from it afterwards.
  while (!loaders.empty())
    loaders.pop_back();
}

void ClipforgeImpl::downloadGifs(const QList<QVariant>& cameras, const QString& notificationId)
{
  // Taken here because Q_FUNC_INFO inside the lambda below would name the lambda instead of this
  // method.
  const char* const signature = Q_FUNC_INFO;
  // A new request replaces the previous one: downloads still running for earlier cameras are
  // dropped, whatever their notification.
  destroyLoaders();
  Logger::debug(createLogMessage(signature, "Download gifs for cameras number: ", cameras.size(),
                                 "notificationId: ", notificationId),
                getLoggerName());
  for (const QVariant& camera : cameras) {
    if (!camera.canConvert<QVariantMap>()) {
      Logger::warning(createLogMessage(Q_FUNC_INFO, "Can't convert camera to map"), getLoggerName());
      // One malformed entry is skipped and the remaining cameras are still handled.
      continue;
    }
    const QVariantMap map = camera.toMap();
    const QString videoEdgeId = map.value(QStringLiteral("video_edge_id")).toString();
    const QString channelId = map.value(QStringLiteral("channel_id")).toString();
    const QString channelName = map.value(QStringLiteral("channel_name")).toString();
    const QString roomName = map.value(QStringLiteral("room_name")).toString();
    const QVariant frameData = map.value(QStringLiteral("frame_data_result"));
    if (!frameData.canConvert<QVariantMap>()) {
      Logger::warning(createLogMessage(Q_FUNC_INFO, "Can't convert frameData to map"), getLoggerName());
      continue;
    }
    // A missing key at any level yields an empty value, so the chain ends in an empty list instead
    // of failing.
    const QStringList urls = frameData.toMap()
                                 .value(QStringLiteral("url_list"))
                                 .toMap()
                                 .value(QStringLiteral("urls"))
                                 .toStringList();
    const auto log = [signature](auto&&... parts) {
      Logger::debug(createLogMessage(signature, parts...), getLoggerName());
    };
    log("Camera channel name: ", channelName);
    log("Camera video edge id: ", videoEdgeId);
    log("Camera channel id: ", channelId);
    log("Camera roomName name: ", roomName);
    log("Urls number: ", urls.size());

    // Counts URL positions already dealt with. With 5 URLs and 3 stored, the loader starts at
    // position 3 and fetches two; with 5 stored, nothing is fetched and the GIF is announced at
    // once.
    const uint16_t stored = storage->getDownloadedFrames(channelId, notificationId);
    if (urls.size() > stored) {
      auto loader = std::make_unique<GifLoader>(&networkManager, videoEdgeId, channelId, notificationId, channelName,
                                                roomName, urls, stored);
      // Connected before the start, because downloadGif() emits gifDownloaded before it returns
      // when none of the remaining URLs can be fetched.
      connect(loader.get(), &GifLoader::gifDownloaded, this, &ClipforgeImpl::onGifDownloaded);
      GifLoader* started = loader.get();
      loaders.push_back(std::move(loader));
      // Started only once the vector owns it; the raw pointer stays valid because moving the
      // unique_ptr does not move the loader.
      started->downloadGif();
    } else {
      log("gif ready: ", videoEdgeId, channelId, notificationId);
      Q_EMIT gifReady(GifDescription{videoEdgeId, channelId, notificationId});
    }
  }
}

void ClipforgeImpl::onGifDownloaded(DownloadedGif gifData)
{
  // Drops futures that are done, so the list does not grow with each finished download.
  tasks.removeIf([](const QFuture<void>& task) { return task.isFinished(); });
  // The GIF is assembled on the pool; its announcement is handed back to this object's thread.
  QFuture<std::optional<GifDescription>> task =
      QtConcurrent::run(PoolTask([this, gif = std::move(gifData)]() -> std::optional<GifDescription> {
    const auto log = [signature = Q_FUNC_INFO](auto&&... parts) {
      Logger::debug(createLogMessage(signature, parts...), getLoggerName());
    };
    log("Add result for gif");
    log("Video edge id: ", gif.videoEdgeId);
    log("Channel id: ", gif.channelId);
    log("Notification id: ", gif.notificationId);
    log("Start from url: ", gif.startFrom);

    QGifImage image;
    // Applies to the frames added below with delay -1: four of them play for 2 seconds.
    image.setDefaultDelay(500);
    // On a resumed download the stored GIF is decoded first, so the new frames are appended after
    // the old ones.
    if (gif.startFrom != 0)
      loadGif(image, storedGif(gif.channelId, gif.notificationId));
    // The frames of the stored GIF and the new ones together stay within the held bound; the new
    // frames beyond it are refused.
    qint64 heldPixels = 0;
    for (int k = 0; k < image.frameCount(); ++k)
      heldPixels += qint64(image.frame(k).width()) * image.frame(k).height();
    for (const QImage& frame : gif.frames) {
      // Null entries are the positions before startFrom and frames that gave no picture. With 5
      // URLs, startFrom 3 and a refused last frame, only slot 3 is added, yet the stored count
      // becomes 5.
      if (frame.isNull())
        continue;
      heldPixels += qint64(frame.width()) * frame.height();
      if (heldPixels > kMaxHeldFramePixels) {
        log("Frames beyond the held bound are refused");
        break;
      }
      // Every frame sits at the GIF's origin: the offset Qt's reader takes from a PNG's oFFs chunk
      // would move the frame and grow the GIF's screen.
      image.addFrame(frame, QPoint(0, 0), -1);
    }
    // A GIF without a single picture is not worth announcing; the next download starts over.
    if (image.frameCount() == 0)
      return std::nullopt;
    const QByteArray bytes = convertGif(image);
    if (bytes.isEmpty())
      return std::nullopt;
    // The stored count is where the next download resumes: the number of URL positions settled, so a
    // frame that failed or did not decode is not fetched again in place of the one after it.
    storage->storeGif(gif.channelId, gif.notificationId, bytes, image.frame(0).size(),
                      static_cast<uint16_t>(gif.frames.size()));
    return GifDescription{gif.videoEdgeId, gif.channelId, gif.notificationId};
  }));
  // With this object as context the continuation runs on its thread, where signals can be emitted
  // to its listeners directly.
  task.then(this, [this](const std::optional<GifDescription>& ready) {
    if (ready)
      Q_EMIT gifReady(*ready);
  });
  // The pool task is kept, not its continuation: the continuation needs this object's thread, so
  // the destructor would wait for it for ever.
  tasks.append(QFuture<void>(task));
}

// An empty result means failure, and the caller then stores and announces nothing. Being static,
// it touches no shared state and can run on a pool thread.
QByteArray ClipforgeImpl::convertGif(const QGifImage& gif)
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Cannot open buffer for writing gif to string"), getLoggerName());
    return {};
  }
  if (!gif.save(&buffer)) {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Cannot save gif to buffer"), getLoggerName());
    return {};
  }
  return bytes;
}

void ClipforgeImpl::cancel()
{
  // Stops downloads only. An assembly already on the pool runs to its end, stores its GIF and may
  // still announce it.
  destroyLoaders();
}

void ClipforgeImpl::reset()
{
  // Empties the store and leaves loaders and assembly tasks running.
  storage->clearGifs();
}

QByteArray ClipforgeImpl::storedGif(const QString& channelId, const QString& notificationId, QSize* size) const
{
  // value() gives a default-constructed entry when the variant holds none, so callers test the
  // bytes for emptiness to learn whether a GIF exists.
  const GifEntry entry = storage->getGif(channelId, notificationId).value<GifEntry>();
  if (size != nullptr)
    *size = entry.size;
  return entry.image;
}

GifData ClipforgeImpl::getGifData(const QString& channelId, const QString& notificationId)
{
  QSize size;
  const QByteArray bytes = storedGif(channelId, notificationId, &size);
  if (bytes.isEmpty())
    return GifData{QString(), QSize(0, 0)};
  return GifData{kGifDataUrl + QString::fromLatin1(bytes.toBase64()), size};
}

// Lists what a user can pick from. With two or more frames, item 0 is the whole GIF and item n is
// frame n - 1 as PNG, so 3 frames give 4 items; a single frame gives just its PNG. saveMediaFile()
// reads its index by this same layout.
MediaFilesForRingButton ClipforgeImpl::getMediaFiles(const QString& channelId, const QString& notificationId)
{
  QSize size;
  const QByteArray bytes = storedGif(channelId, notificationId, &size);
  QGifImage gif;
  if (bytes.isEmpty() || !loadGif(gif, bytes))
    return MediaFilesForRingButton{{}, QSize(0, 0)};
  MediaFilesForRingButton result{{}, size};
  if (gif.frameCount() >= 2)
    result.mediaFiles.append(kGifDataUrl + QString::fromLatin1(bytes.toBase64()));
  for (int i = 0; i < gif.frameCount(); ++i) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !gif.frame(i).save(&buffer, "PNG"))
      break;
    result.mediaFiles.append(kPngDataUrl + QString::fromLatin1(png.toBase64()));
  }
  return result;
}

void ClipforgeImpl::saveMediaFile(const QString& channelId, const QString& notificationId, const QString& path,
                                  int index)
{
  const QByteArray bytes = storedGif(channelId, notificationId);
  QGifImage gif;
  if (bytes.isEmpty() || !loadGif(gif, bytes))
    return;
  const int count = gif.frameCount();
  if (count >= 2) {
    // Follows the layout of getMediaFiles(): with 3 frames, index 0 is the video, index 3 is frame
    // 2 and index 4 is ignored. The video is written in the background after this returns, while
    // the JPEG is written before.
    if (index == 0)
      GifConverter::convertToVideo(kGifDataUrl + QString::fromLatin1(bytes.toBase64()), path);
    else if (index >= 1 && index <= count)
      gif.frame(index - 1).save(path, "jpeg");
  } else if (count == 1 && index == 0) {
    // A lone frame has no GIF entry ahead of it, so index 0 is the picture itself.
    gif.frame(0).save(path, "jpeg");
  }
}

// Makes a video whatever the frame count, even from one frame. With nothing stored, the converter
// gets an empty payload, logs that there are no frames and creates no file.
void ClipforgeImpl::saveToVideo(const QString& channelId, const QString& notificationId, const QString& path)
{
  GifConverter::convertToVideo(kGifDataUrl + QString::fromLatin1(storedGif(channelId, notificationId).toBase64()),
                               path);
}
