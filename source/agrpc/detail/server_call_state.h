#pragma once

#include "agrpc/detail/completion_handler.h"
#include "agrpc/detail/queue_operation.h"
#include "agrpc/grpc_context.h"

#include <boost/asio/cancellation_type.hpp>
#include <boost/asio/error.hpp>
#include <boost/system/error_code.hpp>
#include <grpcpp/server_context.h>

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace agrpc::detail {

// The server context's done notification: gRPC hands it back once a call that arrived has ended
// (answered, cancelled by the client, past its deadline or cut by the server's shutdown). It keeps
// the call's state alive until then.
class ServerDoneNotification final : public QueueOperation {
public:
    explicit ServerDoneNotification(grpc::ServerContext& context) noexcept : context_(context) {}

    // Once the call has arrived: the event is pending from now on.
    void arm(GrpcContext& grpcContext, std::shared_ptr<void> owner)
    {
        owner_ = std::move(owner);
        track_operation(grpcContext, *this);
    }

    // At most one waiter; completes with success when the call has ended, with operation_aborted
    // when the wait itself is cancelled (the call goes on).
    void wait(CompletionHandler<void(boost::system::error_code)> handler, const GrpcExecutor& executor,
              std::weak_ptr<void> owner)
    {
        boost::asio::cancellation_slot slot = handler.slot();
        std::unique_lock lock(mutex_);
        if (done_ || waiter_) {
            const boost::system::error_code result =
                done_ ? boost::system::error_code() : boost::system::error_code(boost::asio::error::already_started);
            lock.unlock();
            std::move(handler).post(executor, result);
            return;
        }
        waiter_.emplace(std::move(handler));
        lock.unlock();
        if (slot.is_connected()) {
            slot.template emplace<Canceller>(this, std::move(owner), executor);
        }
    }

    void complete(bool, bool discard) override
    {
        std::optional<CompletionHandler<void(boost::system::error_code)>> waiter;
        {
            const std::lock_guard lock(mutex_);
            done_ = true;
            waiter.swap(waiter_);
        }
        // May destroy the call's state, and this with it.
        const std::shared_ptr<void> owner = std::move(owner_);
        if (waiter && !discard) {
            std::move(*waiter).complete({});
        }
    }

    void cancel() noexcept override { context_.TryCancel(); }

private:
    class Canceller {
    public:
        Canceller(ServerDoneNotification* notification, std::weak_ptr<void> owner, GrpcExecutor executor)
            : notification_(notification), owner_(std::move(owner)), executor_(std::move(executor))
        {
        }

        void operator()(boost::asio::cancellation_type_t type) const
        {
            if (type == boost::asio::cancellation_type::none) {
                return;
            }
            const std::shared_ptr<void> owner = owner_.lock();
            if (!owner) {
                return;
            }
            std::optional<CompletionHandler<void(boost::system::error_code)>> waiter;
            {
                const std::lock_guard lock(notification_->mutex_);
                waiter.swap(notification_->waiter_);
            }
            if (waiter) {
                std::move(*waiter).post(executor_, boost::asio::error::operation_aborted);
            }
        }

    private:
        ServerDoneNotification* notification_; // followed only while owner_ locks
        std::weak_ptr<void> owner_;
        GrpcExecutor executor_;
    };

    grpc::ServerContext& context_;
    std::shared_ptr<void> owner_;
    std::mutex mutex_;
    bool done_ = false;
    std::optional<CompletionHandler<void(boost::system::error_code)>> waiter_;
};

// The request member of a call whose requests arrive on the stream.
struct NoRequest {};

// One server call: context, request, responder and done notification.
template <class Request, class Responder>
struct ServerCallState {
    ServerCallState() : responder(&context), done(context) {}

    grpc::ServerContext context;
    Request request;
    Responder responder;
    ServerDoneNotification done;
    bool finished = false;
};

} // namespace agrpc::detail
