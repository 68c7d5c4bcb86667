#include "videowall/services/automation_scenarios_service/automation_scenarios_service_impl.h"

#include "videowall/services/server_stream/rpc_server_stream_client.h"

#include <rpc_client/logging_rpc_client_observer.h>

namespace desktop::videowall {

AutomationScenariosServiceImpl::AutomationScenariosServiceImpl(agrpc::GrpcContext& context, QObject* parent)
    : AutomationScenariosService(parent),
      m_rpcClient(std::make_shared<orvo::desktop::rpc::RpcClient<Cloud>>(
          context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(Cloud::service_full_name()))) {}

std::shared_ptr<AutomationScenariosServiceSubscription> AutomationScenariosServiceImpl::subscribe(
    const std::string& spaceId) {
  using Subscription = ServerStream<AutomationScenariosServiceSubscriptionImpl>;
  if (std::shared_ptr<Subscription> live = m_subscriptions.value(spaceId).lock()) {
    return live;
  }
  // Holders may let go inside one of its signals: the object then goes once control is back in the
  // event loop, never under its own emitting code.
  std::shared_ptr<Subscription> subscription(new Subscription(spaceId), [](Subscription* object) {
    object->deleteLater();
  });
  connect(this, &AutomationScenariosServiceImpl::channelChanged, subscription.get(), &Subscription::restart);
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

void AutomationScenariosServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  m_rpcClient->setChannel(channel);
  Q_EMIT channelChanged();
}

}  // namespace desktop::videowall
