#pragma once

#include "videowall/services/space_list_service/space_list_subscription.h"

#include <v2/common/user/context_role.pb.h>
#include <v3/hx27svc/service/stream_spaces_list/request.pb.h>
#include <v3/hx27svc/service/stream_spaces_list/response.pb.h>

#include <coro_utils/scoped_cancelable.h>
#include <rpc_client/rpc_server_stream.h>

#include <boost/asio/awaitable.hpp>
#include <grpcpp/support/status.h>

#include <memory>

namespace desktop::videowall {

// One page request of the spaces list; its stream is reopened with the same request one second
// after it ends.
class SpaceListSubscriptionImpl : public SpaceListSubscription {
public:
  using Request = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_spaces_list::StreamSpacesListRequest;
  using Response = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_spaces_list::StreamSpacesListResponse;
  using Stream = orvo::desktop::rpc::RpcServerStream<Request, Response>;
  using Pagination = systems::orvo::api::ecosystem::v3::hx27svc::commonmodels::space::Pagination;
  using ContextRole = systems::orvo::api::desktop::v2::common::user::ContextRole;

  SpaceListSubscriptionImpl(const Pagination& pagination, const QString& searchPhrase, int pageSize, ContextRole role);

  std::vector<CambarSpace> getSpaces() const override;
  bool isForward() const override;
  int64_t pageSize() const override;

  // Replaces the running stream by this one, not started yet, and starts it.
  void restart(std::shared_ptr<Stream> stream);
  void restart();
  // Cancels the stream; the page stays readable.
  void stop();

  void onSuccess(const Response::Success& success);
  void onFailure(const Response::Failure& failure);

private:
  boost::asio::awaitable<void> start();
  boost::asio::awaitable<void> run(std::shared_ptr<Stream> stream);
  void reportFailure(const grpc::Status& status);

  Request m_request;
  std::shared_ptr<Stream> m_stream;
  std::vector<CambarSpace> m_spaces;
  bool m_isForward = true;
  int64_t m_pageSize = 0;
  CoroUtils::ScopedCancelable m_task;
};

}  // namespace desktop::videowall
