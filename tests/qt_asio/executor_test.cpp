#include "main_thread_test.h"

#include <qt_asio/executor.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/prefer.hpp>
#include <boost/asio/query.hpp>
#include <boost/asio/require.hpp>

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using QtAsioExecutor = MainThreadTest;

// A move-only handler that records whether it ran and lets the test see when it is destroyed.
struct Probe {
  std::shared_ptr<int> alive = std::make_shared<int>(0);
  bool ran = false;

  auto handler() {
    return [this, keep = std::make_unique<std::shared_ptr<int>>(alive)] { ran = true; };
  }
  std::weak_ptr<int> watch() {
    std::weak_ptr<int> weak = alive;
    alive.reset();
    return weak;
  }
};

template <typename Executor>
struct DispatchCase {
  static constexpr bool runsBeforeReturn = std::is_same_v<Executor, QtAsio::Executor<true>>;
};

template <typename Executor>
class QtAsioExecutorDispatch : public MainThreadTest {};
using ExecutorTypes = ::testing::Types<QtAsio::Executor<true>, QtAsio::Executor<false>>;
TYPED_TEST_SUITE(QtAsioExecutorDispatch, ExecutorTypes);

TYPED_TEST(QtAsioExecutorDispatch, OnTheWorkersThreadInlineRunsAtOnceQueuedAfterTheEventLoop) {
  QObject target;
  Probe probe;
  TypeParam(&target).execute(probe.handler());
  EXPECT_EQ(probe.ran, DispatchCase<TypeParam>::runsBeforeReturn);
  this->spin();
  EXPECT_TRUE(probe.ran);
}

TYPED_TEST(QtAsioExecutorDispatch, FromAnotherThreadRunsLaterOnTheWorkersThread) {
  QObject target;
  const TypeParam executor(&target);
  std::atomic<bool> returned = false;
  std::atomic<QThread*> ranOn = nullptr;
  std::thread caller([&] {
    executor.execute([&] { ranOn = QThread::currentThread(); });
    returned = true;
  });
  caller.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(ranOn.load(), nullptr);
  ASSERT_TRUE(this->waitFor([&] { return ranOn.load() != nullptr; }));
  EXPECT_EQ(ranOn.load(), QThread::currentThread());
}

TYPED_TEST(QtAsioExecutorDispatch, AfterShutdownHandlersAreDroppedAtOnceAndQueuedOnesNeverRun) {
  QObject target;
  const TypeParam executor(&target);
  Probe queued;
  QtAsio::Executor<false>(&target).execute(queued.handler());
  const std::weak_ptr<int> queuedAlive = queued.watch();

  this->context->shutdownMe();
  EXPECT_TRUE(queuedAlive.expired()) << "a queued handler must be destroyed with the worker";

  Probe late;
  executor.execute(late.handler());
  EXPECT_TRUE(late.watch().expired()) << "execute after shutdown must destroy the handler at once";
  this->spin();
  EXPECT_FALSE(queued.ran);
  EXPECT_FALSE(late.ran);
}

TYPED_TEST(QtAsioExecutorDispatch, DeletedTargetDropsItsQueuedHandlersOnly) {
  auto doomed = std::make_unique<QObject>();
  QObject survivor;
  Probe dropped;
  Probe kept;
  QtAsio::Executor<false>(doomed.get()).execute(dropped.handler());
  QtAsio::Executor<false>(&survivor).execute(kept.handler());
  const std::weak_ptr<int> droppedAlive = dropped.watch();
  doomed.reset();
  this->spin();
  EXPECT_FALSE(dropped.ran);
  EXPECT_TRUE(droppedAlive.expired());
  EXPECT_TRUE(kept.ran);

  Probe afterDeletion;
  const TypeParam executor(*this->context, nullptr);
  executor.execute(afterDeletion.handler());
  this->spin();
  EXPECT_FALSE(afterDeletion.ran) << "a null target bounds nothing that could run";
}

TEST_F(QtAsioExecutor, HandlersPendingWhenTheContextIsDestroyedAreDestroyedUnrun) {
  QObject target;
  Probe probe;
  QtAsio::Executor<false>(&target).execute(probe.handler());
  const std::weak_ptr<int> alive = probe.watch();
  context.reset();
  EXPECT_TRUE(alive.expired());
  spin();
  EXPECT_FALSE(probe.ran);
}

TEST_F(QtAsioExecutor, EqualityFollowsContextWorkerAndTarget) {
  auto first = std::make_unique<QObject>();
  QObject second;
  const QtAsio::Executor<true> a(first.get());
  const QtAsio::Executor<true> b(first.get());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, QtAsio::Executor<true>(&second));

  first.reset();
  EXPECT_EQ(a, b) << "deleted targets both count as null";
  EXPECT_EQ(a, QtAsio::Executor<true>(*context, nullptr));

  // Executors made after a shutdown carry another (expired) worker than those made before.
  const QtAsio::Executor<true> before(&second);
  context->shutdownMe();
  EXPECT_NE(before, QtAsio::Executor<true>(&second));
  EXPECT_EQ(before, before);
}

TEST_F(QtAsioExecutor, RequiringBlockingNeverQueuesEvenOnTheWorkersThread) {
  QObject target;
  const QtAsio::Executor<true> inlineExecutor(&target);
  const auto never = boost::asio::require(inlineExecutor, boost::asio::execution::blocking.never);
  static_assert(std::is_same_v<std::decay_t<decltype(never)>, QtAsio::Executor<false>>);
  EXPECT_EQ(never, QtAsio::Executor<false>(&target));
  EXPECT_EQ(boost::asio::query(never, boost::asio::execution::blocking),
            boost::asio::execution::blocking.never);
  EXPECT_EQ(boost::asio::query(inlineExecutor, boost::asio::execution::blocking),
            boost::asio::execution::blocking.possibly);

  Probe probe;
  never.execute(probe.handler());
  EXPECT_FALSE(probe.ran);
  spin();
  EXPECT_TRUE(probe.ran);
}

TEST_F(QtAsioExecutor, PreferencesLeaveTheExecutorUnchanged) {
  QObject target;
  const QtAsio::Executor<false> queued(&target);
  const auto preferred = boost::asio::prefer(
      queued, boost::asio::execution::blocking.possibly,
      boost::asio::execution::outstanding_work.tracked, boost::asio::execution::relationship.fork);
  static_assert(std::is_same_v<std::decay_t<decltype(preferred)>, QtAsio::Executor<false>>);
  EXPECT_EQ(preferred, queued);
  const auto untracked = boost::asio::prefer(QtAsio::Executor<true>(&target),
                                             boost::asio::execution::outstanding_work.untracked,
                                             boost::asio::execution::relationship.continuation);
  EXPECT_EQ(untracked, QtAsio::Executor<true>(&target));
  EXPECT_EQ(&boost::asio::query(queued, boost::asio::execution::context), &*context);
}

TEST_F(QtAsioExecutor, WorksInsideAnyIoExecutorWithPostAndDispatch) {
  QObject target;
  const boost::asio::any_io_executor executor{QtAsio::Executor<true>(&target)};
  ASSERT_NE(executor.target<QtAsio::Executor<true>>(), nullptr);
  EXPECT_EQ(&boost::asio::query(executor, boost::asio::execution::context),
            static_cast<boost::asio::execution_context*>(&*context));

  std::vector<int> order;
  boost::asio::post(executor, [&order] { order.push_back(1); });
  boost::asio::dispatch(executor, [&order] { order.push_back(2); });
  EXPECT_EQ(order, std::vector<int>{2});
  spin();
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST_F(QtAsioExecutor, HandlersRunOnTheThreadOfAnotherContext) {
  QThread thread;
  thread.start();
  {
    QtAsio::ExecutionContext threadContext(&thread);
    std::atomic<QThread*> ranOn = nullptr;
    threadContext.get_executor().execute([&] { ranOn = QThread::currentThread(); });
    ASSERT_TRUE(waitFor([&] { return ranOn.load() != nullptr; }));
    EXPECT_EQ(ranOn.load(), &thread);

    threadContext.shutdownMe();
    Probe probe;
    threadContext.get_executor().execute(probe.handler());
    EXPECT_TRUE(probe.watch().expired());
  }
  thread.quit();
  thread.wait();
}

TEST_F(QtAsioExecutor, NothingRunsAfterShutdownWhileAnotherThreadKeepsExecuting) {
  QObject target;
  const QtAsio::Executor<true> executor(&target);
  std::atomic<bool> stop = false;
  std::atomic<bool> shutDown = false;
  std::atomic<int> ran = 0;
  std::atomic<int> ranAfterShutdown = 0;
  // Stands in for a gRPC completion thread: its executes race with the shutdown.
  std::thread producer([&] {
    while (!stop) {
      executor.execute([&] {
        ++ran;
        if (shutDown) {
          ++ranAfterShutdown;
        }
      });
    }
  });
  ASSERT_TRUE(waitFor([&] { return ran.load() > 100; }));
  context->shutdownMe();
  shutDown = true;
  spin(std::chrono::milliseconds(50));
  stop = true;
  producer.join();
  spin();
  EXPECT_EQ(ranAfterShutdown.load(), 0);
}

} // namespace
