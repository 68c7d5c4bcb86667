#pragma once

#include "agrpc/detail/completion_handler.h"
#include "agrpc/detail/queue_operation.h"
#include "agrpc/grpc_context.h"

#include <boost/asio/cancellation_type.hpp>
#include <grpcpp/client_context.h>
#include <grpcpp/support/async_unary_call.h>
#include <grpcpp/support/status.h>

#include <memory>
#include <utility>

namespace agrpc::detail {

// What a streaming call's operations share: the client context and, once started, the
// responder. It lives until the call object and every pending operation have let go of it; the
// responder goes before the context that owns the call.
template <class Responder>
struct ClientStreamState {
    grpc::ClientContext context;
    std::unique_ptr<Responder> responder;
};

// Cancels a call through a client context that outlives the operation (unary requests: the
// caller's context).
class ClientContextCanceller {
public:
    explicit ClientContextCanceller(grpc::ClientContext& context) noexcept : context_(&context) {}

    void operator()(boost::asio::cancellation_type_t type) const
    {
        if (type != boost::asio::cancellation_type::none) {
            context_->TryCancel();
        }
    }

private:
    grpc::ClientContext* context_;
};

// Cancels a streaming call if its state still exists: the emitting thread may see the operation
// end and the call object go at any moment.
template <class State>
class StreamCanceller {
public:
    explicit StreamCanceller(std::weak_ptr<State> state) noexcept : state_(std::move(state)) {}

    void operator()(boost::asio::cancellation_type_t type) const
    {
        if (type == boost::asio::cancellation_type::none) {
            return;
        }
        if (const std::shared_ptr<State> state = state_.lock()) {
            state->context.TryCancel();
        }
    }

private:
    std::weak_ptr<State> state_;
};

template <class Response>
class UnaryOperation final : public QueueOperation {
public:
    UnaryOperation(CompletionHandler<void(grpc::Status)> handler, grpc::ClientContext& context)
        : handler_(std::move(handler)), context_(context)
    {
    }

    void start(std::unique_ptr<grpc::ClientAsyncResponseReader<Response>> reader, Response& response)
    {
        reader_ = std::move(reader);
        reader_->StartCall();
        reader_->Finish(&response, &status_, this);
    }

    void complete(bool, bool discard) override
    {
        CompletionHandler<void(grpc::Status)> handler = std::move(handler_);
        grpc::Status status = std::move(status_);
        delete this;
        if (!discard) {
            std::move(handler).complete(std::move(status));
        }
    }

    void cancel() noexcept override { context_.TryCancel(); }

private:
    CompletionHandler<void(grpc::Status)> handler_;
    grpc::ClientContext& context_;
    std::unique_ptr<grpc::ClientAsyncResponseReader<Response>> reader_;
    grpc::Status status_;
};

// start, read, write, writes_done: the result is gRPC's ok.
template <class State>
class StreamOperation final : public QueueOperation {
public:
    StreamOperation(CompletionHandler<void(bool)> handler, std::shared_ptr<State> state)
        : handler_(std::move(handler)), state_(std::move(state))
    {
    }

    void complete(bool ok, bool discard) override
    {
        CompletionHandler<void(bool)> handler = std::move(handler_);
        delete this;
        if (!discard) {
            std::move(handler).complete(ok);
        }
    }

    void cancel() noexcept override { state_->context.TryCancel(); }

private:
    CompletionHandler<void(bool)> handler_;
    std::shared_ptr<State> state_;
};

// Finish, after a WritesDone when the sending side is still open.
template <class State>
class StreamFinishOperation final : public QueueOperation {
    static constexpr bool canHalfClose = requires(State& state, void* tag) { state.responder->WritesDone(tag); };

public:
    StreamFinishOperation(GrpcContext& context, CompletionHandler<void(grpc::Status)> handler,
                          std::shared_ptr<State> state, bool writesDoneFirst)
        : context_(context), handler_(std::move(handler)), state_(std::move(state)),
          writesDonePending_(writesDoneFirst && canHalfClose)
    {
    }

    // Needs the context's lock (inside start_operation).
    void startFirstStep()
    {
        if constexpr (canHalfClose) {
            if (writesDonePending_) {
                state_->responder->WritesDone(this);
                return;
            }
        }
        state_->responder->Finish(&status_, this);
    }

    void complete(bool, bool discard) override
    {
        if (!discard && writesDonePending_) {
            // Whether the half-close went through or not, Finish reports the call's status.
            writesDonePending_ = false;
            if (start_operation(context_, *this,
                                [this](grpc::CompletionQueue*) { state_->responder->Finish(&status_, this); })) {
                return;
            }
            discard = true;
        }
        CompletionHandler<void(grpc::Status)> handler = std::move(handler_);
        grpc::Status status = std::move(status_);
        delete this;
        if (!discard) {
            std::move(handler).complete(std::move(status));
        }
    }

    void cancel() noexcept override { state_->context.TryCancel(); }

private:
    GrpcContext& context_;
    CompletionHandler<void(grpc::Status)> handler_;
    std::shared_ptr<State> state_;
    bool writesDonePending_;
    grpc::Status status_;
};

} // namespace agrpc::detail
