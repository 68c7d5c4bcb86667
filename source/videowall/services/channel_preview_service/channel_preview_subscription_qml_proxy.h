#pragma once

#include "videowall/services/channel_preview_service/channel_preview_subscription.h"

#include <QObject>
#include <QString>

#include <memory>

namespace desktop::videowall {

class ChannelPreviewService;

// What QML holds of a channel's preview: keeps the subscription alive for as long as QML keeps the
// proxy, and tells the image URL.
class ChannelPreviewSubscriptionQmlProxy : public QObject {
  Q_OBJECT

public:
  ChannelPreviewSubscriptionQmlProxy(ChannelPreviewService* service, const QString& spaceId,
                                     const QString& videoEdgeId, const QString& channelId, QObject* parent);

  // Empty while there is no preview (QML then shows its placeholder).
  Q_INVOKABLE QString url() const;

Q_SIGNALS:
  void updated(QString url);

private Q_SLOTS:
  void onUpdated();

private:
  std::shared_ptr<ChannelPreviewSubscription> m_subscription;
};

}  // namespace desktop::videowall
