#pragma once

#include <qt_asio/execution_context.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <chrono>
#include <optional>

// A Qt application with the execution context of its main thread, as the program has it.
class MainThreadTest : public ::testing::Test {
protected:
  MainThreadTest() { context.emplace(QThread::currentThread()); }

  // Lets the event loop run queued handlers and timers for a while.
  static void spin(std::chrono::milliseconds duration = std::chrono::milliseconds(20)) {
    QTest::qWait(duration);
  }

  // Waits on the condition itself; the limit only ends a test that has failed. A Python peer under a
  // loaded machine's suite took over 5 s to see a cancelled call end.
  template <typename Predicate>
  static bool waitFor(Predicate predicate) {
    return QTest::qWaitFor(predicate, std::chrono::seconds(30));
  }

  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  std::optional<QtAsio::ExecutionContext> context;
};
