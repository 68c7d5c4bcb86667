#pragma once

#include <chrono>
#include <functional>
#include <optional>

struct sqlite3;

namespace SQLite {
class Database;
}

namespace desktop::videowall {

// While it lives, every wait of one database connection for another connection's lock draws on one
// bound, measured from the first wait: the statements of the program's start (the fragment cache's,
// the settings', the previews') together wait as long as one would, rather than each its own bound
// in turn. Once it is gone, each statement waits up to the bound of its own again.
class SharedLockWait {
public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using Sleep = std::function<void(std::chrono::milliseconds)>;

  SharedLockWait(SQLite::Database& database, std::chrono::milliseconds bound, Clock clock = {}, Sleep sleep = {});
  ~SharedLockWait();
  SharedLockWait(const SharedLockWait&) = delete;
  SharedLockWait& operator=(const SharedLockWait&) = delete;

private:
  // SQLite's busy handler: nonzero to try the statement again.
  static int onBusy(void* self, int count);

  sqlite3* _handle;
  std::chrono::milliseconds _bound;
  Clock _clock;
  Sleep _sleep;
  std::optional<std::chrono::steady_clock::time_point> _deadline;
};

}  // namespace desktop::videowall
