#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

namespace orvo::desktop::rpc {

// One bidirectional call, used once: start, then read and write as the protocol needs (at most one
// read and one write pending), then finish. Dropping a started call that was not finished cancels
// it.
template <class Request, class Response>
class RpcStream {
public:
    virtual ~RpcStream() = default;

    // A call that cannot start is finished at once: its status is reported and thrown.
    virtual boost::asio::awaitable<void> start() = 0;
    // False when the server closed its side or the call failed; finish then tells which.
    virtual boost::asio::awaitable<bool> read(Response& response) = 0;
    // False when the call is broken; finish then tells why.
    virtual boost::asio::awaitable<bool> write(const Request& request) = 0;
    // Half-closes the sending side when still open and awaits the final status; a status other than
    // OK is thrown as orvo::desktop::GrpcStatusException.
    virtual boost::asio::awaitable<void> finish() = 0;
};

} // namespace orvo::desktop::rpc
