#pragma once

#include "agrpc/detail/client_operations.h"
#include "agrpc/detail/completion_handler.h"
#include "agrpc/grpc_context.h"

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/async_result.hpp>
#include <grpcpp/client_context.h>
#include <grpcpp/completion_queue.h>
#include <grpcpp/support/async_stream.h>
#include <grpcpp/support/async_unary_call.h>
#include <grpcpp/support/status.h>

#include <memory>
#include <utility>

namespace agrpc {

// A client call of one method, chosen by the stub's PrepareAsync member function:
//
//   unary             ClientRPC<&Stub::PrepareAsyncFoo>::request(context, stub, clientContext,
//                                                                request, response, token)
//   server streaming  ClientRPC<&Stub::PrepareAsyncFoo> rpc{context};
//                     rpc.start(stub, request, token), rpc.read(response, token), rpc.finish(token)
//   bidirectional     ClientRPC<&Stub::PrepareAsyncFoo> rpc{context};
//                     rpc.start(stub, token), rpc.read(response, token), rpc.write(request, token),
//                     rpc.writes_done(token), rpc.finish(token)
//
// start, read, write and writes_done complete with void(bool ok); finish and request with
// void(grpc::Status). Completions run on the handler's associated executor (the GrpcContext when
// it has none). Cancelling an operation through its handler's cancellation slot cancels the whole
// call (grpc::ClientContext::TryCancel); the operation then completes with gRPC's result
// (false, or a CANCELLED status). As gRPC requires, at most one read and one write may be pending.
//
// A streaming call object owns its grpc::ClientContext. Destroying a call that was started and not
// finished cancels it; state that pending operations still use lives until gRPC has handed every
// one of them back.
template <auto PrepareAsync>
class ClientRPC;

namespace detail {

template <class Responder, class Response>
class ClientStreamBase {
public:
    using State = ClientStreamState<Responder>;

    explicit ClientStreamBase(GrpcContext& context) : context_(&context), state_(std::make_shared<State>()) {}

    ClientStreamBase(const ClientStreamBase&) = delete;
    ClientStreamBase& operator=(const ClientStreamBase&) = delete;

    ~ClientStreamBase()
    {
        if (started_ && !finished_) {
            state_->context.TryCancel();
        }
    }

    grpc::ClientContext& context() noexcept { return state_->context; }

    GrpcExecutor get_executor() const noexcept { return context_->get_executor(); }

    // TryCancel on the call's context; pending and later operations complete with failure.
    void cancel() noexcept { state_->context.TryCancel(); }

    template <class CompletionToken>
    auto read(Response& response, CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(bool)>(
            [this, &response](auto handler) {
                startBool(std::move(handler), [this, &response](void* tag) { state_->responder->Read(&response, tag); });
            },
            token);
    }

    template <class CompletionToken>
    auto finish(CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(grpc::Status)>(
            [this](auto handler) { startFinish(std::move(handler)); }, token);
    }

protected:
    // Start is called with the operation's tag under the context's lock.
    template <class Start>
    void startBool(boost::asio::any_completion_handler<void(bool)> handler, Start start)
    {
        CompletionHandler<void(bool)> completion(std::move(handler), get_executor());
        if (!started_ || finished_) {
            std::move(completion).post(get_executor(), false);
            return;
        }
        launch(std::move(completion), std::move(start));
    }

    template <class Start>
    void startCall(boost::asio::any_completion_handler<void(bool)> handler, Start start)
    {
        CompletionHandler<void(bool)> completion(std::move(handler), get_executor());
        if (started_) {
            std::move(completion).post(get_executor(), false);
            return;
        }
        started_ = true;
        launch(std::move(completion), std::move(start));
    }

    void setWritesDone() noexcept { writesDone_ = true; }
    bool writesDone() const noexcept { return writesDone_; }

    GrpcContext* context_;
    std::shared_ptr<State> state_;

private:
    template <class Start>
    void launch(CompletionHandler<void(bool)> completion, Start start)
    {
        connectCancellation(completion.slot());
        auto* operation = new StreamOperation<State>(std::move(completion), state_);
        if (!start_operation(*context_, *operation, [&](grpc::CompletionQueue* queue) {
                if constexpr (requires { start(queue, static_cast<void*>(operation)); }) {
                    start(queue, static_cast<void*>(operation));
                } else {
                    start(static_cast<void*>(operation));
                }
            })) {
            operation->complete(false, true);
        }
    }

    void startFinish(boost::asio::any_completion_handler<void(grpc::Status)> handler)
    {
        CompletionHandler<void(grpc::Status)> completion(std::move(handler), get_executor());
        if (!started_ || finished_) {
            std::move(completion).post(get_executor(),
                                       grpc::Status(grpc::StatusCode::FAILED_PRECONDITION,
                                                    started_ ? "call already finished" : "call not started"));
            return;
        }
        finished_ = true;
        connectCancellation(completion.slot());
        auto* operation = new StreamFinishOperation<State>(*context_, std::move(completion), state_, !writesDone_);
        writesDone_ = true;
        if (!start_operation(*context_, *operation, [&](grpc::CompletionQueue*) { operation->startFirstStep(); })) {
            operation->complete(false, true);
        }
    }

    void connectCancellation(boost::asio::cancellation_slot slot)
    {
        if (slot.is_connected()) {
            slot.template emplace<StreamCanceller<State>>(state_);
        }
    }

    bool started_ = false;
    bool writesDone_ = false;
    bool finished_ = false;
};

} // namespace detail

// Unary.
template <class Stub, class Request, class Response,
          std::unique_ptr<grpc::ClientAsyncResponseReader<Response>> (Stub::*PrepareAsync)(grpc::ClientContext*,
                                                                                          const Request&,
                                                                                          grpc::CompletionQueue*)>
class ClientRPC<PrepareAsync> {
public:
    using StubType = Stub;
    using RequestType = Request;
    using ResponseType = Response;

    ClientRPC() = delete;

    // The client context, the request and the response must outlive the operation.
    template <class CompletionToken>
    static auto request(GrpcContext& context, Stub& stub, grpc::ClientContext& clientContext, const Request& request,
                        Response& response, CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(grpc::Status)>(
            [&context, &stub, &clientContext, &request, &response](auto handler) {
                start(context, stub, clientContext, request, response, std::move(handler));
            },
            token);
    }

private:
    static void start(GrpcContext& context, Stub& stub, grpc::ClientContext& clientContext, const Request& request,
                      Response& response, boost::asio::any_completion_handler<void(grpc::Status)> handler)
    {
        detail::CompletionHandler<void(grpc::Status)> completion(std::move(handler), context.get_executor());
        boost::asio::cancellation_slot slot = completion.slot();
        if (slot.is_connected()) {
            slot.template emplace<detail::ClientContextCanceller>(clientContext);
        }
        auto* operation = new detail::UnaryOperation<Response>(std::move(completion), clientContext);
        if (!detail::start_operation(context, *operation, [&](grpc::CompletionQueue* queue) {
                operation->start((stub.*PrepareAsync)(&clientContext, request, queue), response);
            })) {
            operation->complete(false, true);
        }
    }
};

// Server streaming.
template <class Stub, class Request, class Response,
          std::unique_ptr<grpc::ClientAsyncReader<Response>> (Stub::*PrepareAsync)(grpc::ClientContext*, const Request&,
                                                                                  grpc::CompletionQueue*)>
class ClientRPC<PrepareAsync> : public detail::ClientStreamBase<grpc::ClientAsyncReader<Response>, Response> {
    using Base = detail::ClientStreamBase<grpc::ClientAsyncReader<Response>, Response>;

public:
    using StubType = Stub;
    using RequestType = Request;
    using ResponseType = Response;

    explicit ClientRPC(GrpcContext& context) : Base(context) {}
    explicit ClientRPC(const GrpcExecutor& executor) : Base(executor.context()) {}

    // The stub (with its channel) must outlive the call; the request is sent at once.
    template <class CompletionToken>
    auto start(Stub& stub, const Request& request, CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(bool)>(
            [this, &stub, &request](auto handler) {
                this->startCall(std::move(handler), [this, &stub, &request](grpc::CompletionQueue* queue, void* tag) {
                    this->state_->responder = (stub.*PrepareAsync)(&this->state_->context, request, queue);
                    this->state_->responder->StartCall(tag);
                });
            },
            token);
    }
};

// Bidirectional streaming.
template <class Stub, class Request, class Response,
          std::unique_ptr<grpc::ClientAsyncReaderWriter<Request, Response>> (Stub::*PrepareAsync)(
              grpc::ClientContext*, grpc::CompletionQueue*)>
class ClientRPC<PrepareAsync>
    : public detail::ClientStreamBase<grpc::ClientAsyncReaderWriter<Request, Response>, Response> {
    using Base = detail::ClientStreamBase<grpc::ClientAsyncReaderWriter<Request, Response>, Response>;

public:
    using StubType = Stub;
    using RequestType = Request;
    using ResponseType = Response;

    explicit ClientRPC(GrpcContext& context) : Base(context) {}
    explicit ClientRPC(const GrpcExecutor& executor) : Base(executor.context()) {}

    // The stub (with its channel) must outlive the call.
    template <class CompletionToken>
    auto start(Stub& stub, CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(bool)>(
            [this, &stub](auto handler) {
                this->startCall(std::move(handler), [this, &stub](grpc::CompletionQueue* queue, void* tag) {
                    this->state_->responder = (stub.*PrepareAsync)(&this->state_->context, queue);
                    this->state_->responder->StartCall(tag);
                });
            },
            token);
    }

    // The request must stay unchanged until the write completes.
    template <class CompletionToken>
    auto write(const Request& request, CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(bool)>(
            [this, &request](auto handler) {
                this->startBool(std::move(handler),
                                [this, &request](void* tag) { this->state_->responder->Write(request, tag); });
            },
            token);
    }

    // Half-closes the sending side. finish() does it when it was not done.
    template <class CompletionToken>
    auto writes_done(CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(bool)>(
            [this](auto handler) {
                const bool already = this->writesDone();
                this->setWritesDone();
                if (already) {
                    detail::CompletionHandler<void(bool)>(std::move(handler), this->get_executor())
                        .post(this->get_executor(), false);
                    return;
                }
                this->startBool(std::move(handler), [this](void* tag) { this->state_->responder->WritesDone(tag); });
            },
            token);
    }
};

} // namespace agrpc
