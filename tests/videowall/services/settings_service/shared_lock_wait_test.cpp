#include "videowall/services/settings_service/shared_lock_wait.h"

#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace desktop::videowall {
namespace {

using namespace std::chrono_literals;

// Another connection holds an exclusive lock through the start: the start's statements, each
// refused, wait together as long as one bound (on a clock of the test's, which only the waits move),
// and afterwards a statement waits its own bound again.
TEST(SharedLockWaitTest, TheStartsWaitsForALockShareOneBound) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.filePath("videowall_settings.db3").toStdString();
  SQLite::Database(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE).exec("CREATE TABLE t (x)");
  std::promise<void> locked;
  std::promise<void> release;
  std::thread holder([&] {
    SQLite::Database other(path, SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE");
    locked.set_value();
    release.get_future().wait();
    other.exec("COMMIT");
  });
  locked.get_future().wait();

  SQLite::Database database(path, SQLite::OPEN_READWRITE, 200);
  auto now = std::chrono::steady_clock::time_point{};
  std::vector<std::chrono::milliseconds> waited;
  {
    const SharedLockWait wait(
        database, 1000ms, [&] { return now; },
        [&](std::chrono::milliseconds step) {
          now += step;
          waited.back() += step;
        });
    for (int statement = 0; statement < 3; ++statement) {
      SCOPED_TRACE(statement);
      waited.push_back(0ms);
      EXPECT_THROW(database.exec("SELECT count(*) FROM t"), SQLite::Exception);
    }
  }
  ASSERT_EQ(waited.size(), 3U);
  EXPECT_GE(waited[0], 1000ms);
  EXPECT_LE(waited[0], 1011ms);
  EXPECT_EQ(waited[1], 0ms);
  EXPECT_EQ(waited[2], 0ms);

  // Each statement's own bound again: the same bound, of real time.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_THROW(database.exec("SELECT count(*) FROM t"), SQLite::Exception);
  EXPECT_GE(std::chrono::steady_clock::now() - before, 900ms);

  release.set_value();
  holder.join();
  EXPECT_NO_THROW(database.exec("SELECT count(*) FROM t"));
}

}  // namespace
}  // namespace desktop::videowall
