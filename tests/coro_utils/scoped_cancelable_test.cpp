/*
 * Tests a handle that cancels its task when it is destroyed or given another one. The tasks sleep
 * for an hour and log how they ended, and cancelling logs that before it returns. The tests can
 * therefore read the log straight after a scope ends, an assignment or a clear, without spinning.
 */
#include "main_thread_test.h"

#include <coro_utils/scoped_cancelable.h>
#include <coro_utils/spawn.h>

#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>

#include <boost/system/system_error.hpp>

#include <QObject>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using CoroUtilsScopedCancelable = MainThreadTest;
using namespace std::chrono_literals;

// A task that sleeps for an hour and records in `log` how it ended.
boost::asio::awaitable<void> sleeper(std::vector<std::string>& log, std::string name) {
  // name is a copy held in the coroutine frame, but log is a reference, so the vector must outlive
  // the task.
  try {
    co_await QtAsio::sleep(1h);
    log.push_back(name + " woke");
  } catch (const boost::system::system_error&) {
    log.push_back(name + " cancelled");
  }
}

TEST_F(CoroUtilsScopedCancelable, DestructionCancels) {
  QObject owner;
  std::vector<std::string> log;
  {
    CoroUtils::ScopedCancelable scoped =
        CoroUtils::spawn(QtAsio::Executor<true>(&owner), sleeper(log, "task"));
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(log, std::vector<std::string>{"task cancelled"});
}

TEST_F(CoroUtilsScopedCancelable, AssigningANewTaskCancelsTheOldOneFirst) {
  QObject owner;
  std::vector<std::string> log;
  CoroUtils::ScopedCancelable scoped =
      CoroUtils::spawn(QtAsio::Executor<true>(&owner), sleeper(log, "old"));
  // The right-hand side runs first, so the new task is already asleep when the assignment cancels
  // the old one.
  scoped = CoroUtils::spawn(QtAsio::Executor<true>(&owner), sleeper(log, "new"));
  log.push_back("assigned");
  EXPECT_EQ(log, (std::vector<std::string>{"old cancelled", "assigned"}));

  CoroUtils::ScopedCancelable other =
      CoroUtils::spawn(QtAsio::Executor<true>(&owner), sleeper(log, "other"));
  // The task held by other changes hands without ending, and only "new", which scoped held until
  // now, is cancelled.
  scoped = std::move(other);
  EXPECT_EQ(log, (std::vector<std::string>{"old cancelled", "assigned", "new cancelled"}));
  scoped.cancel();
  EXPECT_EQ(log.back(), "other cancelled");
}

TEST_F(CoroUtilsScopedCancelable, MovingDoesNotCancelAndMovedFromHandlesAreEmpty) {
  QObject owner;
  std::vector<std::string> log;
  std::optional<CoroUtils::ScopedCancelable> first{
      CoroUtils::spawn(QtAsio::Executor<true>(&owner), sleeper(log, "task"))};
  std::vector<CoroUtils::ScopedCancelable> kept;
  kept.push_back(std::move(*first));
  // Destroys the moved-from handle, which must leave the task alone.
  first.reset();
  // Growing the vector moves the handle to new storage and destroys the old element, a second
  // chance for a wrong cancel.
  kept.reserve(8);
  EXPECT_TRUE(log.empty());
  kept.clear();
  EXPECT_EQ(log, std::vector<std::string>{"task cancelled"});

  CoroUtils::ScopedCancelable empty;
  empty.cancel();
  empty = CoroUtils::ScopedCancelable();
}

TEST_F(CoroUtilsScopedCancelable, TheOwnersDestructionCancelsItsTaskWhoseSleepEndsAtOnce) {
  // The usual pattern: an object keeps its task in a member and cancels it by going away.
  struct Owner : QObject {
    // Members are destroyed before the QObject base, so the task is cancelled while the object its
    // executor targets still exists as a QObject.
    CoroUtils::ScopedCancelable task;
  };
  std::vector<std::string> log;
  auto owner = std::make_unique<Owner>();
  owner->task = CoroUtils::spawn(QtAsio::Executor<true>(owner.get()), sleeper(log, "member"));
  owner.reset();
  EXPECT_EQ(log, std::vector<std::string>{"member cancelled"});
  // Gives anything still queued for the destroyed owner a chance to surface.
  spin();
}

} // namespace
