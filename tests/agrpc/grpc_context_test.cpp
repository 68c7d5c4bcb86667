/*
 * Checks a GrpcContext as an Asio execution context: where and in which order handlers run, when
 * run() returns and with what result, and what becomes of handlers left unrun. The first three
 * tests use a ContextThread, whose work guard keeps run() going on a second thread; the others
 * build the context themselves and so decide how work, guard, stop and run() meet. Results cross
 * threads through futures, atomics or a join.
 */
#include "agrpc/grpc_context.h"

#include "test_support.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_future.hpp>
#include <grpcpp/completion_queue.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace agrpc_test {
namespace {

TEST(agrpc_GrpcContext, WorkPostedFromAnotherThreadAndFromItsOwnRunsOnItsThreadInOrder)
{
    ContextThread thread;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::promise<void> done;
    boost::asio::post(thread.context(), [&] {
        order.push_back(1);
        threads.push_back(std::this_thread::get_id());
        // A post never runs its handler inside the call, even from the context's own thread, so 2
        // is recorded before 3.
        boost::asio::post(thread.context(), [&] {
            order.push_back(3);
            threads.push_back(std::this_thread::get_id());
            // Set last, so that both vectors are complete and visible to the test thread once the
            // future is ready.
            done.set_value();
        });
        order.push_back(2);
    });
    ASSERT_EQ(done.get_future().wait_for(5s), std::future_status::ready);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(threads, (std::vector<std::thread::id>{thread.threadId(), thread.threadId()}));
}

TEST(agrpc_GrpcContext, DispatchInsideTheContextRunsAtOnce)
{
    ContextThread thread;
    auto ranInline = boost::asio::post(thread.context(), boost::asio::use_future([&] {
        bool ran = false;
        // If dispatch queued its handler, this one would return first, with `ran` still false.
        boost::asio::dispatch(thread.context(), [&] { ran = true; });
        return ran;
    }));
    ASSERT_EQ(ranInline.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(ranInline.get());
}

TEST(agrpc_GrpcContext, ManyThreadsPostingAreAllServed)
{
    ContextThread thread;
    std::atomic<int> count{0};
    std::vector<std::thread> posters;
    for (int poster = 0; poster < 4; ++poster) {
        posters.emplace_back([&] {
            for (int index = 0; index < 500; ++index) {
                boost::asio::post(thread.context(), [&] { ++count; });
            }
        });
    }
    for (std::thread& poster : posters) {
        poster.join();
    }
    // Joining the posters only proves that all 4 x 500 = 2000 handlers were posted; some may still
    // have to run.
    EXPECT_TRUE(waitUntil([&] { return count.load() == 2000; }));
}

TEST(agrpc_GrpcContext, RunReturnsWhenNoWorkIsLeft)
{
    agrpc::GrpcContext context;
    int ran = 0;
    boost::asio::post(context, [&] {
        ++ran;
        // Posted while the outer handler still counts as work, so the same run() executes both and
        // `ran` reaches 2.
        boost::asio::post(context, [&] { ++ran; });
    });
    EXPECT_TRUE(context.run());
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(context.run());
}

TEST(agrpc_GrpcContext, StopFromAnotherThreadEndsRunDespiteTheWorkGuard)
{
    agrpc::GrpcContext context;
    auto guard = boost::asio::make_work_guard(context);
    std::atomic<bool> returned{false};
    std::thread runner([&] {
        context.run();
        returned = true;
    });
    // Time for run() to return too early, which the guard has to prevent.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(returned.load());
    context.stop();
    EXPECT_TRUE(waitUntil([&] { return returned.load(); }));
    runner.join();
    EXPECT_TRUE(context.is_stopped());
}

TEST(agrpc_GrpcContext, ReleasingTheLastWorkFromAnotherThreadEndsRun)
{
    agrpc::GrpcContext context;
    auto guard = boost::asio::make_work_guard(context);
    std::atomic<bool> returned{false};
    std::thread runner([&] {
        context.run();
        returned = true;
    });
    std::this_thread::sleep_for(20ms);
    // The guard is the only work, and the runner may be blocked waiting for events: dropping it
    // here has to wake that thread.
    guard.reset();
    EXPECT_TRUE(waitUntil([&] { return returned.load(); }));
    runner.join();
}

TEST(agrpc_GrpcContext, WorkLeftInAStoppedContextIsDestroyedUnrun)
{
    auto token = std::make_shared<int>(0);
    bool ran = false;
    {
        agrpc::GrpcContext context;
        context.stop();
        boost::asio::post(context, [&ran, token] { ran = true; });
        EXPECT_FALSE(context.run());
    }
    EXPECT_FALSE(ran);
    // The queued handler held a second reference; a count of 1 shows that the context's
    // destruction released it.
    EXPECT_EQ(token.use_count(), 1);
}

TEST(agrpc_GrpcContext, AnExceptionFromAHandlerLeavesRunAndTheRestRunsOnTheNextCall)
{
    agrpc::GrpcContext context;
    bool second = false;
    boost::asio::post(context, [] { throw std::runtime_error("handler failed"); });
    boost::asio::post(context, [&] { second = true; });
    EXPECT_THROW(context.run(), std::runtime_error);
    // The throw left run() before the second handler, which stays queued.
    EXPECT_FALSE(second);
    EXPECT_TRUE(context.run());
    EXPECT_TRUE(second);
}

TEST(agrpc_GrpcContext, RejectsAConcurrencyHintOtherThanOne)
{
    EXPECT_THROW(agrpc::GrpcContext(std::make_unique<grpc::CompletionQueue>(), 2), std::invalid_argument);
}

} // namespace
} // namespace agrpc_test
