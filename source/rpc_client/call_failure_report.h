#pragma once

#include <boost/asio/awaitable.hpp>
#include <grpcpp/support/status.h>

#include <functional>

namespace orvo::desktop {

// Awaits one call and hands whatever ended it badly to `report` as a gRPC status: its own status
// when the server gave one, UNKNOWN with the text of any other exception. A cancellation is not a
// failure and passes through to the caller.
boost::asio::awaitable<void> reportCallFailure(boost::asio::awaitable<void> call,
                                               std::function<void(const grpc::Status&)> report);

}  // namespace orvo::desktop
