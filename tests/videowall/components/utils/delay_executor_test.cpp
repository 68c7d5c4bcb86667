/*
 * Plays short scripts of calls, waits, stops and destructions against a DelayExecutor, then checks
 * which functions ran, in what order and how late. One loop interprets the steps, the delayed
 * functions write their names and times into local lists, and the lists are compared with the
 * scenario's row. Delayed functions run from the event loop, so what ran is checked after a QTest
 * wait has turned that loop. Two more tests cover rejected arguments and a changed delay.
 */
#include "videowall/components/utils/delay_executor.h"
#include "videowall/support/qt_message_capture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>
#include <vector>

using desktop::videowall::utils::DelayExecutor;
using namespace std::chrono_literals;

namespace {

// The scripted waits are fractions or multiples of this. Two waits of 6/10 are 180 ms each,
// shorter than the delay, but 360 ms together, so a delay that did not restart would let an
// earlier function run.
constexpr auto kDelay = 300ms;

// Steps of a scenario, run in order on the test's event loop.
struct Call {
  std::string name;
};
struct Wait {
  std::chrono::milliseconds duration;
};
struct Stop {};
struct DestroyExecutor {};
struct DestroyContext {};
using Step = std::variant<Call, Wait, Stop, DestroyExecutor, DestroyContext>;

struct Scenario {
  const char* name;
  std::vector<Step> steps;
  std::vector<std::string> calls;  // the functions that ran, in order, once everything settled
};

class DelayExecutorTest : public ::testing::Test {
protected:
  // The arguments are static because QCoreApplication keeps references to them for as long as it
  // lives, which here is until the process ends.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "delay_executor_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
      new QCoreApplication(argc, argv);
    }
  }
};

TEST_F(DelayExecutorTest, Scenarios) {
  const std::vector<Scenario> table{
      {"one call runs once", {Call{"a"}}, {"a"}},
      {"a burst runs only its last function", {Call{"a"}, Call{"b"}, Call{"c"}}, {"c"}},
      {"each call restarts the delay",
       {Call{"a"}, Wait{kDelay * 6 / 10}, Call{"b"}, Wait{kDelay * 6 / 10}, Call{"c"}},
       {"c"}},
      {"calls after the delay run again", {Call{"a"}, Wait{kDelay * 3}, Call{"b"}}, {"a", "b"}},
      {"stop drops the pending function", {Call{"a"}, Stop{}}, {}},
      {"a call after stop runs", {Call{"a"}, Stop{}, Call{"b"}}, {"b"}},
      {"destroying the executor cancels", {Call{"a"}, DestroyExecutor{}}, {}},
      {"destroying the context drops the function", {Call{"a"}, DestroyContext{}}, {}},
  };
  for (const Scenario& scenario : table) {
    SCOPED_TRACE(scenario.name);
    std::vector<std::string> ran;
    auto executor = std::make_unique<DelayExecutor>(kDelay, nullptr);
    auto context = std::make_unique<QObject>();
    QElapsedTimer sinceLastCall;
    std::vector<qint64> waited;

    for (const Step& step : scenario.steps) {
      if (const auto* call = std::get_if<Call>(&step)) {
        // Restarted at each call, so a function that runs reads the time since the newest call,
        // not since its own.
        sinceLastCall.start();
        executor->delayCall(context.get(), [&ran, &waited, &sinceLastCall, name = call->name] {
          ran.push_back(name);
          waited.push_back(sinceLastCall.elapsed());
        });
      } else if (const auto* wait = std::get_if<Wait>(&step)) {
        QTest::qWait(static_cast<int>(wait->duration.count()));
      } else if (std::holds_alternative<Stop>(step)) {
        executor->stop();
      } else if (std::holds_alternative<DestroyExecutor>(step)) {
        // Leaves the pointer null, so a scenario must not put a Call or a Stop after this step.
        executor.reset();
      } else if (std::holds_alternative<DestroyContext>(step)) {
        context.reset();
      }
    }
    // Waits on the result with a generous limit, so a slow machine does not fail the test.
    if (!scenario.calls.empty()) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() >= scenario.calls.size(); }, 10000));
    }
    // Long enough for any stray or repeated call to show.
    QTest::qWait(static_cast<int>(kDelay.count() * 2));
    EXPECT_EQ(ran, scenario.calls);
    // The last function ran no earlier than one delay after the last call (coarse timers may fire
    // up to 5% early).
    if (!waited.empty()) {
      // For 300 ms the limit is 270 ms, below the 285 ms of a timer that is 5% early.
      EXPECT_GE(waited.back(), kDelay.count() * 9 / 10);
    }
  }
}

TEST_F(DelayExecutorTest, InvalidParametersLeaveThePendingCall) {
  DelayExecutor executor(50ms, nullptr);
  QObject context;
  int calls = 0;
  executor.delayCall(&context, [&calls] { ++calls; });

  desktop::videowall::test::QtMessageCapture capture;
  // Adding 100 tells a wrongly accepted function from the pending one, which adds 1.
  executor.delayCall(nullptr, [&calls] { calls += 100; });
  executor.delayCall(&context, {});
  ASSERT_EQ(capture.messages().size(), 2U);
  for (const auto& message : capture.messages()) {
    EXPECT_EQ(message.type, QtCriticalMsg);
    EXPECT_EQ(message.category, "default");
    EXPECT_EQ(message.text, "DelayExecutor::delayCall: invalid parameters");
  }

  EXPECT_TRUE(QTest::qWaitFor([&] { return calls > 0; }, 10000));
  // Three times the delay, so that a second run would be counted too.
  QTest::qWait(150);
  EXPECT_EQ(calls, 1);
}

TEST_F(DelayExecutorTest, DelayCanBeChanged) {
  DelayExecutor executor(250ms, nullptr);
  EXPECT_EQ(executor.currentDelay(), 250ms);
  executor.updateDelay(40ms);
  EXPECT_EQ(executor.currentDelay(), 40ms);

  QObject context;
  QElapsedTimer clock;
  // Negative means not run yet, since 0 could be a measured time.
  qint64 ranAfter = -1;
  clock.start();
  executor.delayCall(&context, [&] { ranAfter = clock.elapsed(); });
  EXPECT_TRUE(QTest::qWaitFor([&] { return ranAfter >= 0; }, 10000));
  // Nine tenths of the new 40 ms.
  EXPECT_GE(ranAfter, 36);
}

}  // namespace
