#pragma once

#include "videowall/services/service.h"

#include <v3/hx27svc/service/send_feedback_on_video_functionality/service.grpc.pb.h>

#include <boost/asio/awaitable.hpp>

namespace desktop::videowall {

// Reports the user's feedback on a video detection to the cloud.
class SendFeedbackOnVideoFunctionalityService : public Service {
  Q_OBJECT

public:
  using Request =
      systems::orvo::api::ecosystem::v3::hx27svc::service::send_feedback_on_video_functionality::SendFeedbackOnVideoFunctionalityRequest;
  using Response =
      systems::orvo::api::ecosystem::v3::hx27svc::service::send_feedback_on_video_functionality::SendFeedbackOnVideoFunctionalityResponse;

  using Service::Service;

  // The request must stay alive until the awaitable has completed. Raises the errors of the call:
  // "Channel is not set" without a channel, GrpcStatusException for a status other than OK; a
  // `failure` response is returned like any other.
  virtual boost::asio::awaitable<Response> sendFeedbackOnVideoFunctionality(const Request& request) = 0;
};

}  // namespace desktop::videowall
