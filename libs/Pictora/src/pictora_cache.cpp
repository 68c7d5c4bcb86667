/*
 * Forwards to PictoraCacheImpl, which holds the hashes and their locks. The implementation is
 * shared, because the handles given out hold it too: their deleter still needs the hashes after
 * this object is gone.
 */
#include "pictora/pictora_cache.h"

#include "pictora_cache_impl.h"

PictoraCache::PictoraCache()
    : impl_(std::make_shared<PictoraCacheImpl>())
{
}

PictoraCache::~PictoraCache() = default;

SourceRef PictoraCache::storeImage(const QString& key, const QByteArray& img)
{
  return impl_->storeImage(key, img);
}

void PictoraCache::removeImage(const QString& key)
{
  impl_->removeImage(key);
}

bool PictoraCache::contains(const QString& key) const
{
  return impl_->contains(key);
}

void PictoraCache::setIdKey(const QString& key)
{
  impl_->setIdKey(key);
}

SourceRef PictoraCache::getSrc(const QString& key) const
{
  return impl_->getSrc(key);
}

QImage PictoraCache::requestImage(const SourceRef& src) const
{
  return impl_->requestImage(src);
}

QImage PictoraCache::requestImage(const QString& id) const
{
  return impl_->requestImage(id);
}
