/*
 * Checks when and on which thread a spawned coroutine runs, and what becomes of it when it throws
 * or cannot be continued. On the executor's own thread the task starts inside spawn and runs to
 * its first suspension; from another thread its start is queued. Numbered steps and flags captured
 * by reference record the progress, and waitFor spins until they change. When the owner or the
 * context goes away, the queued continuation is dropped and the frame destroyed, which a
 * FrameGuard reports.
 */
#include "coroutine_probes.h"
#include "main_thread_test.h"
#include "owned_task.h"

#include <coro_utils/spawn.h>

#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <QObject>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using CoroUtilsSpawn = MainThreadTest;
using namespace std::chrono_literals;

TEST_F(CoroUtilsSpawn, OnTheExecutorsThreadATaskThatDoesNotSuspendEndsInsideSpawn) {
  QObject owner;
  std::vector<int> steps;
  CoroUtils::Cancelable handle = CoroUtils::spawn(
      QtAsio::Executor<true>(&owner), ownedTask([&]() -> boost::asio::awaitable<void> {
        steps.push_back(1);
        co_return;
      }));
  // Written after spawn returns, so the order 1, 2 shows that the task ran to its end inside the
  // call.
  steps.push_back(2);
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
}

TEST_F(CoroUtilsSpawn, RunsUntilItsFirstSuspensionInsideSpawn) {
  QObject owner;
  std::vector<int> steps;
  CoroUtils::Cancelable handle = CoroUtils::spawn(
      QtAsio::Executor<true>(&owner), ownedTask([&]() -> boost::asio::awaitable<void> {
        steps.push_back(1);
        // The post takes the rest of the task out of spawn: 2 is recorded before 3, although
        // nothing here really waits.
        co_await yieldThroughExecutor();
        steps.push_back(3);
      }));
  steps.push_back(2);
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  ASSERT_TRUE(waitFor([&] { return steps.size() == 3; }));
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
}

TEST_F(CoroUtilsSpawn, FromAnotherThreadTheTaskStartsLaterOnTheExecutorsThread) {
  QObject owner;
  const QtAsio::Executor<true> executor(&owner);
  std::atomic<QThread*> ranOn = nullptr;
  // Declared outside the thread's lambda so that the handle outlives that thread; releasing it
  // there could drop the task before it starts.
  CoroUtils::Cancelable handle;
  std::thread([&] {
    handle = CoroUtils::spawn(executor, ownedTask([&]() -> boost::asio::awaitable<void> {
      ranOn = QThread::currentThread();
      co_return;
    }));
    // The executor's thread is blocked in join() at this point, so the task cannot have started
    // and the check does not race with it.
    EXPECT_EQ(ranOn.load(), nullptr);
  }).join();
  ASSERT_TRUE(waitFor([&] { return ranOn.load() != nullptr; }));
  EXPECT_EQ(ranOn.load(), QThread::currentThread());
}

TEST_F(CoroUtilsSpawn, AcceptsAnyIoExecutor) {
  QObject owner;
  bool ran = false;
  // Type erasure hides the Qt executor from spawn, yet a sleep inside the task must still work.
  const boost::asio::any_io_executor executor{QtAsio::Executor<true>(&owner)};
  CoroUtils::Cancelable handle =
      CoroUtils::spawn(executor, ownedTask([&]() -> boost::asio::awaitable<void> {
        co_await QtAsio::sleep(1ms);
        ran = true;
      }));
  ASSERT_TRUE(waitFor([&] { return ran; }));
}

TEST_F(CoroUtilsSpawn, AnExceptionThatEscapesATaskIsDiscardedSilently) {
  QObject owner;
  bool reachedThrow = false;
  bool laterTaskRan = false;
  // The captures cover both failing tasks, so that a message printed for a discarded exception
  // would fail the test.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  {
    CoroUtils::Cancelable immediate = CoroUtils::spawn(
        QtAsio::Executor<true>(&owner), ownedTask([&]() -> boost::asio::awaitable<void> {
          reachedThrow = true;
          throw std::runtime_error("escapes");
          // Not reached, but the keyword is what makes this lambda a coroutine.
          co_return;
        }));
    CoroUtils::Cancelable suspended = CoroUtils::spawn(
        QtAsio::Executor<true>(&owner), []() -> boost::asio::awaitable<void> {
          // The first task throws while spawn is still on the stack. This one throws later, from
          // the event loop, where no caller is left to catch it.
          co_await QtAsio::sleep(1ms);
          throw std::logic_error("escapes after a suspension");
        }());
    // Far longer than the 1 ms sleep, and the handles live until the block ends, so the second
    // task gets to its throw and is not dropped before it.
    spin(30ms);
  }
  // Shows that the executor still runs tasks after both exceptions.
  CoroUtils::Cancelable later = CoroUtils::spawn(
      QtAsio::Executor<true>(&owner), ownedTask([&]() -> boost::asio::awaitable<void> {
        laterTaskRan = true;
        co_return;
      }));
  spin();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(reachedThrow);
  EXPECT_TRUE(laterTaskRan);
}

TEST_F(CoroUtilsSpawn, ContinuationForADeletedOwnerIsDroppedWithTheFrame) {
  auto owner = std::make_unique<QObject>();
  auto destroyed = std::make_shared<bool>(false);
  bool resumed = false;
  const QtAsio::Executor<true> executor(owner.get());
  CoroUtils::Cancelable handle =
      CoroUtils::spawn(executor, ownedTask([&, destroyed]() -> boost::asio::awaitable<void> {
        FrameGuard guard{destroyed};
        co_await yieldThroughExecutor();
        resumed = true;
      }));
  // The continuation is queued for the owner when it is deleted. The handle is still held, so the
  // drop comes from the owner's end and not from a release.
  owner.reset();
  ASSERT_TRUE(waitFor([&] { return *destroyed; }));
  EXPECT_FALSE(resumed);
}

TEST_F(CoroUtilsSpawn, ContinuationForAShutDownContextIsDroppedWithTheFrame) {
  QObject owner;
  auto destroyed = std::make_shared<bool>(false);
  bool resumed = false;
  CoroUtils::Cancelable handle = CoroUtils::spawn(
      QtAsio::Executor<true>(&owner), ownedTask([&, destroyed]() -> boost::asio::awaitable<void> {
        FrameGuard guard{destroyed};
        co_await yieldThroughExecutor();
        resumed = true;
      }));
  context->shutdownMe();
  // Checked before any spin, so shutdownMe() itself must destroy the queued continuation and the
  // frame with it.
  EXPECT_TRUE(*destroyed);
  spin();
  EXPECT_FALSE(resumed);
}

// These objects are shared with the worker thread, hence the atomics. The context is shut down and
// destroyed while that thread still runs, and the thread is stopped afterwards.
TEST_F(CoroUtilsSpawn, TasksRunOnTheThreadOfTheirOwnersContext) {
  QThread thread;
  thread.start();
  std::atomic<int> wakeUps = 0;
  std::atomic<bool> wrongThread = false;
  {
    QtAsio::ExecutionContext threadContext(&thread);
    const QtAsio::Executor<true> executor = threadContext.get_executor();
    std::atomic<bool> started = false;
    CoroUtils::Cancelable handle;
    // Handles are used on their task's thread: spawn and release happen there.
    executor.execute([&] {
      handle = CoroUtils::spawn(executor, ownedTask([&]() -> boost::asio::awaitable<void> {
        for (int i = 0; i < 5; ++i) {
          co_await QtAsio::sleep(1ms);
          // Each round is resumed once by a timer and once through the executor before the thread
          // is compared, so five rounds cover both routes.
          co_await yieldThroughExecutor();
          wrongThread = wrongThread || QThread::currentThread() != &thread;
          ++wakeUps;
        }
      }));
      started = true;
    });
    ASSERT_TRUE(waitFor([&] { return wakeUps.load() == 5; }));
    // The spawning handler and the task share one thread, so the task's later steps had to wait
    // until that handler returned and started was set.
    EXPECT_TRUE(started);
    std::atomic<bool> released = false;
    executor.execute([&] {
      handle = {};
      released = true;
    });
    // Waiting for the release matters: shutting the context down earlier could drop the queued
    // handler and leave the handle to be destroyed on this thread.
    ASSERT_TRUE(waitFor([&] { return released.load(); }));
    threadContext.shutdownMe();
  }
  thread.quit();
  // A QThread must have finished before it is destroyed. quit() only asks its event loop to end,
  // and wait() blocks until it has.
  thread.wait();
  EXPECT_FALSE(wrongThread);
}

} // namespace
