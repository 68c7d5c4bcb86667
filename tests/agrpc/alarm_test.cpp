/*
 * Checks waits on an alarm against real time: completion after the deadline, cancellation in three
 * ways, a lost parallel wait and reuse. The alarms' gRPC context runs on its own thread while
 * runUntil drives a separate io_context on the test's thread. Results are written by handlers on
 * that io_context and read by the predicates of runUntil on the same thread, so plain locals do
 * without locks.
 */
#include "agrpc/alarm.h"

#include "agrpc/grpc_context.h"
#include "test_support.h"

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <thread>

namespace agrpc_test {
namespace {

using Clock = std::chrono::system_clock;

TEST(agrpc_Alarm, WaitFromACoroutineResumesOnItsExecutorAfterTheDeadline)
{
    boost::asio::io_context main;
    ContextThread thread;
    agrpc::Alarm alarm(thread.context());
    bool done = false;
    std::thread::id resumedOn;
    std::chrono::steady_clock::duration elapsed{};
    boost::asio::co_spawn(
        main,
        [&]() -> boost::asio::awaitable<void> {
            // Read before the deadline is computed, so the measured span covers the whole 30 ms.
            const auto start = std::chrono::steady_clock::now();
            co_await alarm.wait(Clock::now() + 30ms, boost::asio::use_awaitable);
            elapsed = std::chrono::steady_clock::now() - start;
            resumedOn = std::this_thread::get_id();
            done = true;
        },
        boost::asio::detached);
    ASSERT_TRUE(runUntil(main, [&] { return done; }));
    EXPECT_GE(elapsed, 30ms);
    // The coroutine belongs to main, which only the test's thread runs, so a wait that resumed on
    // the gRPC thread would show here.
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

// One way to end a pending wait. The alarm is passed as an optional so that a case can destroy it
// as well as cancel it.
struct CancelCase {
    std::string name;
    std::function<void(std::optional<agrpc::Alarm>&, boost::asio::cancellation_signal&)> cancel;
};

void PrintTo(const CancelCase& cancelCase, std::ostream* out) { *out << cancelCase.name; }

class agrpc_AlarmCancel : public testing::TestWithParam<CancelCase> {};

TEST_P(agrpc_AlarmCancel, ACancelledWaitCompletesWithOperationAborted)
{
    boost::asio::io_context main;
    ContextThread thread;
    std::optional<agrpc::Alarm> alarm(std::in_place, thread.context());
    boost::asio::cancellation_signal signal;
    std::optional<boost::system::error_code> result;
    // An hour is far beyond the 5 s limit below, so only the cancellation can complete the wait in
    // time.
    alarm->wait(Clock::now() + 1h,
                boost::asio::bind_cancellation_slot(
                    signal.slot(), boost::asio::bind_executor(main, [&](boost::system::error_code error) {
                        result = error;
                    })));
    // The predicate never holds: this runs main for 20 ms to catch a wait that completes before it
    // is cancelled.
    runUntil(main, [] { return false; }, 20ms);
    EXPECT_FALSE(result.has_value());
    GetParam().cancel(alarm, signal);
    ASSERT_TRUE(runUntil(main, [&] { return result.has_value(); }, 5s));
    EXPECT_EQ(*result, boost::asio::error::operation_aborted);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, agrpc_AlarmCancel,
    testing::Values(
        CancelCase{"CancelFromAnotherThread",
                   [](std::optional<agrpc::Alarm>& alarm, boost::asio::cancellation_signal&) {
                       // Joined at once, so the cancel has returned before the test goes on.
                       std::thread([&] { alarm->cancel(); }).join();
                   }},
        CancelCase{"CancellationSlot",
                   [](std::optional<agrpc::Alarm>&, boost::asio::cancellation_signal& signal) {
                       signal.emit(boost::asio::cancellation_type::terminal);
                   }},
        CancelCase{"DestroyingTheAlarm",
                   [](std::optional<agrpc::Alarm>& alarm, boost::asio::cancellation_signal&) { alarm.reset(); }}),
    [](const testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

TEST(agrpc_Alarm, TheLosingSideOfAParallelWaitIsCancelledAtOnce)
{
    using namespace boost::asio::experimental::awaitable_operators;
    boost::asio::io_context main;
    ContextThread thread;
    std::optional<std::size_t> winner;
    std::chrono::steady_clock::duration elapsed{};
    boost::asio::co_spawn(
        main,
        [&]() -> boost::asio::awaitable<void> {
            agrpc::Alarm slow(thread.context());
            agrpc::Alarm fast(thread.context());
            const auto start = std::chrono::steady_clock::now();
            // The || operator cancels the loser but returns only after both waits have ended, so
            // an alarm that ignored the cancellation would hold this up for an hour.
            auto result = co_await (slow.wait(Clock::now() + 1h, boost::asio::use_awaitable) ||
                                    fast.wait(Clock::now() + 20ms, boost::asio::use_awaitable));
            elapsed = std::chrono::steady_clock::now() - start;
            winner = result.index();
        },
        boost::asio::detached);
    ASSERT_TRUE(runUntil(main, [&] { return winner.has_value(); }, 5s));
    // Index 1 is the second operand, the 20 ms wait.
    EXPECT_EQ(*winner, 1U);
    EXPECT_LT(elapsed, 2s);
}

TEST(agrpc_Alarm, AnAlarmWaitsAgainAfterItFiredWithEitherKindOfDeadline)
{
    boost::asio::io_context main;
    ContextThread thread;
    agrpc::Alarm alarm(thread.context());
    int fired = 0;
    boost::asio::co_spawn(
        main,
        [&]() -> boost::asio::awaitable<void> {
            for (int round = 0; round < 3; ++round) {
                // Rounds 0 and 2 use a time_point and round 1 a gpr_timespec, so one alarm
                // switches both ways. A failed wait would throw before the count, leaving fired
                // below 3.
                if (round == 1) {
                    gpr_timespec deadline;
                    grpc::Timepoint2Timespec(Clock::now() + 5ms, &deadline);
                    co_await alarm.wait(deadline, boost::asio::use_awaitable);
                } else {
                    co_await alarm.wait(Clock::now() + 5ms, boost::asio::use_awaitable);
                }
                ++fired;
            }
        },
        boost::asio::detached);
    EXPECT_TRUE(runUntil(main, [&] { return fired == 3; }));
}

} // namespace
} // namespace agrpc_test
