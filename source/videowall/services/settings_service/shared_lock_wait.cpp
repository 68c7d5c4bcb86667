/*
 * Installs a SQLite busy handler that holds all lock waits on one connection to a single shared
 * deadline, retrying in short sleeps until it passes.
 */
#include "shared_lock_wait.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <algorithm>
#include <thread>
#include <utility>

namespace desktop::videowall {

namespace {

// How long one turn of a wait sleeps before the statement is tried again.
constexpr std::chrono::milliseconds kStep{10};

}  // namespace

SharedLockWait::SharedLockWait(SQLite::Database& database, std::chrono::milliseconds bound, Clock clock, Sleep sleep)
    : _handle(database.getHandle()),
      _bound(bound),
      _clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      _sleep(sleep ? std::move(sleep) : Sleep([](std::chrono::milliseconds step) { std::this_thread::sleep_for(step); })) {
  sqlite3_busy_handler(_handle, &SharedLockWait::onBusy, this);
}

SharedLockWait::~SharedLockWait() {
  // Setting a timeout replaces the busy handler, so SQLite drops its pointer to this object; the
  // connection must still be open here.
  sqlite3_busy_timeout(_handle, static_cast<int>(_bound.count()));
}

int SharedLockWait::onBusy(void* self, int /*count*/) {
  auto& wait = *static_cast<SharedLockWait*>(self);
  const auto now = wait._clock();
  if (!wait._deadline) {
    wait._deadline = now + wait._bound;
  }
  if (now >= *wait._deadline) {
    return 0;
  }
  // The cast rounds down, so the added millisecond keeps the last sleep from being zero.
  wait._sleep(std::min(kStep, std::chrono::duration_cast<std::chrono::milliseconds>(*wait._deadline - now) +
                                  std::chrono::milliseconds(1)));
  return 1;
}

}  // namespace desktop::videowall
