/*
 * Hands out one running light-device stream per space. subscribe() reuses the stream that callers
 * still hold, or builds one, gives it a client and starts it; setChannel() swaps the channel in
 * the RPC client that the streams share and has them restart.
 */
#include "videowall/services/light_hub_devices_service/light_hub_devices_service_impl.h"

#include "videowall/checks/checks.h"
#include "videowall/services/server_stream/rpc_server_stream_client.h"

#include <rpc_client/logging_rpc_client_observer.h>

namespace desktop::videowall {

LightHubDevicesServiceImpl::LightHubDevicesServiceImpl(agrpc::GrpcContext& context, CloudService& cloudService,
                                                       QObject* parent)
    : LightHubDevicesService(parent),
      m_rpcClient(std::make_shared<orvo::desktop::rpc::RpcClient<Cloud>>(
          context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(Cloud::service_full_name()))),
      m_cloudService(cloudService) {}

std::shared_ptr<LightHubDevicesSubscription> LightHubDevicesServiceImpl::subscribe(const QString& spaceId) {
  VIDEOWALL_CHECK_RETURN(!spaceId.isEmpty(), "spaceId should not be empty", nullptr);
  using Subscription = ServerStream<LightHubDevicesSubscriptionImpl>;
  // lock() gives null both for a space never seen and for one whose last holder has gone.
  if (std::shared_ptr<Subscription> live = m_subscriptions.value(spaceId).lock()) {
    return live;
  }
  auto subscription = std::make_shared<Subscription>(spaceId);
  connect(this, &LightHubDevicesServiceImpl::channelChanged, subscription.get(), &Subscription::restart);
  // The id is captured by value because the subscription is being destroyed when this runs.
  connect(subscription.get(), &QObject::destroyed, this, [this, spaceId] {
    // A newer subscription of the space may already hold the entry.
    if (const auto entry = m_subscriptions.constFind(spaceId); entry != m_subscriptions.constEnd() && entry->expired()) {
      m_subscriptions.remove(spaceId);
    }
  });
  subscription->setClient(
      std::make_shared<RpcServerStreamClient<Cloud, &Cloud::Stub::PrepareAsyncexecute>>(m_rpcClient));
  subscription->restart();
  m_subscriptions.insert(spaceId, subscription);
  return subscription;
}

void LightHubDevicesServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  // The channel is replaced before the signal goes out, so the streams restart on the new one.
  m_rpcClient->setChannel(channel);
  Q_EMIT channelChanged();
}

}  // namespace desktop::videowall
