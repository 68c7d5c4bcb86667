#pragma once

#include "videowall/services/request_services/send_feedback_on_video_functionality_service.h"

#include <rpc_client/rpc_client.h>

#include <memory>

namespace desktop::videowall {

class SendFeedbackOnVideoFunctionalityServiceImpl : public SendFeedbackOnVideoFunctionalityService {
  Q_OBJECT

public:
  SendFeedbackOnVideoFunctionalityServiceImpl(agrpc::GrpcContext& context, QObject* parent);

  boost::asio::awaitable<Response> sendFeedbackOnVideoFunctionality(const Request& request) override;

public Q_SLOTS:
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

private:
  orvo::desktop::rpc::RpcClient<
      systems::orvo::api::ecosystem::v3::hx27svc::service::send_feedback_on_video_functionality::SendFeedbackOnVideoFunctionalityService> m_client;
};

}  // namespace desktop::videowall
