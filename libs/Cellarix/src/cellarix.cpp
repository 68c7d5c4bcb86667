#include "cellarix/cellarix.h"

#include "cellarix_impl.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

Cellarix::Cellarix()
    : impl_(std::make_unique<CellarixImpl>(500, 50))
{
  Logger::info(createLogMessage(Q_FUNC_INFO, "Called"), getLoggerName());
}

Cellarix::~Cellarix() = default;

void Cellarix::open(const QString& path, const QString& key)
{
  impl_->open(path, key);
}

void Cellarix::storePreview(const QString& edgeId, const QString& guid, const QString& url, const QByteArray& rawData,
                            int64_t timestamp)
{
  impl_->storePreview(edgeId, guid, url, rawData, timestamp);
}

QVariant Cellarix::getPreview(const QString& edgeId, const QString& guid)
{
  return impl_->getPreview(edgeId, guid);
}

void Cellarix::storeGif(const QString& guid, const QString& notificationId, const QByteArray& rawData,
                        const QSize& gifSize, uint16_t frames)
{
  impl_->storeGif(guid, notificationId, rawData, gifSize, frames);
}

QVariant Cellarix::getGif(const QString& guid, const QString& notificationId)
{
  return impl_->getGif(guid, notificationId);
}

uint16_t Cellarix::getDownloadedFrames(const QString& guid, const QString& notificationId)
{
  return impl_->getDownloadedFrames(guid, notificationId);
}

void Cellarix::clearGifs()
{
  impl_->clearGifs();
}

void Cellarix::close()
{
  impl_->close();
}
