#pragma once

#include "agrpc/detail/client_operations.h"
#include "agrpc/detail/completion_handler.h"
#include "agrpc/detail/server_call_state.h"
#include "agrpc/grpc_context.h"

#include <boost/asio/any_completion_handler.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/system/error_code.hpp>
#include <grpcpp/completion_queue.h>
#include <grpcpp/server_context.h>
#include <grpcpp/support/async_stream.h>
#include <grpcpp/support/async_unary_call.h>
#include <grpcpp/support/status.h>

#include <memory>
#include <stdexcept>
#include <utility>

namespace agrpc {

// A server call of one method of an asynchronous service, chosen by the service's Request member
// function, as register_awaitable_rpc_handler() hands it to its handler:
//
//   unary             request(), finish(response, status, token), finish_with_error(status, token)
//   server streaming  request(), write(response, token), finish(status, token)
//   bidirectional     read(request, token), write(response, token), finish(status, token)
//   every kind        context(), wait_for_done(token), cancel(), is_finished()
//
// read, write and finish complete with void(bool ok). wait_for_done completes with
// void(boost::system::error_code) once the call has ended (context().IsCancelled() then tells
// whether it ended without a clean finish), or with operation_aborted when that wait is cancelled.
// The object is a handle: copies share the call. Operations may be started from any thread.
template <auto RequestRPC>
class ServerRPC;

namespace detail {

template <class Request, class Responder>
class ServerRPCBase {
public:
    using State = ServerCallState<Request, Responder>;

    explicit ServerRPCBase(GrpcContext& context) : context_(&context), state_(std::make_shared<State>()) {}

    grpc::ServerContext& context() noexcept { return state_->context; }
    GrpcExecutor get_executor() const noexcept { return context_->get_executor(); }

    // Whether an answer (finish) was started.
    bool is_finished() const noexcept { return state_->finished; }

    void cancel() noexcept { state_->context.TryCancel(); }

    template <class CompletionToken>
    auto wait_for_done(CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(boost::system::error_code)>(
            [this](auto handler) {
                state_->done.wait(CompletionHandler<void(boost::system::error_code)>(std::move(handler), get_executor()),
                                  get_executor(), state_);
            },
            token);
    }

    // For the request loop: the call arrived, so its done notification is pending.
    void arrived() { state_->done.arm(*context_, state_); }

protected:
    // For the request loop: asks the server for the next call of the method. Needs the context's
    // lock (inside start_operation).
    template <class Service, class Issue>
    void startRequest(Service& service, Issue issue, void* tag)
    {
        grpc::ServerCompletionQueue* queue = context_->get_server_completion_queue();
        state_->context.AsyncNotifyWhenDone(&state_->done);
        issue(service, state_->context, state_->responder, *queue, tag);
    }

    template <class Start>
    void startBool(boost::asio::any_completion_handler<void(bool)> handler, bool finishing, Start start)
    {
        CompletionHandler<void(bool)> completion(std::move(handler), get_executor());
        if (state_->finished) {
            std::move(completion).post(get_executor(), false);
            return;
        }
        state_->finished = finishing;
        boost::asio::cancellation_slot slot = completion.slot();
        if (slot.is_connected()) {
            slot.template emplace<StreamCanceller<State>>(state_);
        }
        auto* operation = new StreamOperation<State>(std::move(completion), state_);
        if (!start_operation(*context_, *operation, [&](grpc::CompletionQueue*) { start(static_cast<void*>(operation)); })) {
            operation->complete(false, true);
        }
    }

    GrpcContext* context_;
    std::shared_ptr<State> state_;
};

} // namespace detail

// Unary.
template <class Service, class Request, class Response,
          void (Service::*RequestRPC)(grpc::ServerContext*, Request*, grpc::ServerAsyncResponseWriter<Response>*,
                                      grpc::CompletionQueue*, grpc::ServerCompletionQueue*, void*)>
class ServerRPC<RequestRPC> : public detail::ServerRPCBase<Request, grpc::ServerAsyncResponseWriter<Response>> {
    using Base = detail::ServerRPCBase<Request, grpc::ServerAsyncResponseWriter<Response>>;

public:
    using ServiceType = Service;
    using RequestType = Request;
    using ResponseType = Response;
    explicit ServerRPC(GrpcContext& context) : Base(context) {}

    Request& request() noexcept { return this->state_->request; }

    // For the request loop.
    template <class ServiceOrDerived>
    void startRequest(ServiceOrDerived& service, void* tag)
    {
        Base::startRequest(
            service,
            [this](ServiceOrDerived& target, grpc::ServerContext& context, auto& responder,
                   grpc::ServerCompletionQueue& queue, void* requestTag) {
                (target.*RequestRPC)(&context, &this->state_->request, &responder, &queue, &queue, requestTag);
            },
            tag);
    }

    // The response must stay unchanged until the operation completes.
    template <class CompletionToken>
    auto finish(const Response& response, const grpc::Status& status, CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(bool)>(
            [this, &response, status](auto handler) {
                this->startBool(std::move(handler), true, [this, &response, &status](void* tag) {
                    this->state_->responder.Finish(response, status, tag);
                });
            },
            token);
    }

    template <class CompletionToken>
    auto finish_with_error(const grpc::Status& status, CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(bool)>(
            [this, status](auto handler) {
                this->startBool(std::move(handler), true, [this, &status](void* tag) {
                    this->state_->responder.FinishWithError(status, tag);
                });
            },
            token);
    }
};

// Server streaming.
template <class Service, class Request, class Response,
          void (Service::*RequestRPC)(grpc::ServerContext*, Request*, grpc::ServerAsyncWriter<Response>*,
                                      grpc::CompletionQueue*, grpc::ServerCompletionQueue*, void*)>
class ServerRPC<RequestRPC> : public detail::ServerRPCBase<Request, grpc::ServerAsyncWriter<Response>> {
    using Base = detail::ServerRPCBase<Request, grpc::ServerAsyncWriter<Response>>;

public:
    using ServiceType = Service;
    using RequestType = Request;
    using ResponseType = Response;
    explicit ServerRPC(GrpcContext& context) : Base(context) {}

    Request& request() noexcept { return this->state_->request; }

    // For the request loop.
    template <class ServiceOrDerived>
    void startRequest(ServiceOrDerived& service, void* tag)
    {
        Base::startRequest(
            service,
            [this](ServiceOrDerived& target, grpc::ServerContext& context, auto& responder,
                   grpc::ServerCompletionQueue& queue, void* requestTag) {
                (target.*RequestRPC)(&context, &this->state_->request, &responder, &queue, &queue, requestTag);
            },
            tag);
    }

    // The response must stay unchanged until the write completes.
    template <class CompletionToken>
    auto write(const Response& response, CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(bool)>(
            [this, &response](auto handler) {
                this->startBool(std::move(handler), false,
                                [this, &response](void* tag) { this->state_->responder.Write(response, tag); });
            },
            token);
    }

    template <class CompletionToken>
    auto finish(const grpc::Status& status, CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(bool)>(
            [this, status](auto handler) {
                this->startBool(std::move(handler), true,
                                [this, &status](void* tag) { this->state_->responder.Finish(status, tag); });
            },
            token);
    }
};

// Bidirectional streaming.
template <class Service, class Request, class Response,
          void (Service::*RequestRPC)(grpc::ServerContext*, grpc::ServerAsyncReaderWriter<Response, Request>*,
                                      grpc::CompletionQueue*, grpc::ServerCompletionQueue*, void*)>
class ServerRPC<RequestRPC>
    : public detail::ServerRPCBase<detail::NoRequest, grpc::ServerAsyncReaderWriter<Response, Request>> {
    using Base = detail::ServerRPCBase<detail::NoRequest, grpc::ServerAsyncReaderWriter<Response, Request>>;

public:
    using ServiceType = Service;
    using RequestType = Request;
    using ResponseType = Response;

    explicit ServerRPC(GrpcContext& context) : Base(context) {}

    // For the request loop.
    template <class ServiceOrDerived>
    void startRequest(ServiceOrDerived& service, void* tag)
    {
        Base::startRequest(
            service,
            [](ServiceOrDerived& target, grpc::ServerContext& context, auto& responder, grpc::ServerCompletionQueue& queue,
               void* requestTag) { (target.*RequestRPC)(&context, &responder, &queue, &queue, requestTag); },
            tag);
    }

    // False once the client has half-closed or the call broke.
    template <class CompletionToken>
    auto read(Request& request, CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(bool)>(
            [this, &request](auto handler) {
                this->startBool(std::move(handler), false,
                                [this, &request](void* tag) { this->state_->responder.Read(&request, tag); });
            },
            token);
    }

    // The response must stay unchanged until the write completes.
    template <class CompletionToken>
    auto write(const Response& response, CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(bool)>(
            [this, &response](auto handler) {
                this->startBool(std::move(handler), false,
                                [this, &response](void* tag) { this->state_->responder.Write(response, tag); });
            },
            token);
    }

    template <class CompletionToken>
    auto finish(const grpc::Status& status, CompletionToken&& token)
    {
        return boost::asio::async_initiate<CompletionToken, void(bool)>(
            [this, status](auto handler) {
                this->startBool(std::move(handler), true,
                                [this, &status](void* tag) { this->state_->responder.Finish(status, tag); });
            },
            token);
    }
};

} // namespace agrpc
