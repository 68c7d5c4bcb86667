/*
 * Exercises the handle that spawn returns: cancelling it, releasing it without cancelling, moving
 * it, and using it when empty or finished. Tasks write what happened to them into locals of the
 * test, and a FrameGuard flag shows when a frame has been destroyed. What a task notices depends
 * on what it is waiting for. A cancelled sleep resumes it with an exception inside cancel(), while
 * a continuation queued on its executor is dropped, and the frame goes without running any catch
 * block.
 */
#include "coroutine_probes.h"
#include "main_thread_test.h"
#include "owned_task.h"

#include <coro_utils/cancelable.h>
#include <coro_utils/is_cancellation.h>
#include <coro_utils/spawn.h>

#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/system/errc.hpp>
#include <boost/system/system_error.hpp>

#include <QObject>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using CoroUtilsCancelable = MainThreadTest;
using boost::system::error_code;
using namespace std::chrono_literals;

TEST_F(CoroUtilsCancelable, CancelInsideSleepThrowsBeforeCancelReturnsAndLaterAwaitsThrowAtOnce) {
  QObject owner;
  std::vector<std::string> steps;
  std::optional<error_code> sleepError;
  std::optional<error_code> laterError;
  auto destroyed = std::make_shared<bool>(false);
  CoroUtils::Cancelable handle = CoroUtils::spawn(
      QtAsio::Executor<true>(&owner), ownedTask([&, destroyed]() -> boost::asio::awaitable<void> {
        FrameGuard guard{destroyed};
        try {
          // cancel() resumes the task right here, on the caller's stack, so both catch blocks have
          // run by the time it returns.
          co_await QtAsio::sleep(1h);
        } catch (const boost::system::system_error& error) {
          sleepError = error.code();
        }
        try {
          // The coroutine's cancellation state is already set, so Asio throws at the co_await
          // itself. That is why the code is Asio's operation_aborted and not the
          // operation_canceled that the interrupted sleep reported.
          co_await QtAsio::sleep(1ms);
          steps.push_back("slept again");
        } catch (const boost::system::system_error& error) {
          laterError = error.code();
        }
        steps.push_back("caught both");
      }));
  steps.push_back("spawned");
  handle.cancel();
  steps.push_back("cancel returned");

  ASSERT_TRUE(sleepError.has_value());
  EXPECT_EQ(*sleepError, make_error_code(boost::system::errc::operation_canceled));
  ASSERT_TRUE(laterError.has_value());
  EXPECT_EQ(*laterError, make_error_code(boost::asio::error::operation_aborted));
  // The two codes differ, so a task that wants to recognise cancellation has to go through
  // isCancellation instead of comparing with one of them.
  EXPECT_TRUE(CoroUtils::isCancellation(*sleepError));
  EXPECT_TRUE(CoroUtils::isCancellation(*laterError));
  // The order carries the claim: "caught both" stands before "cancel returned", and "slept again"
  // is missing.
  EXPECT_EQ(steps, (std::vector<std::string>{"spawned", "caught both", "cancel returned"}));
  // The end of the task goes through the executor; with the handle released it is dropped, and
  // the frame with it.
  ASSERT_TRUE(waitFor([&] { return *destroyed; }));
}

TEST_F(CoroUtilsCancelable, CancelledTaskThatCatchesCannotWaitForAnythingAnyMore) {
  QObject owner;
  std::vector<error_code> errors;
  CoroUtils::Cancelable handle = CoroUtils::spawn(
      QtAsio::Executor<true>(&owner), ownedTask([&]() -> boost::asio::awaitable<void> {
        for (int attempt = 0; attempt < 3; ++attempt) {
          try {
            // Cancellation arrives while the first attempt is queued. Were it delivered as an
            // exception, the catch would record it and the loop would go on to a second attempt,
            // leaving errors non-empty.
            co_await yieldThroughExecutor();
          } catch (const boost::system::system_error& error) {
            errors.push_back(error.code());
          }
        }
      }));
  handle.cancel();
  spin();
  // The pending continuation was dropped: the task never got back to its loop.
  EXPECT_TRUE(errors.empty());
}

TEST_F(CoroUtilsCancelable, ReleasingWithoutCancelDropsTheNextExecutorRoutedContinuation) {
  QObject owner;
  auto destroyed = std::make_shared<bool>(false);
  std::vector<std::string> steps;
  std::optional<CoroUtils::Cancelable> handle = CoroUtils::spawn(
      QtAsio::Executor<true>(&owner), ownedTask([&, destroyed]() -> boost::asio::awaitable<void> {
        FrameGuard guard{destroyed};
        try {
          // A completing sleep resumes the task directly, not through its executor.
          co_await QtAsio::sleep(5ms);
          steps.push_back("woke");
          co_await yieldThroughExecutor();
          steps.push_back("continued");
        } catch (...) {
          // Destroying a suspended frame runs its destructors but not its catch blocks, so "told"
          // would appear only if the task were resumed with an exception.
          steps.push_back("told");
        }
      }));
  // Releasing sends no cancellation, so the 5 ms sleep still completes and records "woke". The
  // post that follows is the first step to need the executor, and there the task ends.
  handle.reset();
  ASSERT_TRUE(waitFor([&] { return *destroyed; }));
  EXPECT_EQ(steps, std::vector<std::string>{"woke"});
}

TEST_F(CoroUtilsCancelable, MovingAHandleCancelsNothingAndTheNewOwnerCanCancel) {
  QObject owner;
  std::optional<error_code> error;
  CoroUtils::Cancelable first = CoroUtils::spawn(
      QtAsio::Executor<true>(&owner), ownedTask([&]() -> boost::asio::awaitable<void> {
        try {
          co_await QtAsio::sleep(1h);
        } catch (const boost::system::system_error& thrown) {
          error = thrown.code();
        }
      }));
  CoroUtils::Cancelable second(std::move(first));
  CoroUtils::Cancelable third;
  third = std::move(second);
  EXPECT_FALSE(error.has_value());
  // If either moved-from handle still reached the task, its sleep would end inside the call and
  // set error, just as third.cancel() does below.
  first.cancel();
  second.cancel();
  EXPECT_FALSE(error.has_value()) << "moved-from handles are empty";
  third.cancel();
  EXPECT_TRUE(error.has_value());
}

TEST_F(CoroUtilsCancelable, MoveAssignmentReleasesThePreviousTaskWithoutCancellingIt) {
  QObject owner;
  bool told = false;
  auto destroyed = std::make_shared<bool>(false);
  CoroUtils::Cancelable handle = CoroUtils::spawn(
      QtAsio::Executor<true>(&owner), ownedTask([&, destroyed]() -> boost::asio::awaitable<void> {
        FrameGuard guard{destroyed};
        try {
          co_await yieldThroughExecutor();
        } catch (...) {
          told = true;
        }
      }));
  // The first task's continuation is still queued when the assignment lets go of it. The
  // replacement lambda captures nothing, so its coroutine does not depend on the closure and needs
  // no ownedTask.
  handle = CoroUtils::spawn(QtAsio::Executor<true>(&owner),
                            []() -> boost::asio::awaitable<void> { co_return; }());
  ASSERT_TRUE(waitFor([&] { return *destroyed; }));
  EXPECT_FALSE(told);
}

TEST_F(CoroUtilsCancelable, CancelOnAFinishedOrEmptyHandleIsHarmless) {
  QObject owner;
  CoroUtils::Cancelable finished = CoroUtils::spawn(
      QtAsio::Executor<true>(&owner), []() -> boost::asio::awaitable<void> { co_return; }());
  // Lets the end of the task pass through the executor first, so the cancels below meet a task
  // that is completely over. The test has no expectations; it passes if the calls return.
  spin();
  finished.cancel();
  finished.cancel();
  CoroUtils::Cancelable empty;
  empty.cancel();
}

} // namespace
