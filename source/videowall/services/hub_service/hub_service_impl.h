/*
 * Declares the hub service, which holds one RPC client and a table of the commands that have not
 * finished yet.
 */
#pragma once

#include "videowall/services/hub_service/hub_command_subscription_impl.h"
#include "videowall/services/hub_service/hub_service.h"

#include <QHash>

#include <memory>

namespace grpc {
class Channel;
}

namespace desktop::videowall {

class HubServiceImpl : public HubService {
  Q_OBJECT

public:
  HubServiceImpl(agrpc::GrpcContext& context, QObject* parent);

  // Not started yet; kept until it has finished. Empty when an id is empty.
  std::shared_ptr<HubCommandSubscription> createHubCommandSubscription(
      const QString& hubId, const QString& deviceId, const HubCommandSubscriptionImpl::HubCommand& command);
  std::shared_ptr<HubCommandSubscription> switchValvora(const QString& hubId, const QString& deviceId,
                                                        bool on) override;

public Q_SLOTS:
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

Q_SIGNALS:
  // Repeats each setChannel call, even when the channel is the same as before.
  void channelChanged(std::shared_ptr<grpc::Channel> channel);

private:
  // Each new command gets a copy.
  HubCommandSubscriptionImpl::RpcClient m_client;
  // Keyed by the command's address as decimal text: an object at 0x10 has the key "16".
  QHash<QString, std::shared_ptr<HubCommandSubscriptionImpl>> m_commands;
};

}  // namespace desktop::videowall
