#pragma once

#include "videowall/services/request_services/request_access_in_space_service.h"

#include <rpc_client/rpc_client.h>

#include <memory>

namespace desktop::videowall {

class RequestAccessInSpaceServiceImpl : public RequestAccessInSpaceService {
  Q_OBJECT

public:
  RequestAccessInSpaceServiceImpl(agrpc::GrpcContext& context, QObject* parent);

  boost::asio::awaitable<Response> requestAccessInSpace(const Request& request) override;

public Q_SLOTS:
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

private:
  orvo::desktop::rpc::RpcClient<
      systems::orvo::api::ecosystem::v3::hx27svc::service::request_access_in_space::RequestAccessInSpaceService> m_client;
};

}  // namespace desktop::videowall
