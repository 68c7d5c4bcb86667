/*
 * Declares the space service that shares one stream subscription per space id and moves the live
 * ones to a new channel through channelChanged().
 */
#pragma once

#include "videowall/services/space_service/space_service.h"
#include "videowall/services/space_service/space_subscription_impl.h"

#include <v2/space/space_service.grpc.pb.h>

#include <rpc_client/rpc_client.h>

#include <QHash>

#include <memory>

namespace desktop::videowall {

class SpaceServiceImpl : public SpaceService {
  Q_OBJECT

public:
  SpaceServiceImpl(agrpc::GrpcContext& context, QObject* parent);

  std::shared_ptr<SpaceSubscription> subscribe(const QString& spaceId) override;

public Q_SLOTS:
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

Q_SIGNALS:
  void channelChanged();

private:
  // Opens a new call for the subscription, or stops it without a channel.
  void restartSubscription(SpaceSubscriptionImpl& subscription);

  orvo::desktop::rpc::RpcClient<systems::orvo::api::desktop::v2::space::SpaceService> m_client;
  // Weak entries by space id: they do not keep a subscription alive, so an entry may have expired
  // and must be locked before use.
  QHash<QString, std::weak_ptr<SpaceSubscriptionImpl>> m_subscriptions;
};

}  // namespace desktop::videowall
