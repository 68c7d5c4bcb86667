/*
 * Makes real calls to a loopback echo server and checks results, order of operations, cancellation
 * and teardown from the client's side and the server's. Coroutines on the main loop await calls
 * whose completions arrive on the gRPC thread; runOnMain and cancelWhen drive that loop on the
 * test's thread and pass on exceptions. Stream tests that end in cancellation first trade a
 * message through startAndPing, so that the server's handler is running and can count the
 * cancellation. That count rises on server threads, so these tests poll it with waitUntil.
 */
#include "agrpc/client_rpc.h"

#include "agrpc/alarm.h"
#include "agrpc_test/echo.grpc.pb.h"
#include "echo_server.h"
#include "test_support.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace agrpc_test {
namespace {

using UnaryRPC = agrpc::ClientRPC<&Echo::Stub::PrepareAsyncUnary>;
using HangRPC = agrpc::ClientRPC<&Echo::Stub::PrepareAsyncHang>;
using ServerStreamRPC = agrpc::ClientRPC<&Echo::Stub::PrepareAsyncServerStream>;
using BidiRPC = agrpc::ClientRPC<&Echo::Stub::PrepareAsyncBidi>;

// A loopback server, a GrpcContext on its own thread, and a main loop on the test's thread from
// which every call is made.
class agrpc_ClientRPC : public testing::Test {
protected:
    // Runs the coroutine on the main loop until it ends; fails the test on an exception and
    // when any step of it resumed on another thread.
    void runOnMain(std::function<boost::asio::awaitable<void>()> body, std::chrono::milliseconds timeout = 10s)
    {
        bool done = false;
        std::exception_ptr error;
        boost::asio::co_spawn(main, std::move(body), [&](std::exception_ptr e) {
            error = e;
            done = true;
        });
        ASSERT_TRUE(runUntil(main, [&] { return done; }, timeout));
        if (error) {
            std::rethrow_exception(error);
        }
    }

    // Uses EXPECT, as the coroutine bodies do: ASSERT expands to a plain return, which a coroutine
    // may not contain.
    void expectOnMain() { EXPECT_EQ(std::this_thread::get_id(), mainThread); }

    // Members are destroyed in reverse order: the gRPC thread goes first, then main, then the stub
    // and channel, and the server they talk to last.
    EchoServer server;
    std::shared_ptr<grpc::Channel> channel = server.makeChannel();
    std::unique_ptr<Echo::Stub> stub = Echo::NewStub(channel);
    // Before the gRPC thread: handlers the context destroys may hold work on it.
    boost::asio::io_context main;
    ContextThread grpcThread;
    agrpc::GrpcContext& context = grpcThread.context();
    // GoogleTest builds the fixture on the thread that runs the test body, so this is also the
    // thread that drives main.
    std::thread::id mainThread = std::this_thread::get_id();
};

// Starts a bidirectional call and trades one message, so that the server's handler is known to be
// running (a call cancelled before the server took it up would never reach the handler).
boost::asio::awaitable<bool> startAndPing(BidiRPC& rpc, Echo::Stub& stub)
{
    if (!co_await rpc.start(stub, boost::asio::use_awaitable)) {
        co_return false;
    }
    EchoRequest request;
    request.set_text("ping");
    EchoResponse response;
    // The read is tried only if the write succeeded. Its reply shows that the handler has passed
    // its first Read; it then waits in the next one until the client half-closes or cancels.
    co_return co_await rpc.write(request, boost::asio::use_awaitable) &&
        co_await rpc.read(response, boost::asio::use_awaitable);
}

// A request text with the status and answer it must bring. The text also becomes the test's name,
// so it must be unique and hold only letters, digits and underscores.
struct UnaryCase {
    std::string text;
    grpc::StatusCode code;
    std::string message;
    std::string details;
    std::string answer;
};

void PrintTo(const UnaryCase& unaryCase, std::ostream* out) { *out << unaryCase.text; }

// Takes WithParamInterface rather than TestWithParam, which would bring in a second testing::Test
// base beside the fixture's.
class agrpc_ClientRPCUnary : public agrpc_ClientRPC, public testing::WithParamInterface<UnaryCase> {};

TEST_P(agrpc_ClientRPCUnary, ReportsTheServersStatusAndAnswerOnTheCallersThread)
{
    const UnaryCase& expected = GetParam();
    runOnMain([&]() -> boost::asio::awaitable<void> {
        grpc::ClientContext clientContext;
        EchoRequest request;
        request.set_text(expected.text);
        EchoResponse response;
        const grpc::Status status = co_await UnaryRPC::request(context, *stub, clientContext, request, response,
                                                               boost::asio::use_awaitable);
        expectOnMain();
        EXPECT_EQ(status.error_code(), expected.code);
        EXPECT_EQ(status.error_message(), expected.message);
        EXPECT_EQ(status.error_details(), expected.details);
        EXPECT_EQ(response.text(), expected.answer);
    });
}

// For "fail" the server returns its error before it sets the text, so the expected answer is
// empty.
INSTANTIATE_TEST_SUITE_P(Outcomes, agrpc_ClientRPCUnary,
                         testing::Values(UnaryCase{"hello", grpc::StatusCode::OK, "", "", "hello"},
                                         UnaryCase{"fail", grpc::StatusCode::UNAVAILABLE, "unavailable on purpose",
                                                   "details on purpose", ""}),
                         [](const testing::TestParamInfo<UnaryCase>& info) { return info.param.text; });

TEST_F(agrpc_ClientRPC, UnaryCallOnAChannelWithoutServerFailsUnavailable)
{
    // Creating a channel does not connect it, so the failed connection shows only in the status of
    // the call.
    auto deadChannel = grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials());
    auto deadStub = Echo::NewStub(deadChannel);
    runOnMain([&]() -> boost::asio::awaitable<void> {
        grpc::ClientContext clientContext;
        EchoRequest request;
        EchoResponse response;
        const grpc::Status status = co_await UnaryRPC::request(context, *deadStub, clientContext, request, response,
                                                               boost::asio::use_awaitable);
        EXPECT_EQ(status.error_code(), grpc::StatusCode::UNAVAILABLE);
    });
}

TEST_F(agrpc_ClientRPC, ServerStreamDeliversEveryMessageInOrder)
{
    runOnMain([&]() -> boost::asio::awaitable<void> {
        ServerStreamRPC rpc(context);
        EchoRequest request;
        request.set_text("tick");
        request.set_count(5);
        EXPECT_TRUE(co_await rpc.start(*stub, request, boost::asio::use_awaitable));
        std::vector<int> indexes;
        EchoResponse response;
        // A count of 5 gives indexes 0 to 4; the sixth read returns false at the end of the stream
        // and ends the loop, after which finish fetches the status.
        while (co_await rpc.read(response, boost::asio::use_awaitable)) {
            expectOnMain();
            EXPECT_EQ(response.text(), "tick");
            indexes.push_back(response.index());
        }
        EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2, 3, 4}));
        const grpc::Status status = co_await rpc.finish(boost::asio::use_awaitable);
        EXPECT_TRUE(status.ok()) << status.error_message();
    });
}

TEST_F(agrpc_ClientRPC, BidirectionalPingPongThenFinishHalfClosesAndEndsOk)
{
    runOnMain([&]() -> boost::asio::awaitable<void> {
        BidiRPC rpc(context);
        EXPECT_TRUE(co_await rpc.start(*stub, boost::asio::use_awaitable));
        for (int round = 0; round < 3; ++round) {
            EchoRequest request;
            request.set_text("ping " + std::to_string(round));
            EXPECT_TRUE(co_await rpc.write(request, boost::asio::use_awaitable));
            EchoResponse response;
            EXPECT_TRUE(co_await rpc.read(response, boost::asio::use_awaitable));
            expectOnMain();
            EXPECT_EQ(response.text(), "ping " + std::to_string(round));
            EXPECT_EQ(response.index(), round);
        }
        // No writes_done came before: the server's handler returns OK only once its Read loop
        // ends, so an OK status shows that finish closed the client's side itself.
        const grpc::Status status = co_await rpc.finish(boost::asio::use_awaitable);
        EXPECT_TRUE(status.ok()) << status.error_message();
        // The handler raises this count before it returns its status, so no polling is needed
        // here.
        EXPECT_EQ(server.cancelledCalls(), 0);
    });
}

TEST_F(agrpc_ClientRPC, ExplicitWritesDoneEndsTheServersSide)
{
    runOnMain([&]() -> boost::asio::awaitable<void> {
        BidiRPC rpc(context);
        EXPECT_TRUE(co_await rpc.start(*stub, boost::asio::use_awaitable));
        EXPECT_TRUE(co_await rpc.writes_done(boost::asio::use_awaitable));
        EchoResponse response;
        // The server got no message to echo, so the stream ends with nothing to read, and the
        // status is still OK.
        EXPECT_FALSE(co_await rpc.read(response, boost::asio::use_awaitable));
        EXPECT_TRUE((co_await rpc.finish(boost::asio::use_awaitable)).ok());
    });
}

TEST_F(agrpc_ClientRPC, OperationsOutOfOrderFailWithoutTouchingGrpc)
{
    runOnMain([&]() -> boost::asio::awaitable<void> {
        BidiRPC rpc(context);
        EchoResponse response;
        EXPECT_FALSE(co_await rpc.read(response, boost::asio::use_awaitable));
        // The echo server never returns this code, so the status must come from the client's side
        // of the call.
        EXPECT_EQ((co_await rpc.finish(boost::asio::use_awaitable)).error_code(),
                  grpc::StatusCode::FAILED_PRECONDITION);
        // The refused read and finish must leave the object able to start; a second start is
        // refused without spoiling the running call.
        EXPECT_TRUE(co_await rpc.start(*stub, boost::asio::use_awaitable));
        EXPECT_FALSE(co_await rpc.start(*stub, boost::asio::use_awaitable));
        EXPECT_TRUE((co_await rpc.finish(boost::asio::use_awaitable)).ok());
        EXPECT_FALSE(co_await rpc.read(response, boost::asio::use_awaitable));
    });
}

// Spawns `body` on the main loop with a cancellation signal, waits until `ready` holds, cancels the
// coroutine and lets it end.
class agrpc_ClientRPCCancel : public agrpc_ClientRPC {
protected:
    void cancelWhen(std::function<boost::asio::awaitable<void>()> body, const std::function<bool()>& ready)
    {
        boost::asio::cancellation_signal signal;
        bool done = false;
        std::exception_ptr error;
        boost::asio::co_spawn(main, std::move(body),
                              boost::asio::bind_cancellation_slot(signal.slot(), [&](std::exception_ptr e) {
                                  error = e;
                                  done = true;
                              }));
        ASSERT_TRUE(runUntil(main, ready));
        // Emitted between runs of the loop, so no handler of the coroutine is running meanwhile.
        // Terminal is the kind that a coroutine from co_spawn lets through by default.
        signal.emit(boost::asio::cancellation_type::terminal);
        ASSERT_TRUE(runUntil(main, [&] { return done; }));
        if (error) {
            std::rethrow_exception(error);
        }
    }
};

TEST_F(agrpc_ClientRPCCancel, CancellingACoroutineAwaitingAUnaryCallCancelsTheCall)
{
    std::optional<grpc::Status> status;
    cancelWhen(
        [&]() -> boost::asio::awaitable<void> {
            grpc::ClientContext clientContext;
            EchoRequest request;
            EchoResponse response;
            status = co_await HangRPC::request(context, *stub, clientContext, request, response,
                                               boost::asio::use_awaitable);
        },
        [&] { return server.hangingCalls() == 1; });
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->error_code(), grpc::StatusCode::CANCELLED);
    EXPECT_TRUE(waitUntil([&] { return server.cancelledCalls() == 1; }));
}

TEST_F(agrpc_ClientRPCCancel, CancellingACoroutineAwaitingAStreamReadCancelsTheCall)
{
    std::optional<bool> readResult;
    std::optional<grpc::Status> status;
    bool started = false;
    cancelWhen(
        [&]() -> boost::asio::awaitable<void> {
            BidiRPC rpc(context);
            // If the ping fails, started stays false and cancelWhen fails on its timeout.
            started = co_await startAndPing(rpc, *stub);
            EchoResponse response;
            // Nothing is awaited after this read: once a coroutine is cancelled, its next co_await
            // throws by default.
            readResult = co_await rpc.read(response, boost::asio::use_awaitable);
        },
        [&] { return started; });
    ASSERT_TRUE(readResult.has_value());
    EXPECT_FALSE(*readResult);
    EXPECT_TRUE(waitUntil([&] { return server.cancelledCalls() == 1; }));
}

TEST_F(agrpc_ClientRPC, AReadAbandonedInAParallelWaitOnTheContextCancelsTheCall)
{
    using namespace boost::asio::experimental::awaitable_operators;
    // The coroutine runs on the gRPC thread, so this flag is atomic; stored last, it also makes
    // the plain winner and ranOn visible to the test's thread.
    std::atomic<bool> done{false};
    std::optional<std::size_t> winner;
    std::thread::id ranOn;
    boost::asio::co_spawn(
        context,
        [&]() -> boost::asio::awaitable<void> {
            BidiRPC rpc(context);
            EXPECT_TRUE(co_await startAndPing(rpc, *stub));
            EchoResponse response;
            agrpc::Alarm alarm(context);
            // The server writes only in reply, so the read stays pending and the alarm wins with
            // index 1 after 50 ms. The || operator then waits for the cancelled read to return,
            // while rpc and response still exist.
            auto first = co_await (rpc.read(response, boost::asio::use_awaitable) ||
                                   alarm.wait(std::chrono::system_clock::now() + 50ms, boost::asio::use_awaitable));
            winner = first.index();
            ranOn = std::this_thread::get_id();
            done = true;
        },
        boost::asio::detached);
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    EXPECT_EQ(winner, 1U);
    EXPECT_EQ(ranOn, grpcThread.threadId());
    EXPECT_TRUE(waitUntil([&] { return server.cancelledCalls() == 1; }));
}

TEST_F(agrpc_ClientRPC, DroppingAStartedStreamCancelsItOnTheServer)
{
    runOnMain([&]() -> boost::asio::awaitable<void> {
        auto rpc = std::make_shared<BidiRPC>(context);
        EXPECT_TRUE(co_await startAndPing(*rpc, *stub));
        // No operation is pending and finish was not called, so only the destructor can cancel the
        // call.
        rpc.reset();
    });
    EXPECT_TRUE(waitUntil([&] { return server.cancelledCalls() == 1; }));
}

TEST_F(agrpc_ClientRPC, DroppingAStreamWithAReadPendingKeepsItsStateUntilTheReadIsBack)
{
    std::optional<bool> readResult;
    auto rpc = std::make_shared<BidiRPC>(context);
    // Shared with the read's handler, so the buffer outlives the pending read whatever becomes of
    // the rpc object.
    auto response = std::make_shared<EchoResponse>();
    runOnMain([&]() -> boost::asio::awaitable<void> {
        EXPECT_TRUE(co_await startAndPing(*rpc, *stub));
    });
    rpc->read(*response, boost::asio::bind_executor(main, [&, response](bool ok) { readResult = ok; }));
    // Drops the only owner while the read is pending; the handler must still run, on main and with
    // false.
    rpc.reset();
    ASSERT_TRUE(runUntil(main, [&] { return readResult.has_value(); }));
    EXPECT_FALSE(*readResult);
    EXPECT_TRUE(waitUntil([&] { return server.cancelledCalls() == 1; }));
}

TEST_F(agrpc_ClientRPC, DestroyingTheContextWithCallsInFlightEndsThemWithoutRunningTheirHandlers)
{
    // Each coroutine below captures a copy, so the use count falls back to 1 only when all five
    // have been destroyed.
    auto sentinel = std::make_shared<int>(0);
    int resumed = 0;
    bool streamStarted = false;
    for (int index = 0; index < 3; ++index) {
        boost::asio::co_spawn(
            main,
            [&, sentinel]() -> boost::asio::awaitable<void> {
                grpc::ClientContext clientContext;
                EchoRequest request;
                EchoResponse response;
                co_await HangRPC::request(context, *stub, clientContext, request, response, boost::asio::use_awaitable);
                ++resumed;
            },
            boost::asio::detached);
    }
    boost::asio::co_spawn(
        main,
        [&, sentinel]() -> boost::asio::awaitable<void> {
            BidiRPC rpc(context);
            streamStarted = co_await startAndPing(rpc, *stub);
            EchoResponse response;
            co_await rpc.read(response, boost::asio::use_awaitable);
            ++resumed;
        },
        boost::asio::detached);
    boost::asio::co_spawn(
        main,
        [&, sentinel]() -> boost::asio::awaitable<void> {
            agrpc::Alarm alarm(context);
            co_await alarm.wait(std::chrono::system_clock::now() + 1h, boost::asio::use_awaitable);
            ++resumed;
        },
        boost::asio::detached);
    // All four calls must have reached their handlers before the shutdown, or the server could not
    // count four cancellations.
    ASSERT_TRUE(runUntil(main, [&] { return server.hangingCalls() == 3 && streamStarted; }));

    const auto start = std::chrono::steady_clock::now();
    grpcThread.shutdown();
    // Far below the hour of the alarm: the shutdown must not wait for pending operations to run
    // their course.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    // Nothing is left to resume: the coroutines went with their handlers.
    main.restart();
    // A handler still queued on main would run here and raise resumed.
    main.poll();
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(sentinel.use_count(), 1);
    // Three Hang calls and one stream; the alarm involves no server.
    EXPECT_TRUE(waitUntil([&] { return server.cancelledCalls() == 4; }));
}

} // namespace
} // namespace agrpc_test
