#pragma once

#include "videowall/services/service.h"

#include <v3/hx27svc/service/request_access_in_space/service.grpc.pb.h>

#include <boost/asio/awaitable.hpp>

namespace desktop::videowall {

// Asks a space's owner for access on behalf of the signed-in user.
class RequestAccessInSpaceService : public Service {
  Q_OBJECT

public:
  using Request =
      systems::orvo::api::ecosystem::v3::hx27svc::service::request_access_in_space::RequestAccessInSpaceRequest;
  using Response =
      systems::orvo::api::ecosystem::v3::hx27svc::service::request_access_in_space::RequestAccessInSpaceResponse;

  using Service::Service;

  // The request must stay alive until the awaitable has completed. Raises the errors of the call:
  // "Channel is not set" without a channel, GrpcStatusException for a status other than OK; a
  // `failure` response is returned like any other.
  virtual boost::asio::awaitable<Response> requestAccessInSpace(const Request& request) = 0;
};

}  // namespace desktop::videowall
