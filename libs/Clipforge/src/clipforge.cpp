/*
 * Forms the public face of the library: calls go straight to one ClipforgeImpl, which does the
 * work, and its ready signal is passed on as this object's own. No state is kept here besides that
 * implementation object.
 */
#include "clipforge/clipforge.h"

#include "clipforge_impl.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

Clipforge::Clipforge(Cellarix* storage, QObject* parent)
    : QObject(parent), impl(new ClipforgeImpl(storage, this))
{
  Logger::debug(createLogMessage(Q_FUNC_INFO, "Constructor"), getLoggerName());
  // Makes the type known under this name, which string-based connections and other look-ups by
  // name rely on.
  qRegisterMetaType<GifDescription>("GifDescription");
  // Signal to signal: listeners of gif_ready need to know nothing of ClipforgeImpl.
  connect(impl.data(), &ClipforgeImpl::gifReady, this, &Clipforge::gif_ready);
}

// Defined where ClipforgeImpl is a complete type, which deleting it through a smart pointer
// requires.
Clipforge::~Clipforge() = default;

void Clipforge::downloadGifs(const QList<QVariant>& cameras, const QString& notificationId)
{
  impl->downloadGifs(cameras, notificationId);
}

void Clipforge::cancel()
{
  impl->cancel();
}

void Clipforge::reset()
{
  impl->reset();
}

GifData Clipforge::getGifData(const QString& channelId, const QString& notificationId)
{
  return impl->getGifData(channelId, notificationId);
}

MediaFilesForRingButton Clipforge::getMediaFiles(const QString& channelId, const QString& notificationId)
{
  return impl->getMediaFiles(channelId, notificationId);
}

void Clipforge::saveMediaFile(const QString& channelId, const QString& notificationId, const QString& path, int index)
{
  impl->saveMediaFile(channelId, notificationId, path, index);
}

void Clipforge::saveToVideo(const QString& channelId, const QString& notificationId, const QString& path)
{
  impl->saveToVideo(channelId, notificationId, path);
}
