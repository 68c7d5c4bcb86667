#pragma once

#include "glimpser/preview_request_info.h"
#include "glimpser/preview_response_info.h"
#include "pictora/synchronized_hash.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QVariant>

class Cellarix;
class PictoraCache;

// The cache stage: answers requests from the image cache or the store and sets each channel's
// remembered url, which decides whether it is downloaded.
class CacheProcessor : public QObject
{
  Q_OBJECT

public:
  CacheProcessor(PictoraCache* cache, Cellarix* store, SynchronizedHash<QString, QString>& urls, QObject* parent);
  ~CacheProcessor() override;

  void process(const QList<PreviewRequestInfo>& requests);
  void stopAll();

Q_SIGNALS:
  void cacheProcessed(QList<PreviewResponseInfo> cachedResult, QList<PreviewRequestInfo> initialRequest);

private Q_SLOTS:
  void onProcessReady(const QList<PreviewRequestInfo>& requestPackage);

private:
  QVariant checkStorage(const PreviewRequestInfo& request);

  PictoraCache* cache;
  Cellarix* store;
  SynchronizedHash<QString, QString>& urls;
  QList<QFutureWatcher<QVariant>*> watchers;
};
