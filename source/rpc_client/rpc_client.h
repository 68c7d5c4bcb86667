#pragma once

#include "rpc_client/grpc_status_exception.h"
#include "rpc_client/rpc_client_observer.h"
#include "rpc_client/rpc_server_stream.h"
#include "rpc_client/rpc_stream.h"
#include "rpc_client/unread_mark.h"

#include <agrpc/client_rpc.h>
#include <agrpc/grpc_context.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_state.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/system_error.hpp>
#include <google/protobuf/message.h>
#include <grpcpp/channel.h>
#include <grpcpp/client_context.h>
#include <grpcpp/support/status.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace orvo::desktop::rpc {

namespace detail {

// A call whose awaiting coroutine was cancelled reports the cancellation, not gRPC's outcome.
inline boost::asio::awaitable<void> throwIfCancelled()
{
    const boost::asio::cancellation_state state = co_await boost::asio::this_coro::cancellation_state;
    if (state.cancelled() != boost::asio::cancellation_type::none) {
        throw boost::system::system_error(boost::asio::error::operation_aborted);
    }
}

template <class RPC>
boost::asio::awaitable<void> finishCall(std::shared_ptr<RPC> rpc, std::shared_ptr<RpcClientObserver> observer)
{
    grpc::Status status = co_await rpc->finish(boost::asio::use_awaitable);
    co_await throwIfCancelled();
    observer->onFinished(status);
    if (!status.ok()) {
        throw GrpcStatusException(std::move(status));
    }
}

// Reads the next message of a streaming call; the observer sees every message that arrives. A
// message that does not parse fails the call: it is cancelled and INTERNAL is reported and thrown.
template <class RPC, class Response>
boost::asio::awaitable<bool> readMessage(std::shared_ptr<RPC> rpc, std::shared_ptr<RpcClientObserver> observer,
                                         Response& response)
{
    markUnread(response);
    const bool received = co_await rpc->read(response, boost::asio::use_awaitable);
    co_await throwIfCancelled();
    if (received) {
        observer->onMessageReceived(response);
        co_return true;
    }
    if (takeUnreadMark(response)) {
        co_return false;
    }
    rpc->cancel();
    grpc::Status status(grpc::StatusCode::INTERNAL, response.GetTypeName() + " cannot be parsed");
    observer->onFinished(status);
    throw GrpcStatusException(std::move(status));
}

} // namespace detail

// The calls of one gRPC service on one connection: unary calls as coroutines, streaming calls as
// objects. Calls are made on the GrpcContext and resume on the awaiting coroutine's executor.
// Every call keeps the stub it started with, so a channel change leaves running calls alone.
template <class Service>
class RpcClient {
public:
    using Stub = typename Service::Stub;

    RpcClient(agrpc::GrpcContext& context, std::shared_ptr<RpcClientObserver> observer)
        : m_context(&context), m_observer(std::move(observer))
    {
    }

    // A new stub on the channel; none for a null channel.
    void setChannel(const std::shared_ptr<grpc::Channel>& channel)
    {
        m_stub = channel ? std::shared_ptr<Stub>(Service::NewStub(channel)) : nullptr;
    }

    bool hasStub() const noexcept { return m_stub != nullptr; }

    agrpc::GrpcContext& context() const noexcept { return *m_context; }

    // The unary method whose PrepareAsync member function is given. The request must outlive the
    // call. Throws std::runtime_error "Channel is not set" without a stub, and
    // GrpcStatusException for a status other than OK; a call given a time limit and not answered
    // within it ends with DEADLINE_EXCEEDED.
    template <auto PrepareAsync>
    boost::asio::awaitable<typename agrpc::ClientRPC<PrepareAsync>::ResponseType> call(
        const typename agrpc::ClientRPC<PrepareAsync>::RequestType& request,
        std::optional<std::chrono::milliseconds> timeLimit = std::nullopt)
    {
        using RPC = agrpc::ClientRPC<PrepareAsync>;
        const std::shared_ptr<Stub> stub = m_stub;
        const std::shared_ptr<RpcClientObserver> observer = m_observer;
        agrpc::GrpcContext& context = *m_context;
        if (!stub) {
            throw std::runtime_error("Channel is not set");
        }
        observer->onMessageSent(request);
        grpc::ClientContext clientContext;
        if (timeLimit) {
            clientContext.set_deadline(std::chrono::system_clock::now() + *timeLimit);
        }
        typename RPC::ResponseType response;
        grpc::Status status =
            co_await RPC::request(context, *stub, clientContext, request, response, boost::asio::use_awaitable);
        co_await detail::throwIfCancelled();
        if (!status.ok()) {
            observer->onFinished(status);
            throw GrpcStatusException(std::move(status));
        }
        observer->onMessageReceived(response);
        co_return response;
    }

    // A bidirectional call of the method whose PrepareAsync member function is given, not started.
    // Throws std::runtime_error "Channel is not set" without a stub.
    template <auto PrepareAsync>
    std::shared_ptr<RpcStream<typename agrpc::ClientRPC<PrepareAsync>::RequestType,
                              typename agrpc::ClientRPC<PrepareAsync>::ResponseType>>
    createStream()
    {
        using RPC = agrpc::ClientRPC<PrepareAsync>;
        using Request = typename RPC::RequestType;
        using Response = typename RPC::ResponseType;
        if (!m_stub) {
            throw std::runtime_error("Channel is not set");
        }

        class RpcStreamImpl final : public RpcStream<Request, Response> {
        public:
            RpcStreamImpl(agrpc::GrpcContext& context, std::shared_ptr<Stub> stub,
                          std::shared_ptr<RpcClientObserver> observer)
                : m_rpc(std::make_shared<RPC>(context)), m_stub(std::move(stub)), m_observer(std::move(observer))
            {
            }

            ~RpcStreamImpl() override = default;

            boost::asio::awaitable<void> start() override
            {
                const std::shared_ptr<RPC> rpc = m_rpc;
                const std::shared_ptr<Stub> stub = m_stub;
                const std::shared_ptr<RpcClientObserver> observer = m_observer;
                const bool started = co_await rpc->start(*stub, boost::asio::use_awaitable);
                co_await detail::throwIfCancelled();
                if (!started) {
                    co_await detail::finishCall(rpc, observer);
                }
            }

            boost::asio::awaitable<bool> read(Response& response) override
            {
                return detail::readMessage(m_rpc, m_observer, response);
            }

            boost::asio::awaitable<bool> write(const Request& request) override
            {
                const std::shared_ptr<RPC> rpc = m_rpc;
                m_observer->onMessageSent(request);
                const bool written = co_await rpc->write(request, boost::asio::use_awaitable);
                co_await detail::throwIfCancelled();
                co_return written;
            }

            boost::asio::awaitable<void> finish() override { return detail::finishCall(m_rpc, m_observer); }

        private:
            std::shared_ptr<RPC> m_rpc;
            std::shared_ptr<Stub> m_stub;
            std::shared_ptr<RpcClientObserver> m_observer;
        };

        return std::make_shared<RpcStreamImpl>(*m_context, m_stub, m_observer);
    }

    // A server-streaming call of the method whose PrepareAsync member function is given, not
    // started. Throws std::runtime_error "Channel is not set" without a stub.
    template <auto PrepareAsync>
    std::shared_ptr<RpcServerStream<typename agrpc::ClientRPC<PrepareAsync>::RequestType,
                                    typename agrpc::ClientRPC<PrepareAsync>::ResponseType>>
    createServerStream() const
    {
        using RPC = agrpc::ClientRPC<PrepareAsync>;
        using Request = typename RPC::RequestType;
        using Response = typename RPC::ResponseType;
        if (!m_stub) {
            throw std::runtime_error("Channel is not set");
        }

        class RpcStreamImpl final : public RpcServerStream<Request, Response> {
        public:
            RpcStreamImpl(agrpc::GrpcContext& context, std::shared_ptr<Stub> stub,
                          std::shared_ptr<RpcClientObserver> observer)
                : m_rpc(std::make_shared<RPC>(context)), m_stub(std::move(stub)), m_observer(std::move(observer))
            {
            }

            ~RpcStreamImpl() override = default;

            boost::asio::awaitable<void> start(const Request& request) override
            {
                const std::shared_ptr<RPC> rpc = m_rpc;
                const std::shared_ptr<Stub> stub = m_stub;
                const std::shared_ptr<RpcClientObserver> observer = m_observer;
                observer->onMessageSent(request);
                const bool started = co_await rpc->start(*stub, request, boost::asio::use_awaitable);
                co_await detail::throwIfCancelled();
                if (!started) {
                    co_await detail::finishCall(rpc, observer);
                }
            }

            boost::asio::awaitable<bool> read(Response& response) override
            {
                return detail::readMessage(m_rpc, m_observer, response);
            }

            boost::asio::awaitable<void> finish() override { return detail::finishCall(m_rpc, m_observer); }

        private:
            std::shared_ptr<RPC> m_rpc;
            std::shared_ptr<Stub> m_stub;
            std::shared_ptr<RpcClientObserver> m_observer;
        };

        return std::make_shared<RpcStreamImpl>(*m_context, m_stub, m_observer);
    }

private:
    agrpc::GrpcContext* m_context;
    std::shared_ptr<Stub> m_stub;
    std::shared_ptr<RpcClientObserver> m_observer;
};

} // namespace orvo::desktop::rpc
