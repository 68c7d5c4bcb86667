#pragma once

#include "glimpser/glimpser_export.h"
#include "glimpser/preview_request_info.h"
#include "glimpser/preview_response_info.h"
#include "glimpser/preview_subscriber.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class Cellarix;
class GlimpserImpl;
class PictoraCache;

// Camera previews by package: answered from the image cache, the encrypted store or a download, and
// delivered to the subscribers of each edge id. Call it on the thread that created it, which must run
// an event loop. The cache and the store must outlive it.
class GLIMPSER_EXPORT Glimpser : public QObject
{
public:
  Glimpser(PictoraCache* cache, Cellarix* store, QObject* parent = nullptr);
  ~Glimpser() override;

  void requestPreviews(const QList<PreviewRequestInfo>& package);
  SourceRef getSrc(const QString& edgeId, const QString& guid, const QString& url, bool allowed) const;
  void subscribe(const QString& id, PreviewSubscriber* subscriber);
  void unsubscribe(const QString& id, PreviewSubscriber* subscriber);
  QImage getImage(const SourceRef& src) const;
  void stop();

private:
  QPointer<GlimpserImpl> impl;
};
