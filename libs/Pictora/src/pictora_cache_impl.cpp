/*
 * Keeps encoded images in one hash and weak references to their URL handles in another, both under
 * the MD5 of the caller's key. storeImage() writes the bytes and returns a shared URL string,
 * whose deleter removes both entries when the last copy goes. getSrc() leads from a key back to
 * the handle, and requestImage() from a handle or id to the decoded picture. Steps that need both
 * hashes lock them together.
 */
#include "pictora_cache_impl.h"

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/loggable_url.h"
#include "tagwell/logger_name.h"

#include <QCryptographicHash>

#include <boost/thread/locks.hpp>

// Always 32 hex digits, so a key containing slashes still fits into the last segment of an image
// URL.
QString getHashFromString(const QString& key)
{
  return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex());
}

SourceRef PictoraCacheImpl::storeImage(const QString& key, const QByteArray& img)
{
  const QString hash = getHashFromString(key);
  Logger::debug(createLogMessage(Q_FUNC_INFO, "Hash for key: ", loggableUrl(key), " is: ", hash), getLoggerName());

  // boost::lock takes both mutexes without risk of deadlock, whatever order another thread uses.
  auto lockedReferences = references.data.unique_synchronize(boost::defer_lock);
  auto lockedImages = images.data.unique_synchronize(boost::defer_lock);
  boost::lock(lockedReferences, lockedImages);

  // Written before the look for a live handle: storing a key again replaces the bytes, while
  // handles already out keep their URL and show the new picture.
  lockedImages->insert(hash, img);
  const auto found = lockedReferences->constFind(hash);
  if (found != lockedReferences->constEnd()) {
    // A reference whose last copy is being released right now has expired; its deleter leaves a
    // fresh reference alone, so one is made here instead of handing out a null handle.
    if (QSharedPointer<QString> live = found.value().toStrongRef()) {
      Logger::debug(createLogMessage(Q_FUNC_INFO, "Return image for: ", loggableUrl(key), " hash: ", hash),
                    getLoggerName());
      return SourceRef(live);
    }
  }
  auto* url = new QString(QStringLiteral("image://%1/%2").arg(idKey, hash));
  // Holding self keeps the hashes alive until the last handle goes. The deleter locks both
  // mutexes, which are not recursive, so a last copy must not be released while the same thread
  // holds either one.
  QSharedPointer<QString> shared(url, [self = shared_from_this(), hash](QString* released) {
    {
      auto releasedReferences = self->references.data.unique_synchronize(boost::defer_lock);
      auto releasedImages = self->images.data.unique_synchronize(boost::defer_lock);
      boost::lock(releasedReferences, releasedImages);
      // A fresh reference made for the same hash since the last copy went belongs to someone else.
      const auto entry = releasedReferences->constFind(hash);
      // The count is already zero when the deleter runs, so its own entry reads as null. If
      // another thread stored the key in between, the entry is live and both hashes are left as
      // they are.
      if (entry != releasedReferences->constEnd() && entry.value().isNull()) {
        releasedReferences->remove(hash);
        releasedImages->remove(hash);
      }
      Logger::debug(createLogMessage(Q_FUNC_INFO, "After remove storage size: ", releasedImages->size(),
                                     ", Ref size: ", releasedReferences->size()),
                    getLoggerName());
    }
    delete released;
  });
  // Weak on purpose: a strong pointer here would keep the count above zero, and no image would
  // ever leave the cache.
  lockedReferences->insert(hash, shared.toWeakRef());
  return SourceRef(shared);
}

// Drops the bytes but not the reference, so while a handle lives, contains() and getSrc() still
// find the key and requestImage() returns a null image.
void PictoraCacheImpl::removeImage(const QString& key)
{
  const QString hash = getHashFromString(key);
  qsizetype left = 0;
  {
    auto locked = images.data.synchronize();
    locked->remove(hash);
    left = locked->size();
  }
  Logger::debug(createLogMessage(Q_FUNC_INFO, "RemoveImage Cache size: ", left), getLoggerName());
}

bool PictoraCacheImpl::contains(const QString& key) const
{
  return references.contains(getHashFromString(key));
}

void PictoraCacheImpl::setIdKey(const QString& key)
{
  // Handles already given out keep the name they were made with.
  idKey = key;
}

SourceRef PictoraCacheImpl::getSrc(const QString& key) const
{
  const QVariant found = references.valueIfContains(getHashFromString(key));
  if (found.isNull()) {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "SourceRef is not found for key: ", loggableUrl(key)), getLoggerName());
    return {};
  }
  // If the last copy goes after the look-up, this yields a null handle, the same answer as for an
  // unknown key.
  return SourceRef(found.value<QWeakPointer<QString>>().toStrongRef());
}

QImage PictoraCacheImpl::requestImage(const SourceRef& src) const
{
  const QString url = src.getData();
  QString id;
  const QLatin1StringView scheme("image://");
  // A null handle or a foreign URL leaves the id empty, and the look-up then finds nothing.
  if (url.startsWith(scheme)) {
    const QString rest = url.mid(scheme.size());
    id = rest.mid(rest.lastIndexOf(u'/') + 1);
  }
  return requestImage(id);
}

QImage PictoraCacheImpl::requestImage(const QString& id) const
{
  const QVariant found = images.valueIfContains(id);
  if (found.isNull()) {
    Logger::debug(createLogMessage(Q_FUNC_INFO, "Preview is not found in the storage: ", id), getLoggerName());
    return {};
  }
  // Works on a copy taken under the lock, so slow decoding blocks nobody; it is repeated on every
  // call.
  QImage image = QImage::fromData(found.toByteArray());
  if (image.isNull())
    Logger::warning(createLogMessage(Q_FUNC_INFO, "Return empty image: ", id), getLoggerName());
  return image;
}
