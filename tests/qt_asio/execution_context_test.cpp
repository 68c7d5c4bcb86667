/*
 * Tests how QtAsio finds the execution context of an object from the thread the object lives in.
 * The fixture supplies a context for the test's own thread, and some tests add QThreads that are
 * never started, since the lookup goes by thread affinity. Covered are registration, shutdown,
 * removal on destruction, the executor, and lookups while other contexts come and go.
 */
#include "main_thread_test.h"

#include <qt_asio/executor.h>

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

using QtAsioExecutionContext = MainThreadTest;
using QtAsioExecutionContextDeathTest = MainThreadTest;

TEST_F(QtAsioExecutionContext, FromObjectFindsTheContextOfTheObjectsThread) {
  QObject onMain;
  EXPECT_EQ(&QtAsio::ExecutionContext::fromObject(&onMain), &*context);

  QThread thread;
  QtAsio::ExecutionContext threadContext(&thread);
  QObject onThread;
  onThread.moveToThread(&thread);
  EXPECT_EQ(&QtAsio::ExecutionContext::fromObject(&onThread), &threadContext);
  EXPECT_EQ(context->worker()->thread(), QThread::currentThread());
  EXPECT_EQ(threadContext.worker()->thread(), &thread);
}

TEST_F(QtAsioExecutionContext, ShutdownDropsTheWorkerButKeepsTheContextRegistered) {
  ASSERT_NE(context->worker(), nullptr);
  context->shutdownMe();
  EXPECT_EQ(context->worker(), nullptr);

  QObject object;
  EXPECT_EQ(&QtAsio::ExecutionContext::fromObject(&object), &*context);
  // Executors can still be made; they carry nothing that could run.
  bool ran = false;
  QtAsio::Executor<true>(&object).execute([&ran] { ran = true; });
  spin();
  EXPECT_FALSE(ran);
}

TEST_F(QtAsioExecutionContext, DestructionUnregistersSoTheThreadCanHaveANewContext) {
  // The old context must go first, since a second one for the same thread terminates the program,
  // as the death test below shows.
  context.reset();
  context.emplace(QThread::currentThread());
  QObject object;
  EXPECT_EQ(&QtAsio::ExecutionContext::fromObject(&object), &*context);
}

TEST_F(QtAsioExecutionContext, GetExecutorTargetsTheWorker) {
  const QtAsio::Executor<true> executor = context->get_executor();
  EXPECT_EQ(executor, QtAsio::Executor<true>(*context, context->worker().get()));
  bool ran = false;
  // No events are processed before the check, so execute must run the function at once when called
  // on the worker's own thread.
  executor.execute([&ran] { ran = true; });
  EXPECT_TRUE(ran);
}

TEST_F(QtAsioExecutionContextDeathTest, ProgrammingErrorsTerminate) {
  // The threadsafe style starts the test program anew for each death check instead of only
  // forking, which matters once other threads may be running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(QtAsio::ExecutionContext(nullptr), "");
  EXPECT_DEATH(QtAsio::ExecutionContext(QThread::currentThread()), "");
  EXPECT_DEATH(QtAsio::ExecutionContext::fromObject(nullptr), "");

  QThread thread;
  QObject onThread;
  onThread.moveToThread(&thread);
  EXPECT_DEATH(QtAsio::ExecutionContext::fromObject(&onThread), "");
}

TEST_F(QtAsioExecutionContext, ContextsOfManyThreadsComeAndGoWhileLookedUp) {
  constexpr int kThreads = 4;
  std::vector<std::unique_ptr<QThread>> threads;
  std::vector<std::unique_ptr<QObject>> objects;
  for (int i = 0; i < kThreads; ++i) {
    threads.push_back(std::make_unique<QThread>());
    objects.push_back(std::make_unique<QObject>());
    objects.back()->moveToThread(threads.back().get());
  }
  std::atomic<bool> stop = false;
  std::vector<std::thread> churners;
  for (int i = 0; i < kThreads; ++i) {
    churners.emplace_back([&, i] {
      // Each churner registers and removes the context of its own QThread over and over, while the
      // main thread looks up another. No two share a QThread, because a second context for it
      // would terminate the program.
      while (!stop) {
        QtAsio::ExecutionContext churned(threads[i].get());
        EXPECT_EQ(&QtAsio::ExecutionContext::fromObject(objects[i].get()), &churned);
      }
    });
  }
  QObject onMain;
  for (int round = 0; round < 2000; ++round) {
    EXPECT_EQ(&QtAsio::ExecutionContext::fromObject(&onMain), &*context);
  }
  // The churners use stop and the vectors by reference, so they are joined before these go out of
  // scope.
  stop = true;
  for (auto& churner : churners) {
    churner.join();
  }
}

} // namespace
