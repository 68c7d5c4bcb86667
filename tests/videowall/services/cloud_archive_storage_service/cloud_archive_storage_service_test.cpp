/*
 * Exercises the SQLite store of archive fragments on a database file in a temporary directory.
 * Saves and loads go through the service, while plain SQL on the same connection plants rows or
 * reads stored columns. A fragment is addressed by id, type, edge and channel, and a load that
 * finds nothing gives an empty array.
 */
#include <videowall/services/cloud_archive_storage_service/cloud_archive_storage_service.h>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace desktop::videowall {
namespace {

using namespace std::chrono_literals;

class CloudArchiveStorageServiceTest : public ::testing::Test {
protected:
  // Each call opens the same file anew, so a second open() in one test acts as a restart.
  std::shared_ptr<SQLite::Database> open(int flags = SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
    return std::make_shared<SQLite::Database>(dir.filePath("app.db").toStdString(), flags);
  }

  int rows(SQLite::Database& database) {
    return database.execAndGet("SELECT count(*) FROM cloud_archive_fragments_data").getInt();
  }

  QTemporaryDir dir;
};

TEST_F(CloudArchiveStorageServiceTest, FragmentsAreKeptPerKeyAndTheLaterSaveWins) {
  const auto database = open();
  CloudArchiveStorageService storage(database, nullptr);
  storage.saveFragment(7, "A", "edge", "1", 1000s, "first");
  storage.saveFragment(7, "A", "edge", "1", 2000s, "second");
  storage.saveFragment(7, "Figures", "edge", "1", 1000s, "figures");
  // Empty data still takes a row. loadFragment cannot tell it from a miss, but rows() can.
  storage.saveFragment(8, "A", "edge", "1", 1000s, QByteArray());
  // SQLite integers are signed 64-bit, so this id, 2^64 - 2, is stored as -2 and must still be
  // found under its unsigned value.
  const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max() - 1;
  storage.saveFragment(huge, "A", "edge", "1", 1000s, QByteArray("\0\1\2", 3));

  struct Row {
    std::uint64_t id;
    QString type;
    QString channel;
    QByteArray expected;
  };
  for (const Row& row : {Row{7, "A", "1", "second"}, Row{7, "Figures", "1", "figures"}, Row{7, "A", "2", {}},
                         Row{9, "A", "1", {}}, Row{8, "A", "1", {}}, Row{huge, "A", "1", QByteArray("\0\1\2", 3)}}) {
    SCOPED_TRACE(std::to_string(row.id) + " " + row.type.toStdString() + " " + row.channel.toStdString());
    EXPECT_EQ(storage.loadFragment(row.id, row.type, "edge", row.channel), row.expected);
  }
  // Five saves leave four rows: the second save of id 7, type A replaced the first, start_time
  // included.
  EXPECT_EQ(rows(*database), 4);
  EXPECT_EQ(database->execAndGet("SELECT start_time FROM cloud_archive_fragments_data WHERE id=7 AND type='A'")
                .getInt64(),
            2000);
  EXPECT_EQ(database->execAndGet("SELECT id FROM cloud_archive_fragments_data WHERE data=x'000102'").getInt64(), -2);
}

TEST_F(CloudArchiveStorageServiceTest, AStartRemovesFragmentsOlderThanAWeek) {
  {
    const auto database = open();
    CloudArchiveStorageService storage(database, nullptr);
    // A week is 7 * 86400 = 604800 s. The rows lie 100 s on either side, leaving room for the time
    // the test takes. Both go in after the first service was constructed, so its own cleanup
    // cannot touch them.
    database->exec("INSERT INTO cloud_archive_fragments_data VALUES(1, 'A', 'e', 'c', unixepoch() - 604900, x'01')");
    database->exec("INSERT INTO cloud_archive_fragments_data VALUES(2, 'A', 'e', 'c', unixepoch() - 604700, x'02')");
    EXPECT_EQ(rows(*database), 2);
  }
  const auto database = open();
  CloudArchiveStorageService storage(database, nullptr);
  EXPECT_TRUE(storage.loadFragment(1, "A", "e", "c").isEmpty());
  EXPECT_EQ(storage.loadFragment(2, "A", "e", "c"), QByteArray("\2"));
  EXPECT_EQ(rows(*database), 1);
}

TEST_F(CloudArchiveStorageServiceTest, ADatabaseThatCannotHoldTheTableSavesAndFindsNothing) {
  open().reset();  // creates the empty file
  // The table cannot be created on a read-only connection. Construction, save and load must all
  // bear that without throwing.
  CloudArchiveStorageService storage(open(SQLite::OPEN_READONLY), nullptr);
  storage.saveFragment(1, "A", "e", "c", 0s, "data");
  EXPECT_TRUE(storage.loadFragment(1, "A", "e", "c").isEmpty());
}

}  // namespace
}  // namespace desktop::videowall
