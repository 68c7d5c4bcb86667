/*
 * Keeps the table of running streams by space id and the one RPC client they use, so that a new
 * channel reaches them through a single call to setChannel().
 */
#pragma once

#include "videowall/services/light_hub_devices_service/light_hub_devices_service.h"
#include "videowall/services/light_hub_devices_service/light_hub_devices_subscription_impl.h"
#include "videowall/services/server_stream/server_stream.h"

#include <v3/hx27svc/service/stream_light_devices/service.grpc.pb.h>

#include <rpc_client/rpc_client.h>

#include <QHash>

#include <memory>

namespace desktop::videowall {

class CloudService;

class LightHubDevicesServiceImpl : public LightHubDevicesService {
  Q_OBJECT

public:
  using Cloud = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_light_devices::StreamLightDevicesService;

  LightHubDevicesServiceImpl(agrpc::GrpcContext& context, CloudService& cloudService, QObject* parent);

  std::shared_ptr<LightHubDevicesSubscription> subscribe(const QString& spaceId) override;

  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

Q_SIGNALS:
  // The restart() of each subscription is connected to this.
  void channelChanged();

private:
  std::shared_ptr<orvo::desktop::rpc::RpcClient<Cloud>> m_rpcClient;
  // Weak, so the table does not keep a stream alive; a stale entry is removed when its
  // subscription is destroyed.
  QHash<QString, std::weak_ptr<ServerStream<LightHubDevicesSubscriptionImpl>>> m_subscriptions;
  CloudService& m_cloudService;
};

}  // namespace desktop::videowall
