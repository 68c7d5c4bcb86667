/*
 * Hands out one shared subscription per space id and ties its stream to the current RPC channel. A
 * subscription gets a new server stream from m_client when it is created, when the channel changes
 * and when it reports disconnected(). The hash holds weak pointers, so the callers own the
 * subscriptions, and an entry goes when its subscription is destroyed.
 */
#include "videowall/services/space_service/space_service_impl.h"

#include <rpc_client/logging_rpc_client_observer.h>

#include <QDebug>

namespace desktop::videowall {

using Cloud = systems::orvo::api::desktop::v2::space::SpaceService;

SpaceServiceImpl::SpaceServiceImpl(agrpc::GrpcContext& context, QObject* parent)
    : SpaceService(parent),
      m_client(context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(Cloud::service_full_name())) {}

std::shared_ptr<SpaceSubscription> SpaceServiceImpl::subscribe(const QString& spaceId) {
  // An id without an entry yields an empty weak pointer, whose lock() is null just like that of an
  // expired one.
  if (const std::shared_ptr<SpaceSubscriptionImpl> live = m_subscriptions.value(spaceId).lock()) {
    return live;
  }
  auto subscription = std::make_shared<SpaceSubscriptionImpl>(spaceId);
  SpaceSubscriptionImpl* raw = subscription.get();
  // The subscription is the context of both: the connections end with it.
  connect(this, &SpaceServiceImpl::channelChanged, raw, [this, raw] { restartSubscription(*raw); });
  connect(raw, &SpaceSubscription::disconnected, raw, [this, raw] { restartSubscription(*raw); });
  connect(raw, &QObject::destroyed, this, [this, spaceId] {
    // Only an expired entry is removed: a newer subscription stored under the same id must keep
    // its entry.
    if (const auto entry = m_subscriptions.constFind(spaceId);
        entry != m_subscriptions.constEnd() && entry->expired()) {
      m_subscriptions.remove(spaceId);
    }
  });
  restartSubscription(*raw);
  m_subscriptions.insert(spaceId, subscription);
  return subscription;
}

void SpaceServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  // The client gets the channel before the signal goes out, because the connected lambdas open
  // their new calls through m_client.
  m_client.setChannel(channel);
  Q_EMIT channelChanged();
}

void SpaceServiceImpl::restartSubscription(SpaceSubscriptionImpl& subscription) {
  if (m_client.hasStub()) {
    subscription.restart(m_client.createServerStream<&Cloud::Stub::PrepareAsyncstream>());
  } else {
    qWarning() << "RPC channel is not set, stop the stream.";
    subscription.stop();
  }
}

}  // namespace desktop::videowall
