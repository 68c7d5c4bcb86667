#pragma once

#include "videowall/services/space_service/space_subscription.h"

#include <v2/space/space_stream.pb.h>

#include <coro_utils/scoped_cancelable.h>
#include <rpc_client/rpc_server_stream.h>

#include <grpcpp/support/status.h>

#include <memory>

namespace desktop::videowall {

// One space's update stream: reopened one second after it ends for any reason.
class SpaceSubscriptionImpl : public SpaceSubscription {
  Q_OBJECT

public:
  using Request = systems::orvo::api::desktop::v2::space::StreamSpaceUpdatesRequest;
  using Response = systems::orvo::api::desktop::v2::space::StreamSpaceUpdatesResponse;
  using Stream = orvo::desktop::rpc::RpcServerStream<Request, Response>;

  explicit SpaceSubscriptionImpl(QString spaceId);

  systems::orvo::api::desktop::v2::common::space::Space getSpace() override;
  QString getRoomName(const QString& roomId) const override;
  bool isLoading() override;

  // Replaces the running call by this one, not started yet.
  void restart(std::shared_ptr<Stream> stream);
  void restart();
  // Cancels the call; the space keeps its content.
  void stop();

  boost::asio::awaitable<void> start();
  boost::asio::awaitable<void> run(std::shared_ptr<Stream> stream);

  void onSuccess(const Response::Success& success);
  void onUpdate(const Response::Success::Update& update);
  void onFailure(const Response::Failure& failure);
  void reportFailure(const grpc::Status& status);

private:
  bool m_loading = false;
  Request m_request;
  std::shared_ptr<Stream> m_stream;
  systems::orvo::api::desktop::v2::common::space::Space m_space;
  CoroUtils::ScopedCancelable m_task;
};

}  // namespace desktop::videowall
