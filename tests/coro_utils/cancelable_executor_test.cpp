/*
 * Tests an executor that pairs an inner Qt executor with a shared token and runs a handler only if
 * the token still has an owner at that moment. Handlers append numbers to a local vector, which is
 * read before and after spin() to tell inline runs from queued ones. The other tests look at the
 * properties passed on from the inner executor and at equality.
 */
#include "main_thread_test.h"

#include <coro_utils/cancelable_executor.h>

#include <qt_asio/executor.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

#include <QObject>

#include <memory>
#include <vector>

namespace {

using CoroUtilsCancelableExecutor = MainThreadTest;

TEST_F(CoroUtilsCancelableExecutor, TheOwnerIsCheckedWhenTheHandlerWouldRunNotWhenItIsQueued) {
  QObject target;
  auto token = std::make_shared<int>(0);
  const CoroUtils::CancelableExecutor executor(QtAsio::Executor<true>(&target), token);
  std::vector<int> ran;
  // The test is on the target's own thread, so dispatch runs this one inline while the two posts
  // below wait in the queue.
  boost::asio::dispatch(executor, [&ran] { ran.push_back(1); });
  boost::asio::post(executor, [&ran] { ran.push_back(2); });
  auto alive = std::make_shared<int>(0);
  boost::asio::post(executor, [&ran, keep = alive] { ran.push_back(3); });
  std::weak_ptr<int> watch = alive;
  // From here the queued handler holds the last strong reference, so watch expires when that
  // handler is destroyed.
  alive.reset();
  EXPECT_EQ(ran, std::vector<int>{1});
  // Both posts were queued while the token was alive. Dropping it before they run separates a
  // check at run time from a check at queue time.
  token.reset();
  spin();
  EXPECT_EQ(ran, std::vector<int>{1});
  EXPECT_TRUE(watch.expired()) << "a dropped handler is destroyed";

  // With the token gone, even a dispatch that could run inline is dropped.
  boost::asio::dispatch(executor, [&ran] { ran.push_back(4); });
  EXPECT_EQ(ran, std::vector<int>{1});
}

TEST_F(CoroUtilsCancelableExecutor, PropertiesComeFromTheInnerExecutor) {
  QObject target;
  auto token = std::make_shared<int>(0);
  const CoroUtils::CancelableExecutor executor(QtAsio::Executor<true>(&target), token);
  EXPECT_EQ(&boost::asio::query(executor, boost::asio::execution::context),
            static_cast<boost::asio::execution_context*>(&*context));

  const auto never = boost::asio::require(executor, boost::asio::execution::blocking.never);
  std::vector<int> ran;
  never.execute([&ran] { ran.push_back(1); });
  EXPECT_TRUE(ran.empty()) << "blocking.never queues even on the worker's thread";
  spin();
  EXPECT_EQ(ran, std::vector<int>{1});

  const boost::asio::any_io_executor erased{executor};
  // target() gives null unless the stored type is exactly the one named, so the wrapper itself
  // must have been stored, not its inner executor.
  EXPECT_NE(erased.target<CoroUtils::CancelableExecutor>(), nullptr);
}

TEST_F(CoroUtilsCancelableExecutor, EqualWithEqualInnerExecutorsAndTheSameOwner) {
  QObject target;
  QObject otherTarget;
  auto token = std::make_shared<int>(0);
  auto otherToken = std::make_shared<int>(0);
  const CoroUtils::CancelableExecutor executor(QtAsio::Executor<true>(&target), token);
  EXPECT_EQ(executor, CoroUtils::CancelableExecutor(QtAsio::Executor<true>(&target), token));
  EXPECT_NE(executor, CoroUtils::CancelableExecutor(QtAsio::Executor<true>(&target), otherToken));
  EXPECT_NE(executor, CoroUtils::CancelableExecutor(QtAsio::Executor<true>(&otherTarget), token));
  // Same target and same token: the template argument alone makes the two unequal.
  EXPECT_NE(executor, CoroUtils::CancelableExecutor(QtAsio::Executor<false>(&target), token));
}

} // namespace
