#pragma once

#include "agrpc/detail/completion_handler.h"
#include "agrpc/detail/queue_operation.h"
#include "agrpc/grpc_context.h"

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace agrpc {

namespace detail {

// The request loop of one method: one request for the next call is always pending while the loop
// runs; each arrived call is handled by a coroutine of its own on the context. All of it runs on
// the context's thread.
template <class RPC, class Service, class Handler>
class RpcHandlerRegistration : public std::enable_shared_from_this<RpcHandlerRegistration<RPC, Service, Handler>> {
public:
    RpcHandlerRegistration(GrpcContext& context, Service& service, Handler handler,
                           CompletionHandler<void(std::exception_ptr)> completion)
        : context_(context), service_(service), handler_(std::move(handler)), completion_(std::move(completion))
    {
    }

    void requestNext()
    {
        if (stopped_) {
            return;
        }
        RPC rpc(context_);
        auto* operation = new RequestOperation(this->shared_from_this(), rpc);
        ++outstanding_;
        if (!start_operation(context_, *operation, [&](grpc::CompletionQueue*) {
                rpc.startRequest(service_, static_cast<void*>(operation));
            })) {
            operation->complete(false, true);
            requestEnded();
        }
    }

private:
    class RequestOperation final : public QueueOperation {
    public:
        RequestOperation(std::shared_ptr<RpcHandlerRegistration> registration, RPC rpc)
            : registration_(std::move(registration)), rpc_(std::move(rpc))
        {
        }

        void complete(bool ok, bool discard) override
        {
            std::shared_ptr<RpcHandlerRegistration> registration = std::move(registration_);
            RPC rpc = std::move(rpc_);
            delete this;
            if (ok) {
                // gRPC now owes the call's done notification, whatever happens to the call.
                rpc.arrived();
            }
            if (discard) {
                return;
            }
            if (!ok) {
                // The server is shutting down.
                registration->requestEnded();
                return;
            }
            registration->requestNext();
            registration->spawn(std::move(rpc));
            registration->requestEnded();
        }

        // A request ends with the server's shutdown.
        void cancel() noexcept override {}

    private:
        std::shared_ptr<RpcHandlerRegistration> registration_;
        RPC rpc_;
    };

    static boost::asio::awaitable<void> handle(std::shared_ptr<RpcHandlerRegistration> self, RPC rpc)
    {
        std::exception_ptr error;
        try {
            if constexpr (requires { rpc.request(); }) {
                co_await std::invoke(self->handler_, rpc, rpc.request());
            } else {
                co_await std::invoke(self->handler_, rpc);
            }
        } catch (...) {
            error = std::current_exception();
        }
        // A call left without an answer would stay open: cancel it.
        if (!rpc.is_finished()) {
            rpc.cancel();
        }
        if (error) {
            std::rethrow_exception(error);
        }
    }

    void spawn(RPC rpc)
    {
        ++outstanding_;
        boost::asio::co_spawn(context_, handle(this->shared_from_this(), std::move(rpc)),
                              [self = this->shared_from_this()](std::exception_ptr error) { self->handlerEnded(error); });
    }

    void handlerEnded(std::exception_ptr error)
    {
        if (error) {
            // A failing handler stops the loop; the request already pending still serves a call.
            stopped_ = true;
            if (!error_) {
                error_ = error;
            }
        }
        --outstanding_;
        maybeComplete();
    }

    void requestEnded()
    {
        --outstanding_;
        maybeComplete();
    }

    void maybeComplete()
    {
        if (outstanding_ == 0 && completion_) {
            stopped_ = true;
            CompletionHandler<void(std::exception_ptr)> completion = std::move(*completion_);
            completion_.reset();
            std::move(completion).complete(error_);
        }
    }

    GrpcContext& context_;
    Service& service_;
    Handler handler_;
    std::optional<CompletionHandler<void(std::exception_ptr)>> completion_;
    std::size_t outstanding_ = 0;
    bool stopped_ = false;
    std::exception_ptr error_;
};

} // namespace detail

// Serves every call of one method of an asynchronous service registered with the server of the
// context's server completion queue. RPC is the method's ServerRPC; the handler is called as
// handler(RPC&, RPC::RequestType&) (bidirectional methods: handler(RPC&), the requests come through
// read) and returns boost::asio::awaitable<void>; it runs as a coroutine
// on the context, one per call, concurrently with the others. A call its handler leaves without an
// answer is cancelled.
//
// Completes with void(std::exception_ptr) once the server has shut down (the pending request came
// back empty) and every handler has ended: with the first exception that left a handler, which
// also stops the loop from asking for further calls.
template <class RPC, class Service, class Handler, class CompletionToken>
auto register_awaitable_rpc_handler(GrpcContext& context, Service& service, Handler handler, CompletionToken&& token)
{
    if (context.get_server_completion_queue() == nullptr) {
        throw std::invalid_argument("register_awaitable_rpc_handler needs a GrpcContext over a server completion queue");
    }
    return boost::asio::async_initiate<CompletionToken, void(std::exception_ptr)>(
        [&context, &service](auto completion, Handler requestHandler) {
            using Registration = detail::RpcHandlerRegistration<RPC, Service, Handler>;
            auto registration = std::make_shared<Registration>(
                context, service, std::move(requestHandler),
                detail::CompletionHandler<void(std::exception_ptr)>(
                    boost::asio::any_completion_handler<void(std::exception_ptr)>(std::move(completion)),
                    context.get_executor()));
            boost::asio::post(context, [registration] { registration->requestNext(); });
        },
        token, std::move(handler));
}

} // namespace agrpc
