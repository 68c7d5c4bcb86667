/*
 * Declares the state shared by PictoraCache and the handles it gave out.
 */
#pragma once

#include "pictora/source_ref.h"
#include "pictora/synchronized_hash.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWeakPointer>

#include <memory>

/* Lets QVariant carry the weak pointers that valueIfContains() returns. */
Q_DECLARE_METATYPE(QWeakPointer<QString>)

QString getHashFromString(const QString& key);

/* Must be created through a shared_ptr, since storeImage() calls shared_from_this(). */
class PictoraCacheImpl : public std::enable_shared_from_this<PictoraCacheImpl>
{
public:
  SourceRef storeImage(const QString& key, const QByteArray& img);
  void removeImage(const QString& key);
  bool contains(const QString& key) const;
  void setIdKey(const QString& key);
  SourceRef getSrc(const QString& key) const;
  QImage requestImage(const SourceRef& src) const;
  QImage requestImage(const QString& id) const;

private:
  SynchronizedHash<QString, QByteArray> images;
  /* An entry may already have expired while its deleter waits for the locks. */
  SynchronizedHash<QString, QWeakPointer<QString>> references;
  QString idKey;
};
