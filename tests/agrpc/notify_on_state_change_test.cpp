/*
 * Tests waiting for a gRPC channel's connectivity state to change, with the wait made on a
 * ContextThread and its completion delivered to an io_context that the test thread runs. The cases
 * are a change, a deadline, a cancellation and the destruction of the context under a pending
 * wait. Since handlers run only inside runUntil or poll, the results they write need no locking.
 * Each io_context is declared before its ContextThread and so outlives the waits whose handlers
 * are bound to it.
 */
#include "agrpc/notify_on_state_change.h"

#include "agrpc/grpc_context.h"
#include "echo_server.h"
#include "test_support.h"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace agrpc_test {
namespace {

using Clock = std::chrono::system_clock;

TEST(agrpc_NotifyOnStateChange, FollowsAChannelToReadyOnTheCallersThread)
{
    EchoServer server;
    auto channel = server.makeChannel();
    boost::asio::io_context main;
    ContextThread thread;
    std::vector<grpc_connectivity_state> seen;
    bool done = false;
    bool allOnMain = true;
    const std::thread::id mainThread = std::this_thread::get_id();
    boost::asio::co_spawn(
        main,
        [&]() -> boost::asio::awaitable<void> {
            // Passing true asks an idle channel to connect; otherwise it could stay IDLE and the
            // loop would not end.
            grpc_connectivity_state state = channel->GetState(true);
            seen.push_back(state);
            while (state != GRPC_CHANNEL_READY) {
                // The wait is for a state other than the one last seen, so a change between
                // GetState and this call is not missed. Its result is ignored: after a timeout the
                // state is simply read again and the loop goes on.
                co_await agrpc::notify_on_state_change(thread.context(), channel, state, Clock::now() + 5s,
                                                       boost::asio::use_awaitable);
                // Checked after each resumption: the wait is served by the context's thread, but
                // the coroutine has to continue on the executor it was spawned on.
                allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                state = channel->GetState(true);
                seen.push_back(state);
            }
            done = true;
        },
        boost::asio::detached);
    ASSERT_TRUE(runUntil(main, [&] { return done; }));
    EXPECT_EQ(seen.back(), GRPC_CHANNEL_READY);
    EXPECT_TRUE(allOnMain);
}

TEST(agrpc_NotifyOnStateChange, ADeadlineBeyondOneSliceEndsUnchanged)
{
    // A channel nobody asks to connect stays IDLE.
    auto channel = grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials());
    ASSERT_EQ(channel->GetState(false), GRPC_CHANNEL_IDLE);
    boost::asio::io_context main;
    ContextThread thread;
    std::optional<std::tuple<boost::system::error_code, bool>> result;
    const auto start = std::chrono::steady_clock::now();
    agrpc::notify_on_state_change(thread.context(), channel, GRPC_CHANNEL_IDLE, Clock::now() + 600ms,
                                  boost::asio::bind_executor(main, [&](boost::system::error_code error, bool changed) {
                                      result.emplace(error, changed);
                                  }));
    ASSERT_TRUE(runUntil(main, [&] { return result.has_value(); }));
    // Only a lower bound: the wait must not give up before its 600 ms are over.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 600ms);
    // A deadline that passes is not an error: the error code is empty and `changed` is false.
    EXPECT_FALSE(std::get<0>(*result));
    EXPECT_FALSE(std::get<1>(*result));
}

TEST(agrpc_NotifyOnStateChange, ACancelledWaitEndsWithOperationAborted)
{
    auto channel = grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials());
    boost::asio::io_context main;
    ContextThread thread;
    boost::asio::cancellation_signal signal;
    std::optional<boost::system::error_code> result;
    agrpc::notify_on_state_change(
        thread.context(), channel, GRPC_CHANNEL_IDLE, Clock::now() + 1h,
        boost::asio::bind_cancellation_slot(signal.slot(), boost::asio::bind_executor(main, [&](boost::system::error_code error, bool) {
                                                result = error;
                                            })));
    // The predicate never holds, so this just runs `main` for 20 ms and lets the wait get under
    // way before it is cancelled.
    runUntil(main, [] { return false; }, 20ms);
    signal.emit(boost::asio::cancellation_type::terminal);
    // With the deadline an hour away, only the cancellation can end the wait within 2 s.
    ASSERT_TRUE(runUntil(main, [&] { return result.has_value(); }, 2s));
    EXPECT_EQ(*result, boost::asio::error::operation_aborted);
}

TEST(agrpc_NotifyOnStateChange, DestroyingTheContextDuringAWaitReturnsPromptly)
{
    auto channel = grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials());
    boost::asio::io_context main;
    ContextThread thread;
    bool called = false;
    agrpc::notify_on_state_change(thread.context(), channel, GRPC_CHANNEL_IDLE, Clock::now() + 1h,
                                  boost::asio::bind_executor(main, [&](boost::system::error_code, bool) { called = true; }));
    runUntil(main, [] { return false; }, 20ms);
    const auto start = std::chrono::steady_clock::now();
    // Joins the thread and destroys the context with the wait still pending; it must not sit out
    // the hour.
    thread.shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    // An io_context that ran out of work is stopped, and poll() would then run nothing. After the
    // restart it would run a completion that had been posted, so `called` staying false means that
    // there was none.
    main.restart();
    main.poll();
    EXPECT_FALSE(called);
}

} // namespace
} // namespace agrpc_test
