/*
 * Lets QML load images from a PictoraCache: the constructor gives the cache the provider name for
 * its URLs, and requestImage() resolves the ids in them.
 */
#include "pictora/pictora.h"

#include "pictora/pictora_cache.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

namespace {
const QString kQmlName = QStringLiteral("global_pictora");
}

struct PictoraImpl
{
  explicit PictoraImpl(PictoraCache* cache_)
      : cache(cache_)
  {
  }
  ~PictoraImpl() { Logger::debug(createLogMessage(Q_FUNC_INFO, "destructor called"), getLoggerName()); }
  PictoraImpl(const PictoraImpl&) = delete;
  PictoraImpl& operator=(const PictoraImpl&) = delete;

  // Not owned; it must outlive the provider.
  PictoraCache* cache;
};

Pictora::Pictora(PictoraCache* cache)
    : QQuickImageProvider(QQmlImageProviderBase::Image), impl_(std::make_unique<PictoraImpl>(cache))
{
  cache->setIdKey(kQmlName);
}

Pictora::~Pictora() = default;

QString Pictora::getQmlName() const
{
  return kQmlName;
}

// The engine passes the part of the URL after the provider name, which for the cache's URLs is the
// hash.
QImage Pictora::requestImage(const QString& id, QSize* /*size*/, const QSize& /*requestedSize*/)
{
  return impl_->cache->requestImage(id);
}
