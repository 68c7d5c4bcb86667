/*
 * Tests an event that coroutines and plain handlers can wait on, with set() waking the waiters and
 * reset() making later waits block again. The first tests use plain handlers that log "name:error
 * value", and check the log before and after spin(), because a completion is posted and does not
 * run inside wait, set or a cancellation. The later ones await the event from spawned tasks, race
 * it against a timer, cancel a waiting task and destroy an event that still has a waiter.
 * Cancelling a wait reports value 0, the same as a set event, so the error alone does not tell the
 * two apart.
 */
#include "main_thread_test.h"
#include "owned_task.h"

#include <coro_utils/event.h>
#include <coro_utils/spawn.h>

#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>

#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/deferred.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using CoroUtilsEvent = MainThreadTest;
using boost::system::error_code;

// Records each completion as "<name>:<error value>".
struct NamedCompletions {
  std::vector<std::string> received;
  // The handler copies the name but keeps a plain pointer to this object, which must therefore
  // outlive any wait whose handler can still run.
  auto handler(std::string name) {
    return [this, name](error_code error) {
      received.push_back(name + ":" + std::to_string(error.value()));
    };
  }
};

TEST_F(CoroUtilsEvent, ANewEventIsNotSetAndWaitsUntilSet) {
  CoroUtils::Event event;
  EXPECT_FALSE(event.isSet());
  NamedCompletions completions;
  event.wait(context->get_executor(), completions.handler("a"));
  spin();
  EXPECT_TRUE(completions.received.empty());
  event.set();
  EXPECT_TRUE(event.isSet());
  EXPECT_TRUE(completions.received.empty()) << "completions are posted, not run inside set";
  spin();
  EXPECT_EQ(completions.received, std::vector<std::string>{"a:0"});
}

TEST_F(CoroUtilsEvent, WaitOnASetEventCompletesAtOnceAndSetAgainDoesNothing) {
  CoroUtils::Event event;
  event.set();
  NamedCompletions completions;
  event.wait(context->get_executor(), completions.handler("a"));
  EXPECT_TRUE(completions.received.empty()) << "a completion never runs inside the wait that starts it";
  spin();
  EXPECT_EQ(completions.received, std::vector<std::string>{"a:0"});
  // The earlier wait is used up, so setting an event that is already set must not add a second
  // "a:0" to the log.
  event.set();
  spin();
  EXPECT_EQ(completions.received, std::vector<std::string>{"a:0"});
  EXPECT_TRUE(event.isSet());
}

TEST_F(CoroUtilsEvent, WaitersAreWokenInTheOrderTheyStartedWaiting) {
  CoroUtils::Event event;
  NamedCompletions completions;
  // All three wait before the single set(), so the log shows the order in which one call releases
  // them.
  for (const char* name : {"first", "second", "third"}) {
    event.wait(context->get_executor(), completions.handler(name));
  }
  event.set();
  spin();
  EXPECT_EQ(completions.received,
            (std::vector<std::string>{"first:0", "second:0", "third:0"}));
}

TEST_F(CoroUtilsEvent, ResetMakesWaitsBlockAgain) {
  CoroUtils::Event event;
  event.set();
  // Nobody waited between set and reset, so the set leaves no trace: the wait below blocks until
  // the second set().
  event.reset();
  EXPECT_FALSE(event.isSet());
  NamedCompletions completions;
  event.wait(context->get_executor(), completions.handler("a"));
  spin();
  EXPECT_TRUE(completions.received.empty());
  event.set();
  spin();
  EXPECT_EQ(completions.received, std::vector<std::string>{"a:0"});
}

TEST_F(CoroUtilsEvent, ACancelledWaitCompletesWithoutErrorAndLeavesTheOthers) {
  CoroUtils::Event event;
  NamedCompletions completions;
  boost::asio::cancellation_signal cancel;
  event.wait(context->get_executor(), completions.handler("first"));
  // The cancellable wait sits between two others, so taking it out must leave the neighbours on
  // both sides waiting and in order.
  event.wait(context->get_executor(),
             boost::asio::bind_cancellation_slot(cancel.slot(), completions.handler("cancelled")));
  event.wait(context->get_executor(), completions.handler("third"));
  cancel.emit(boost::asio::cancellation_type::all);
  EXPECT_TRUE(completions.received.empty()) << "a cancelled wait completes through a post";
  spin();
  EXPECT_EQ(completions.received, std::vector<std::string>{"cancelled:0"});

  event.set();
  // The slot's wait is already over and the other two are posted but have not run. A second emit
  // must neither complete the cancelled wait again nor disturb those two.
  cancel.emit(boost::asio::cancellation_type::all);
  spin();
  EXPECT_EQ(completions.received,
            (std::vector<std::string>{"cancelled:0", "first:0", "third:0"}));
}

TEST_F(CoroUtilsEvent, CoroutinesAwaitTheEventAndContinueOnTheGivenExecutor) {
  QObject owner;
  CoroUtils::Event event;
  std::vector<std::string> steps;
  CoroUtils::Cancelable handle = CoroUtils::spawn(
      QtAsio::Executor<true>(&owner), ownedTask([&]() -> boost::asio::awaitable<void> {
        // deferred yields an operation that starts when it is awaited, so this covers a wait
        // without an awaitable frame of its own; the second wait below covers use_awaitable.
        co_await event.wait(QtAsio::Executor<true>(&owner), boost::asio::deferred);
        steps.push_back("deferred");
        // Without the reset the event would still be set, and the second wait would complete
        // without the test's second set().
        event.reset();
        co_await event.wait(co_await boost::asio::this_coro::executor, boost::asio::use_awaitable);
        steps.push_back("use_awaitable");
      }));
  event.set();
  ASSERT_TRUE(waitFor([&] { return steps.size() == 1; }));
  // Recording the step, resetting the event and starting the next wait happen without a suspension
  // in between. When waitFor sees one step, the task is therefore already waiting again, and the
  // set() below cannot come too early.
  EXPECT_FALSE(event.isSet());
  event.set();
  ASSERT_TRUE(waitFor([&] { return steps.size() == 2; }));
}

// A coroutine racing a timer against a set event: the event wins, and the coroutine's next timer
// completes into an intact coroutine (a completion run inside its own wait once left the coroutine's
// cancellation slot behind in a freed race).
TEST_F(CoroUtilsEvent, ACoroutineThatRacedASetEventWaitsOnAfterwards) {
  using namespace boost::asio::experimental::awaitable_operators;
  QObject owner;
  CoroUtils::Event event;
  event.set();
  int rounds = 0;
  CoroUtils::Cancelable handle = CoroUtils::spawn(
      QtAsio::Executor<true>(&owner), ownedTask([&]() -> boost::asio::awaitable<void> {
        const auto executor = co_await boost::asio::this_coro::executor;
        for (; rounds < 3; ++rounds) {
          // The event stays set, so it wins in every round. The || operator then cancels the
          // one-hour sleep and resumes the task once both sides have finished.
          co_await (QtAsio::sleep(std::chrono::hours(1)) || event.wait(executor, boost::asio::use_awaitable));
          // This timer has to register with the same coroutine after the race is gone. rounds
          // grows only once it completes, so reaching 3 means that three timers resumed the task.
          co_await QtAsio::sleep(std::chrono::milliseconds(1));
        }
      }));
  ASSERT_TRUE(waitFor([&] { return rounds == 3; }));
}

TEST_F(CoroUtilsEvent, CancellingAWaitingTaskEndsItWithoutResuming) {
  QObject owner;
  CoroUtils::Event event;
  bool resumed = false;
  auto frameAlive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = frameAlive;
  // The closure takes over the only strong reference and ownedTask keeps the closure in its frame,
  // so watch expires when that frame is destroyed.
  CoroUtils::Cancelable handle = CoroUtils::spawn(
      QtAsio::Executor<true>(&owner),
      ownedTask([&, keep = std::move(frameAlive)]() -> boost::asio::awaitable<void> {
        co_await event.wait(QtAsio::Executor<true>(&owner), boost::asio::deferred);
        resumed = true;
      }));
  handle.cancel();
  ASSERT_TRUE(waitFor([&] { return watch.expired(); }));
  EXPECT_FALSE(resumed);
  // A waiter left behind in the event would be woken here, after its task has gone.
  event.set();
  spin();
  EXPECT_FALSE(resumed);
}

TEST_F(CoroUtilsEvent, DestroyingAnEventDestroysItsPendingWaits) {
  auto alive = std::make_shared<int>(0);
  std::weak_ptr<int> watch = alive;
  bool completed = false;
  boost::asio::cancellation_signal cancel;
  {
    CoroUtils::Event event;
    // The handler owns the last strong reference to alive, so watch expiring right after the block
    // shows that the event's destructor destroyed the handler without calling it.
    event.wait(context->get_executor(),
               boost::asio::bind_cancellation_slot(
                   cancel.slot(), [&completed, keep = std::move(alive)](error_code) {
                     completed = true;
                   }));
  }
  EXPECT_TRUE(watch.expired());
  // The signal outlives the event. A cancellation handler still installed in its slot would run
  // now and reach for a wait that no longer exists.
  cancel.emit(boost::asio::cancellation_type::all);
  spin();
  EXPECT_FALSE(completed);
}

} // namespace
