#pragma once

#include <coro_utils/scoped_cancelable.h>

#include <agrpc/grpc_context.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/executor_work_guard.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace grpc {
class Channel;
}

namespace spdlog {
class logger;
}

namespace orvo::desktop::rpc {

// One gRPC connection: a GrpcContext run by a thread of its own, on which every call of the
// connection is made; the current channel; and a watch that turns the channel's connectivity into
// a connected flag, reporting each change through the callback on the callback executor.
//
// Everything but the event-loop thread belongs to the owner's thread (the callback executor's).
class GrpcClient {
public:
    // An empty callback or executor terminates the process.
    GrpcClient(std::shared_ptr<spdlog::logger> logger, std::function<void(bool)> callback,
               boost::asio::any_io_executor executor);

    GrpcClient(const GrpcClient&) = delete;
    GrpcClient& operator=(const GrpcClient&) = delete;

    // Reports a connected client as disconnected, stops and joins the event-loop thread, then
    // drops whatever is still pending on the queue.
    virtual ~GrpcClient();

    // Stops and joins the event-loop thread. Nothing completes any more: operations still pending
    // stay on the queue until the client is destroyed, which drops them on the destroying thread.
    // An owner shutting down calls it before cancelling its calls, so that a call's last state is
    // released on the owner's thread, not on the event-loop thread. Harmless when called again.
    void stop();

    // Replaces the channel (null: none) and restarts the watch; clears the connected flag without
    // a callback.
    void setChannel(std::shared_ptr<grpc::Channel> channel);
    std::shared_ptr<grpc::Channel> channel() const;

    agrpc::GrpcContext& context();

    bool isConnected() const;
    // Calls the callback when the flag changes.
    void setConnected(bool connected);

private:
    boost::asio::awaitable<void> stateNotify();

    std::function<void(bool)> m_callback;
    bool m_connected = false;
    std::thread m_thread;
    agrpc::GrpcContext m_context;
    std::shared_ptr<grpc::Channel> m_channel;
    std::optional<boost::asio::executor_work_guard<agrpc::GrpcContext::executor_type>> m_workGuard;
    CoroUtils::ScopedCancelable m_watch;
    std::shared_ptr<spdlog::logger> m_logger;
    boost::asio::any_io_executor m_executor;
};

} // namespace orvo::desktop::rpc
