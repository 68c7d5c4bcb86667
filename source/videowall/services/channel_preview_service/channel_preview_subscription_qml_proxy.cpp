/*
 * Joins a QML object to the subscription for one channel: the constructor obtains it from the
 * service and connects its signal, and each change is passed on together with the URL valid at
 * that moment.
 */
#include "videowall/services/channel_preview_service/channel_preview_subscription_qml_proxy.h"

#include "videowall/services/channel_preview_service/channel_preview_logging.h"
#include "videowall/services/channel_preview_service/channel_preview_service.h"

namespace desktop::videowall {

ChannelPreviewSubscriptionQmlProxy::ChannelPreviewSubscriptionQmlProxy(ChannelPreviewService* service,
                                                                       const QString& spaceId,
                                                                       const QString& videoEdgeId,
                                                                       const QString& channelId, QObject* parent)
    : QObject(parent) {
  if (service == nullptr) {
    qCWarning(channel_preview_service) << "ChannelPreviewService is null";
    // The proxy stays usable without a subscription: url() returns an empty string and updated()
    // is never emitted.
    return;
  }
  m_subscription = service->subscribe(spaceId, videoEdgeId, channelId);
  if (!m_subscription) {
    qCWarning(channel_preview_service) << "Failed to create subscription for" << spaceId << videoEdgeId << channelId;
    return;
  }
  connect(m_subscription.get(), &ChannelPreviewSubscription::updated, this,
          &ChannelPreviewSubscriptionQmlProxy::onUpdated);
}

QString ChannelPreviewSubscriptionQmlProxy::url() const {
  return m_subscription ? m_subscription->url().toString() : QString();
}

// No null check is needed, since the connection that leads here is made only once m_subscription
// is set, and nothing resets it.
void ChannelPreviewSubscriptionQmlProxy::onUpdated() { Q_EMIT updated(m_subscription->url().toString()); }

}  // namespace desktop::videowall
