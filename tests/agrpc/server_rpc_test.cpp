/*
 * Runs coroutine handlers for the Echo service on an asynchronous gRPC server and calls them with
 * blocking clients over loopback. A test registers a handler with serve(), then calls
 * startThread(), then makes its calls through a stub. Handlers run on the fixture's one context
 * thread, clients on the test thread or on threads of their own, so flags shared between them are
 * atomic or read after a join. Shutting the server down ends the pending requests, which lets
 * run() return and the thread be joined.
 */
#include "agrpc/server_rpc.h"

#include "agrpc/alarm.h"
#include "agrpc/grpc_context.h"
#include "agrpc/register_awaitable_rpc_handler.h"
#include "agrpc_test/echo.grpc.pb.h"
#include "test_support.h"

#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace agrpc_test {
namespace {

using namespace std::chrono_literals;

using ServedUnaryRPC = agrpc::ServerRPC<&Echo::AsyncService::RequestUnary>;
using ServedHangRPC = agrpc::ServerRPC<&Echo::AsyncService::RequestHang>;
using ServedServerStreamRPC = agrpc::ServerRPC<&Echo::AsyncService::RequestServerStream>;
using ServedBidiRPC = agrpc::ServerRPC<&Echo::AsyncService::RequestBidi>;

// An asynchronous server on a GrpcContext over its server completion queue, run by a thread that
// returns once the server has shut down and every call has ended, as the debug server runs it.
class agrpc_ServerRPC : public testing::Test {
protected:
    agrpc_ServerRPC()
    {
        grpc::ServerBuilder builder;
        // Port 0 lets the system choose a free port; BuildAndStart() writes the chosen number into
        // `port`, which makeStub() reads.
        builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
        // The completion queue has to be taken from the builder before BuildAndStart(), and the
        // context owns it from here on.
        context = std::make_unique<agrpc::GrpcContext>(builder.AddCompletionQueue(), 1);
        builder.RegisterService(&service);
        server = builder.BuildAndStart();
    }

    // Joins the thread before the members go: destroying a joinable std::thread ends the program.
    ~agrpc_ServerRPC() override { stop(); }

    // Call it after serve(): the registration is the work that keeps run() going, and without it
    // run() could return at once.
    void startThread()
    {
        thread = std::thread([this] {
            context->run();
            runReturned = true;
        });
    }

    // Also works after a test has shut the server down and joined the thread itself: a repeated
    // Shutdown() has no further effect and the thread is no longer joinable.
    void stop()
    {
        if (server) {
            // A deadline of now cancels the calls still running instead of waiting for them to
            // finish.
            server->Shutdown(std::chrono::system_clock::now());
        }
        if (thread.joinable()) {
            thread.join();
        }
        // The queue drains before the server goes: gRPC's own requests on it refer to the server.
        context.reset();
        server.reset();
    }

    std::unique_ptr<Echo::Stub> makeStub()
    {
        return Echo::NewStub(grpc::CreateChannel("127.0.0.1:" + std::to_string(port), grpc::InsecureChannelCredentials()));
    }

    // RPC is named by the caller and Handler is deduced. The completion callback runs when the
    // registration ends, with a null pointer unless a handler failed.
    template <class RPC, class Handler>
    void serve(Handler handler)
    {
        agrpc::register_awaitable_rpc_handler<RPC>(*context, service, std::move(handler), [this](std::exception_ptr error) {
            registrationEnded = true;
            registrationError = error;
        });
    }

    int port = 0;
    Echo::AsyncService service;
    std::unique_ptr<agrpc::GrpcContext> context;
    std::unique_ptr<grpc::Server> server;
    std::thread thread;
    std::atomic<bool> runReturned{false};
    std::atomic<bool> registrationEnded{false};
    // Not atomic, and set after registrationEnded: read it only once the thread has been joined.
    std::exception_ptr registrationError;
};

TEST_F(agrpc_ServerRPC, UnaryHandlersAnswerConcurrentCallsAndFailures)
{
    serve<ServedUnaryRPC>([](ServedUnaryRPC& rpc, EchoRequest& request) -> boost::asio::awaitable<void> {
        if (request.text() == "fail") {
            // An error status takes the place of a response, so none is built on this path.
            co_await rpc.finish_with_error(grpc::Status(grpc::StatusCode::NOT_FOUND, "no such thing"),
                                           boost::asio::use_awaitable);
            co_return;
        }
        // Answer later, so that the calls overlap.
        agrpc::Alarm alarm(rpc.get_executor());
        co_await alarm.wait(std::chrono::system_clock::now() + 50ms, boost::asio::use_awaitable);
        EchoResponse response;
        response.set_text(request.text());
        // EXPECT rather than ASSERT, because a failing ASSERT uses a plain return, which a
        // coroutine cannot contain.
        EXPECT_TRUE(co_await rpc.finish(response, grpc::Status::OK, boost::asio::use_awaitable));
    });
    startThread();
    auto stub = makeStub();
    std::vector<std::thread> clients;
    std::vector<grpc::Status> statuses(4);
    std::vector<std::string> answers(4);
    const auto start = std::chrono::steady_clock::now();
    for (int index = 0; index < 4; ++index) {
        // `index` is copied because the loop changes it while the threads run. Each thread writes
        // only its own slots of the two vectors, so no lock is needed.
        clients.emplace_back([&, index] {
            grpc::ClientContext clientContext;
            EchoRequest request;
            // Calls 0 to 2 are echoed after the alarm; call 3 takes the handler's error path.
            request.set_text(index == 3 ? "fail" : "call " + std::to_string(index));
            EchoResponse response;
            statuses[index] = stub->Unary(&clientContext, request, &response);
            answers[index] = response.text();
        });
    }
    for (std::thread& client : clients) {
        client.join();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    for (int index = 0; index < 3; ++index) {
        EXPECT_TRUE(statuses[index].ok()) << statuses[index].error_message();
        EXPECT_EQ(answers[index], "call " + std::to_string(index));
    }
    EXPECT_EQ(statuses[3].error_code(), grpc::StatusCode::NOT_FOUND);
    EXPECT_EQ(statuses[3].error_message(), "no such thing");

    // The registration keeps a request pending for the next call, so run() returns, and the join
    // with it, only after the shutdown.
    server->Shutdown(std::chrono::system_clock::now());
    thread.join();
    EXPECT_TRUE(runReturned);
    EXPECT_TRUE(registrationEnded);
    // Ending through a shutdown is not reported as a failure.
    EXPECT_FALSE(registrationError);
}

TEST_F(agrpc_ServerRPC, ServerStreamWritesInOrder)
{
    serve<ServedServerStreamRPC>([](ServedServerStreamRPC& rpc, EchoRequest& request) -> boost::asio::awaitable<void> {
        for (int index = 0; index < request.count(); ++index) {
            EchoResponse response;
            response.set_index(index);
            // Each write is awaited before the next, since gRPC allows one outstanding write per
            // call. False means that the call is broken, so no finish is attempted.
            if (!co_await rpc.write(response, boost::asio::use_awaitable)) {
                co_return;
            }
        }
        co_await rpc.finish(grpc::Status::OK, boost::asio::use_awaitable);
    });
    startThread();
    auto stub = makeStub();
    grpc::ClientContext clientContext;
    EchoRequest request;
    request.set_count(4);
    auto reader = stub->ServerStream(&clientContext, request);
    std::vector<int> indexes;
    EchoResponse response;
    // Read() returns false once the server has finished the stream; only then is the status
    // fetched. A count of 4 gives the indexes 0 to 3.
    while (reader->Read(&response)) {
        indexes.push_back(response.index());
    }
    EXPECT_TRUE(reader->Finish().ok());
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(agrpc_ServerRPC, BidirectionalHandlerReadsUntilTheClientHalfClosesAndAnswersEach)
{
    serve<ServedBidiRPC>([](ServedBidiRPC& rpc) -> boost::asio::awaitable<void> {
        EchoRequest request;
        int index = 0;
        // Becomes false when the client calls WritesDone(), which leads to the finish below.
        while (co_await rpc.read(request, boost::asio::use_awaitable)) {
            EchoResponse response;
            response.set_text(request.text());
            response.set_index(index++);
            if (!co_await rpc.write(response, boost::asio::use_awaitable)) {
                co_return;
            }
        }
        co_await rpc.finish(grpc::Status::OK, boost::asio::use_awaitable);
    });
    startThread();
    auto stub = makeStub();
    grpc::ClientContext clientContext;
    auto stream = stub->Bidi(&clientContext);
    for (int round = 0; round < 3; ++round) {
        EchoRequest request;
        request.set_text("round " + std::to_string(round));
        // The client waits for each answer before it writes again, so round 0 must come back with
        // index 0, round 1 with index 1 and so on.
        ASSERT_TRUE(stream->Write(request));
        EchoResponse response;
        ASSERT_TRUE(stream->Read(&response));
        EXPECT_EQ(response.text(), "round " + std::to_string(round));
        EXPECT_EQ(response.index(), round);
    }
    ASSERT_TRUE(stream->WritesDone());
    EchoResponse response;
    // Nothing more is sent after the half-close, so this read ends with the server's finish.
    EXPECT_FALSE(stream->Read(&response));
    EXPECT_TRUE(stream->Finish().ok());
}

TEST_F(agrpc_ServerRPC, TheDoneNotificationTellsAHandlerThatTheClientGaveUp)
{
    std::atomic<bool> sawCancelled{false};
    serve<ServedHangRPC>([&](ServedHangRPC& rpc, EchoRequest&) -> boost::asio::awaitable<void> {
        co_await rpc.wait_for_done(boost::asio::use_awaitable);
        // IsCancelled() may be asked only after the done notification has arrived. The handler
        // then returns without finishing, as nobody is waiting for an answer.
        sawCancelled = rpc.context().IsCancelled();
    });
    startThread();
    auto stub = makeStub();
    grpc::ClientContext clientContext;
    clientContext.set_deadline(std::chrono::system_clock::now() + 200ms);
    EchoRequest request;
    EchoResponse response;
    EXPECT_EQ(stub->Hang(&clientContext, request, &response).error_code(), grpc::StatusCode::DEADLINE_EXCEEDED);
    // The client times out by its own clock, so the server may learn of it a little later.
    EXPECT_TRUE(waitUntil([&] { return sawCancelled.load(); }));
}

TEST_F(agrpc_ServerRPC, AnAnswerFirstCancelsTheWaitForTheEndOfTheCall)
{
    using namespace boost::asio::experimental::awaitable_operators;
    serve<ServedHangRPC>([](ServedHangRPC& rpc, EchoRequest& request) -> boost::asio::awaitable<void> {
        agrpc::Alarm alarm(rpc.get_executor());
        // The operator completes with whichever wait ends first and cancels the other. The index
        // tells which: 0 for the end of the call, 1 for the alarm, expected here since the client
        // sets no deadline.
        auto first = co_await (rpc.wait_for_done(boost::asio::use_awaitable) ||
                               alarm.wait(std::chrono::system_clock::now() + 30ms, boost::asio::use_awaitable));
        EXPECT_EQ(first.index(), 1U);
        EchoResponse response;
        response.set_text(request.text());
        co_await rpc.finish(response, grpc::Status::OK, boost::asio::use_awaitable);
        // The call has ended now.
        co_await rpc.wait_for_done(boost::asio::use_awaitable);
        // May run after the client has its answer and the test body has returned; the fixture's
        // destructor joins the thread, so the check still takes place within the test.
        EXPECT_FALSE(rpc.context().IsCancelled());
    });
    startThread();
    auto stub = makeStub();
    grpc::ClientContext clientContext;
    EchoRequest request;
    request.set_text("answered");
    EchoResponse response;
    EXPECT_TRUE(stub->Hang(&clientContext, request, &response).ok());
    EXPECT_EQ(response.text(), "answered");
}

TEST_F(agrpc_ServerRPC, AFailingHandlerCancelsItsCallAndStopsTheRegistration)
{
    std::atomic<int> handled{0};
    serve<ServedUnaryRPC>([&](ServedUnaryRPC&, EchoRequest&) -> boost::asio::awaitable<void> {
        ++handled;
        throw std::runtime_error("handler failed");
        // Never reached, but it makes the lambda a coroutine; without it the exception would leave
        // the call itself instead of the awaitable.
        co_return;
    });
    startThread();
    auto stub = makeStub();
    // A ClientContext serves a single call, so each gets a new one. The deadline ends a call that
    // no handler takes.
    const auto call = [&] {
        grpc::ClientContext clientContext;
        clientContext.set_deadline(std::chrono::system_clock::now() + 300ms);
        EchoRequest request;
        EchoResponse response;
        return stub->Unary(&clientContext, request, &response).error_code();
    };
    EXPECT_EQ(call(), grpc::StatusCode::CANCELLED);
    // The request already pending serves one more call; none after it.
    EXPECT_EQ(call(), grpc::StatusCode::CANCELLED);
    EXPECT_EQ(call(), grpc::StatusCode::DEADLINE_EXCEEDED);
    // Two of the three calls reached the handler; the third found no pending request and ran into
    // its 300 ms deadline.
    EXPECT_EQ(handled, 2);

    server->Shutdown(std::chrono::system_clock::now());
    thread.join();
    ASSERT_TRUE(registrationEnded);
    // Has to hold before the next line, as rethrowing a null exception_ptr is undefined.
    ASSERT_TRUE(registrationError);
    EXPECT_THROW(std::rethrow_exception(registrationError), std::runtime_error);
}

TEST_F(agrpc_ServerRPC, ShutdownCutsARunningCallAndTheLoopRunsOut)
{
    std::atomic<bool> waiting{false};
    serve<ServedHangRPC>([&](ServedHangRPC& rpc, EchoRequest&) -> boost::asio::awaitable<void> {
        waiting = true;
        co_await rpc.wait_for_done(boost::asio::use_awaitable);
    });
    startThread();
    auto stub = makeStub();
    std::optional<grpc::StatusCode> code;
    // No deadline is set, so only the shutdown can end this call.
    std::thread client([&] {
        grpc::ClientContext clientContext;
        EchoRequest request;
        EchoResponse response;
        code = stub->Hang(&clientContext, request, &response).error_code();
    });
    // The call must be inside its handler before the shutdown, or there would be no running call
    // to cut.
    ASSERT_TRUE(waitUntil([&] { return waiting.load(); }));
    const auto start = std::chrono::steady_clock::now();
    server->Shutdown(std::chrono::system_clock::now());
    // Returns only if the cancelled call's handler finished and the registration ended, leaving
    // run() without work.
    thread.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    client.join();
    // Read after the client's join, which makes the plain optional visible here.
    ASSERT_TRUE(code.has_value());
    EXPECT_NE(*code, grpc::StatusCode::OK);
    EXPECT_TRUE(registrationEnded);
}

} // namespace
} // namespace agrpc_test
