#include "videowall/services/request_services/request_access_in_space_service_impl.h"

#include <rpc_client/logging_rpc_client_observer.h>

namespace desktop::videowall {

using RequestAccessInSpaceCloud = systems::orvo::api::ecosystem::v3::hx27svc::service::request_access_in_space::RequestAccessInSpaceService;

RequestAccessInSpaceServiceImpl::RequestAccessInSpaceServiceImpl(agrpc::GrpcContext& context, QObject* parent)
    : RequestAccessInSpaceService(parent),
      m_client(context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(RequestAccessInSpaceCloud::service_full_name())) {}

boost::asio::awaitable<RequestAccessInSpaceService::Response> RequestAccessInSpaceServiceImpl::
    requestAccessInSpace(const Request& request) {
  co_return co_await m_client.call<&RequestAccessInSpaceCloud::Stub::PrepareAsyncexecute>(request);
}

void RequestAccessInSpaceServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  m_client.setChannel(channel);
}

}  // namespace desktop::videowall
