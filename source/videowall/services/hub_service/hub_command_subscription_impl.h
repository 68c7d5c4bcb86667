/*
 * Declares a hub command that runs as a coroutine over its own copies of the message and the
 * client.
 */
#pragma once

#include "videowall/services/hub_service/hub_command_subscription.h"

#include <v1/hub/main/hub_service.grpc.pb.h>

#include <coro_utils/scoped_cancelable.h>
#include <rpc_client/rpc_client.h>

namespace desktop::videowall {

class HubCommandSubscriptionImpl : public HubCommandSubscription {
  Q_OBJECT

public:
  using RpcClient = orvo::desktop::rpc::RpcClient<::HubService>;
  using HubCommand = systems::orvo::hx27::grpc::v1::hub::main::HubCommand;

  HubCommandSubscriptionImpl(RpcClient client, HubCommand command, QObject* parent = nullptr);

  void start() override;
  Outcome outcome() const override;
  std::optional<HubCommand::Answer> answer() const override;

  // Works on this object's members, so the object must outlive the run.
  boost::asio::awaitable<void> sendHubCommand();

private:
  HubCommand m_command;
  RpcClient m_client;
  // Declared after the command and the client, which the coroutine uses, so it is destroyed before
  // them.
  CoroUtils::ScopedCancelable m_task;
  Outcome m_outcome = Outcome::kPending;
  // Stays empty when the call fails.
  std::optional<HubCommand::Answer> m_answer;
};

}  // namespace desktop::videowall
