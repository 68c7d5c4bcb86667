#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

namespace orvo::desktop::rpc {

// One server-streaming call, used once: start with the request, read until false, then finish.
// Dropping a started call that was not finished cancels it.
template <class Request, class Response>
class RpcServerStream {
public:
    virtual ~RpcServerStream() = default;

    // Sends the request; a call that cannot start is finished at once: its status is reported and
    // thrown.
    virtual boost::asio::awaitable<void> start(const Request& request) = 0;
    // False when the server ended the stream or the call failed; finish then tells which. A message
    // that does not parse fails the call at once: its INTERNAL status is reported and thrown.
    virtual boost::asio::awaitable<bool> read(Response& response) = 0;
    // Awaits the final status; a status other than OK is thrown as orvo::desktop::GrpcStatusException.
    virtual boost::asio::awaitable<void> finish() = 0;
};

} // namespace orvo::desktop::rpc
