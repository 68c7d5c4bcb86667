#pragma once

#include "videowall/services/stream_cambar_service/cam_bar_subscription_impl.h"
#include "videowall/services/stream_cambar_service/stream_cambar_service.h"

#include <v3/hx27svc/service/stream_cambar/service.grpc.pb.h>

#include <rpc_client/rpc_client.h>

#include <QHash>

#include <memory>

namespace desktop::videowall {

class CloudService;

class StreamCambarServiceImpl : public StreamCambarService {
  Q_OBJECT

public:
  StreamCambarServiceImpl(agrpc::GrpcContext& context, CloudService* cloudService, QObject* parent);

  std::shared_ptr<CamBarSubscription> subscribe(QString spaceId) override;

  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

Q_SIGNALS:
  void channelChanged();

private:
  // Gives the subscription a fresh stream, or stops it without a channel.
  void restartSubscription(CamBarSubscriptionImpl& subscription);

  CloudService& m_cloudService;
  QHash<QString, std::weak_ptr<CamBarSubscription>> m_subscriptions;
  orvo::desktop::rpc::RpcClient<systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cambar::StreamCambarService>
      m_client;
};

}  // namespace desktop::videowall
