#include "videowall/services/request_services/send_feedback_on_video_functionality_service_impl.h"

#include <rpc_client/logging_rpc_client_observer.h>

namespace desktop::videowall {

using SendFeedbackOnVideoFunctionalityCloud =
    systems::orvo::api::ecosystem::v3::hx27svc::service::send_feedback_on_video_functionality::SendFeedbackOnVideoFunctionalityService;

SendFeedbackOnVideoFunctionalityServiceImpl::SendFeedbackOnVideoFunctionalityServiceImpl(
    agrpc::GrpcContext& context, QObject* parent)
    : SendFeedbackOnVideoFunctionalityService(parent),
      m_client(context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(SendFeedbackOnVideoFunctionalityCloud::service_full_name())) {}

boost::asio::awaitable<SendFeedbackOnVideoFunctionalityService::Response> SendFeedbackOnVideoFunctionalityServiceImpl::
    sendFeedbackOnVideoFunctionality(const Request& request) {
  co_return co_await m_client.call<&SendFeedbackOnVideoFunctionalityCloud::Stub::PrepareAsyncexecute>(request);
}

void SendFeedbackOnVideoFunctionalityServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  m_client.setChannel(channel);
}

}  // namespace desktop::videowall
