#pragma once

#include "clipforge/clipforge_export.h"

#include <QHash>
#include <QMutex>
#include <QSharedPointer>
#include <QString>

class QGifImage;

// GIFs kept in memory as data URLs under a digest of a name. Safe to use from several threads.
class CLIPFORGE_EXPORT GifStorage
{
public:
  QString saveGif(const QString& name, QSharedPointer<QGifImage> gif);
  QString getEncodedGif(const QString& key);
  void clear();

private:
  QHash<QString, QSharedPointer<QString>> gifs;
  QMutex mutex;
};
