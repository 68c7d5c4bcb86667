#pragma once

#include "pictora/pictora_export.h"
#include "pictora/source_ref.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <memory>

class PictoraCacheImpl;

// Encoded images under caller-chosen keys, each handed out as a SourceRef whose URL the Pictora image
// provider serves. Safe to call from any thread.
class PICTORA_EXPORT PictoraCache
{
public:
  PictoraCache();
  virtual ~PictoraCache();
  PictoraCache(const PictoraCache&) = delete;
  PictoraCache& operator=(const PictoraCache&) = delete;

  SourceRef storeImage(const QString& key, const QByteArray& img);
  void removeImage(const QString& key);
  bool contains(const QString& key) const;
  void setIdKey(const QString& key);
  SourceRef getSrc(const QString& key) const;
  QImage requestImage(const SourceRef& src) const;
  QImage requestImage(const QString& id) const;

private:
  std::shared_ptr<PictoraCacheImpl> impl_;
};
