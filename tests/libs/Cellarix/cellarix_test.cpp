#include "cellarix/cellarix.h"

#include "command_output.h"
#include "logger/logger_capture.h"
#include "logger_records.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Level = LoggerCapture::Level;

// Runs SQL through an independent program (sqlcipher, or sqlite3 for plain files); standard error
// is folded in so that a refused key shows as text instead of an exception.
std::string judge(const QString& path, const std::string& key, const std::string& sql)
{
  std::string script;
  if (!key.empty()) {
    std::string literal;
    for (char c : key)
      literal += c == '\'' ? std::string("''") : std::string(1, c);
    script += "PRAGMA key = '" + literal + "';\nPRAGMA kdf_iter = 30000;\n";
  }
  script += sql + "\n";
  return commandOutput("printf '%s' " + shellQuoted(script) + " | sqlcipher " + shellQuoted(path.toStdString()) +
                       " 2>&1; true");
}

// Another connection to the file, sqlcipher's, in a transaction that holds the write lock (readers
// wait for it too) until it is let go: at once, or a while after being let go (the CLI's input ends
// then, which rolls its transaction back).
class LockHolder
{
public:
  LockHolder(const QString& path, const std::string& key, int secondsAfterLetGo = 0)
  {
    holder.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("{ cat; sleep \"$2\"; } | sqlcipher \"$1\""),
                                        QStringLiteral("sh"), path, QString::number(secondsAfterLetGo)});
    holder.setProcessChannelMode(QProcess::MergedChannels);
    std::string script = "PRAGMA key = '" + key + "';\nPRAGMA kdf_iter = 30000;\nBEGIN EXCLUSIVE;\n"
                         "UPDATE Previews SET timestamp = timestamp + 1;\nSELECT 'locked', COUNT(*) FROM Previews;\n";
    holder.write(script.c_str());
  }
  ~LockHolder()
  {
    letGo();
    awaitGone();
  }

  // Whether the lock is held, as the holder says.
  bool locked()
  {
    while (!said.contains("locked|") && holder.waitForReadyRead(30000))
      said += holder.readAll();
    return said.contains("locked|");
  }
  void letGo() { holder.closeWriteChannel(); }
  void awaitGone() { holder.waitForFinished(30000); }

private:
  QProcess holder;
  QByteArray said;
};

class CellarixTest : public testing::Test
{
protected:
  QString path() const { return dir.filePath(QStringLiteral("cache.db")); }

  QTemporaryDir dir;
  LoggerCapture capture;
};

TEST_F(CellarixTest, StoredPreviewIsEncryptedAndReadableOnlyWithItsKey)
{
  {
    Cellarix store;
    store.open(path(), QStringLiteral("s3cr'et"));
    store.storePreview(QStringLiteral("edge"), QStringLiteral("chan"), QStringLiteral("https://x/1.jpg"),
                       QByteArray("JPEGBYTES"), 42);
    const QVariant got = store.getPreview(QStringLiteral("edge"), QStringLiteral("chan"));
    ASSERT_TRUE(got.isValid());
    const auto entry = got.value<PreviewEntry>();
    EXPECT_EQ(entry.url, QStringLiteral("https://x/1.jpg"));
    EXPECT_EQ(entry.image, QByteArray("JPEGBYTES"));
    EXPECT_EQ(entry.timestamp, 42);
  }
  EXPECT_NE(judge(path(), "s3cr'et", "SELECT url, timestamp FROM Previews;").find("https://x/1.jpg|42"),
            std::string::npos);
  const std::string wrong = judge(path(), "other", "SELECT url FROM Previews;");
  EXPECT_EQ(wrong.find("https://x/1.jpg"), std::string::npos);
  EXPECT_NE(wrong.find("not a database"), std::string::npos);
  EXPECT_EQ(judge(path(), "", "SELECT url FROM Previews;").find("https://x/1.jpg"), std::string::npos);
  QFile raw(path());
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  EXPECT_FALSE(raw.readAll().contains("JPEGBYTES"));
}

TEST_F(CellarixTest, EmptyKeyLeavesPlainSqlite)
{
  {
    Cellarix store;
    store.open(path(), QString());
    store.storePreview(QStringLiteral("e"), QStringLiteral("c"), QStringLiteral("u"), QByteArray("x"), 1);
  }
  EXPECT_NE(commandOutput("sqlite3 " + shellQuoted(path().toStdString()) + " 'SELECT edge_id, url FROM Previews'")
                .find("e|u"),
            std::string::npos);
}

struct KeyChange
{
  const char* first;
  const char* second;
};

void PrintTo(const KeyChange& change, std::ostream* os)
{
  *os << '"' << change.first << "\" then \"" << change.second << '"';
}

class CellarixKeyChangeTest : public CellarixTest, public testing::WithParamInterface<KeyChange>
{};

TEST_P(CellarixKeyChangeTest, FileThatDoesNotOpenIsReplaced)
{
  {
    Cellarix store;
    store.open(path(), QString::fromUtf8(GetParam().first));
    store.storePreview(QStringLiteral("e"), QStringLiteral("c"), QStringLiteral("u"), QByteArray("x"), 1);
  }
  Cellarix store;
  store.open(path(), QString::fromUtf8(GetParam().second));
  EXPECT_TRUE(loggedRecord(capture, Level::Warning, QStringLiteral("Database is not correctly opened. Try to remove")));
  EXPECT_TRUE(loggedRecord(capture, Level::Info, QStringLiteral("Database is successfully opened")));
  EXPECT_TRUE(store.getPreview(QStringLiteral("e"), QStringLiteral("c")).isNull());
  store.storePreview(QStringLiteral("e"), QStringLiteral("c"), QStringLiteral("u2"), QByteArray("y"), 2);
  EXPECT_EQ(store.getPreview(QStringLiteral("e"), QStringLiteral("c")).value<PreviewEntry>().url,
            QStringLiteral("u2"));
}

// A writer killed in the middle of its transaction (sqlcipher, its cache spilled to the file) leaves a
// hot journal beside a file the store cannot read (another key's): the file is replaced, and none of
// its journal is left beside the new one.
TEST_F(CellarixTest, FileThatDoesNotOpenIsReplacedWithTheJournalBesideIt)
{
  {
    Cellarix store;
    store.open(path(), QStringLiteral("key"));
    for (const char* guid : {"c1", "c2", "c3"})
      store.storePreview(QStringLiteral("e"), QString::fromUtf8(guid), QStringLiteral("u"), QByteArray(5000, 'x'), 1);
  }
  QProcess writer;
  writer.setProcessChannelMode(QProcess::MergedChannels);
  writer.start(QStringLiteral("sqlcipher"), {path()});
  writer.write("PRAGMA key = 'key';\nPRAGMA kdf_iter = 30000;\nPRAGMA cache_size = 1;\nBEGIN;\n"
               "UPDATE Previews SET image = randomblob(20000);\nSELECT 'written';\n");
  QByteArray said;
  while (!said.contains("written") && writer.waitForReadyRead(30000))
    said += writer.readAll();
  ASSERT_TRUE(said.contains("written")) << said.toStdString();
  writer.kill();
  writer.waitForFinished(30000);
  const QString journal = path() + QStringLiteral("-journal");
  ASSERT_TRUE(QFile::exists(journal));

  Cellarix store;
  store.open(path(), QStringLiteral("other"));
  EXPECT_TRUE(loggedRecord(capture, Level::Warning, QStringLiteral("Database is not correctly opened. Try to remove")));
  EXPECT_FALSE(QFile::exists(journal));
  EXPECT_TRUE(store.getPreview(QStringLiteral("e"), QStringLiteral("c1")).isNull());
  store.storePreview(QStringLiteral("e"), QStringLiteral("n"), QStringLiteral("u"), QByteArray("y"), 2);
  store.close();
  EXPECT_NE(judge(path(), "other", "SELECT 'count=' || COUNT(*) FROM Previews;").find("count=1"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Keys, CellarixKeyChangeTest,
                         testing::Values(KeyChange{"", "key"}, KeyChange{"key", ""}, KeyChange{"key", "other"}),
                         [](const testing::TestParamInfo<KeyChange>& info) {
                           return std::string(info.index == 0 ? "PlainThenKeyed"
                                              : info.index == 1 ? "KeyedThenPlain"
                                                                : "OtherKey");
                         });

TEST_F(CellarixTest, UnopenableFileRunsWithoutStorage)
{
  Cellarix store;
  const QString missing = dir.filePath(QStringLiteral("no/such/dir/cache.db"));
  store.open(missing, QStringLiteral("k"));
  EXPECT_TRUE(loggedRecord(capture, Level::Critical, QStringLiteral("Error opening database: ")));
  EXPECT_TRUE(loggedRecord(capture, Level::Warning,
                     QStringLiteral("Run without persistent storage. Please provide database by the path: ") +
                         missing + QStringLiteral(" for support analysis")));
  store.storePreview(QStringLiteral("e"), QStringLiteral("c"), QStringLiteral("u"), QByteArray("x"), 1);
  EXPECT_TRUE(loggedRecord(capture, Level::Critical, QStringLiteral("Database is not opened. Can't store preview")));
}

struct ClosedCall
{
  const char* name;
  void (*call)(Cellarix&);
  const char* message;
};

void PrintTo(const ClosedCall& call, std::ostream* os)
{
  *os << call.name;
}

class CellarixClosedTest : public CellarixTest, public testing::WithParamInterface<ClosedCall>
{};

TEST_P(CellarixClosedTest, OperationWithoutConnectionLogsAndReturnsEmpty)
{
  Cellarix store;
  GetParam().call(store);
  EXPECT_TRUE(loggedRecord(capture, Level::Critical, QString::fromUtf8(GetParam().message)));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, CellarixClosedTest,
    testing::Values(
        ClosedCall{"storePreview",
                   [](Cellarix& s) { s.storePreview("e", "c", "u", QByteArray("x"), 1); },
                   "Database is not opened. Can't store preview"},
        ClosedCall{"getPreview", [](Cellarix& s) { EXPECT_TRUE(s.getPreview("e", "c").isNull()); },
                   "Database is not opened. Can't get preview"},
        ClosedCall{"storeGif", [](Cellarix& s) { s.storeGif("c", "n", QByteArray("g"), QSize(1, 1), 1); },
                   "Database is not opened. Can't store a gif"},
        ClosedCall{"getGif", [](Cellarix& s) { EXPECT_TRUE(s.getGif("c", "n").isNull()); },
                   "Database is not opened. Can't get a gif"},
        ClosedCall{"getDownloadedFrames", [](Cellarix& s) { EXPECT_EQ(s.getDownloadedFrames("c", "n"), 0); },
                   "Database is not opened. Can't get a gif"},
        ClosedCall{"clearGifs", [](Cellarix& s) { s.clearGifs(); }, "Database is not opened. Can't clear gifs"},
        ClosedCall{"afterClose",
                   [](Cellarix& s) {
                     QTemporaryDir d;
                     s.open(d.filePath("x.db"), "k");
                     s.close();
                     s.close();
                     EXPECT_TRUE(s.getPreview("e", "c").isNull());
                   },
                   "Database is not opened. Can't get preview"}),
    [](const testing::TestParamInfo<ClosedCall>& info) { return std::string(info.param.name); });

TEST_F(CellarixTest, PreviewTableSettlesAtLimitPlusOne)
{
  Cellarix store;
  store.open(path(), QStringLiteral("k"));
  for (int i = 0; i < 500; ++i)
    store.storePreview(QStringLiteral("e"), QString::number(i), QStringLiteral("u"), QByteArray("x"), 1000 + i);
  store.storePreview(QStringLiteral("e"), QStringLiteral("new1"), QStringLiteral("u"), QByteArray("x"), 5000);
  EXPECT_TRUE(loggedRecord(capture, Level::Debug, QStringLiteral(": 0 entries deleted to maintain the limit.")));
  EXPECT_FALSE(store.getPreview(QStringLiteral("e"), QStringLiteral("0")).isNull());
  store.storePreview(QStringLiteral("e"), QStringLiteral("new2"), QStringLiteral("u"), QByteArray("x"), 5001);
  EXPECT_TRUE(loggedRecord(capture, Level::Debug, QStringLiteral(": 1 entries deleted to maintain the limit.")));
  EXPECT_TRUE(store.getPreview(QStringLiteral("e"), QStringLiteral("0")).isNull());
  EXPECT_FALSE(store.getPreview(QStringLiteral("e"), QStringLiteral("1")).isNull());
  // Updating an existing key changes no count.
  store.storePreview(QStringLiteral("e"), QStringLiteral("1"), QStringLiteral("u9"), QByteArray("z"), 1);
  store.close();
  EXPECT_NE(judge(path(), "k", "SELECT COUNT(*) FROM Previews;").find("501"), std::string::npos);
}

TEST_F(CellarixTest, PreviewLookupWithEmptyIdGivesNothing)
{
  Cellarix store;
  store.open(path(), QStringLiteral("k"));
  EXPECT_TRUE(store.getPreview(QString(), QStringLiteral("c")).isNull());
  store.storePreview(QStringLiteral("e"), QStringLiteral("c"), QStringLiteral("u"), QByteArray("x"), 1);
  // Another camera's preview is never the answer for a lookup without its ids.
  EXPECT_TRUE(store.getPreview(QString(), QStringLiteral("zz")).isNull());
  EXPECT_TRUE(store.getPreview(QString(), QStringLiteral("c")).isNull());
  EXPECT_TRUE(store.getPreview(QStringLiteral("e"), QString()).isNull());
  EXPECT_TRUE(store.getPreview(QString(), QString()).isNull());
  EXPECT_EQ(store.getPreview(QStringLiteral("e"), QStringLiteral("c")).value<PreviewEntry>().url, QStringLiteral("u"));
  EXPECT_TRUE(store.getPreview(QStringLiteral("e"), QStringLiteral("zz")).isNull());
  store.storePreview(QStringLiteral("e"), QStringLiteral("c"), QStringLiteral("u"), QByteArray(), 1);
  EXPECT_TRUE(loggedRecord(capture, Level::Warning,
                     QStringLiteral("Can't store preview with empty data. EdgeId: e ChannelId: c")));
}

TEST_F(CellarixTest, GifsKeepTheFiftyWrittenLast)
{
  Cellarix store;
  store.open(path(), QStringLiteral("k"));
  for (int i = 0; i < 50; ++i)
    store.storeGif(QStringLiteral("c"), QString::number(i), QByteArray("GIF") + QByteArray::number(i), QSize(4, 3),
                   static_cast<uint16_t>(i));
  // Replacing the oldest makes it the newest, so the next new one pushes out number 1.
  store.storeGif(QStringLiteral("c"), QStringLiteral("0"), QByteArray("GIF0b"), QSize(8, 6), 7);
  store.storeGif(QStringLiteral("c"), QStringLiteral("50"), QByteArray("GIF50"), QSize(4, 3), 3);
  EXPECT_TRUE(store.getGif(QStringLiteral("c"), QStringLiteral("1")).isNull());
  EXPECT_TRUE(loggedRecord(capture, Level::Debug, QStringLiteral("Gif is not exist: 1c")));
  const auto replaced = store.getGif(QStringLiteral("c"), QStringLiteral("0")).value<GifEntry>();
  EXPECT_EQ(replaced.image, QByteArray("GIF0b"));
  EXPECT_EQ(replaced.size, QSize(8, 6));
  EXPECT_EQ(store.getDownloadedFrames(QStringLiteral("c"), QStringLiteral("0")), 7);
  EXPECT_EQ(store.getDownloadedFrames(QStringLiteral("c"), QStringLiteral("1")), 0);
  store.clearGifs();
  EXPECT_TRUE(store.getGif(QStringLiteral("c"), QStringLiteral("50")).isNull());
}

TEST_F(CellarixTest, GifWithEmptyIdsOrDataIsNotWritten)
{
  Cellarix store;
  store.open(path(), QStringLiteral("k"));
  store.storeGif(QString(), QStringLiteral("n"), QByteArray("g"), QSize(1, 1), 1);
  store.storeGif(QStringLiteral("c"), QString(), QByteArray("g"), QSize(1, 1), 1);
  store.storeGif(QString(), QStringLiteral("n"), QByteArray(), QSize(1, 1), 1);
  EXPECT_TRUE(loggedRecord(capture, Level::Warning, QStringLiteral("Can't store an empty gif for notificationId = n")));
  store.close();
  EXPECT_NE(judge(path(), "k", "SELECT 'count=' || COUNT(*) FROM Gifs;").find("count=0"), std::string::npos);
  EXPECT_TRUE(GifEntry{}.size == QSize(0, 0));
}

TEST_F(CellarixTest, OlderFileGetsFramesColumnAndEmptyBlobIsRefused)
{
  commandOutput("sqlite3 " + shellQuoted(path().toStdString()) +
                " \"CREATE TABLE Gifs (notification_id TEXT NOT NULL, channel_id TEXT NOT NULL, image BLOB, "
                "width INTEGER, height INTEGER, PRIMARY KEY (notification_id, channel_id)); "
                "INSERT INTO Gifs VALUES ('n', 'c', X'4749', 2, 3); INSERT INTO Gifs VALUES ('m', 'c', X'', 2, 3);\"");
  Cellarix store;
  store.open(path(), QString());
  EXPECT_TRUE(loggedRecord(capture, Level::Debug, QStringLiteral("Added 'frames' column to Gifs table")));
  EXPECT_EQ(store.getDownloadedFrames(QStringLiteral("c"), QStringLiteral("n")), 0);
  EXPECT_EQ(store.getGif(QStringLiteral("c"), QStringLiteral("n")).value<GifEntry>().size, QSize(2, 3));
  EXPECT_TRUE(store.getGif(QStringLiteral("c"), QStringLiteral("m")).isNull());
  EXPECT_TRUE(loggedRecord(capture, Level::Critical, QStringLiteral("Empty gif or wtf")));
}

TEST_F(CellarixTest, SecondOpenReplacesTheConnection)
{
  Cellarix store;
  store.open(path(), QStringLiteral("k"));
  store.storePreview(QStringLiteral("e"), QStringLiteral("c"), QStringLiteral("u"), QByteArray("x"), 1);
  store.open(path(), QStringLiteral("k"));
  EXPECT_FALSE(store.getPreview(QStringLiteral("e"), QStringLiteral("c")).isNull());
}

TEST_F(CellarixTest, CallsFromManyThreadsAreSerialised)
{
  Cellarix store;
  store.open(path(), QStringLiteral("k"));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&store, t] {
      for (int i = 0; i < 30; ++i) {
        const QString id = QString::number(t * 100 + i);
        store.storePreview(QStringLiteral("e"), id, QStringLiteral("u") + id, QByteArray("x"), i);
        store.storeGif(id, QStringLiteral("n"), QByteArray("g"), QSize(1, 1), 2);
        EXPECT_EQ(store.getPreview(QStringLiteral("e"), id).value<PreviewEntry>().url, QStringLiteral("u") + id);
        store.getDownloadedFrames(id, QStringLiteral("n"));
      }
    });
  }
  for (auto& thread : threads)
    thread.join();
  store.close();
  EXPECT_NE(judge(path(), "k", "SELECT 'count=' || COUNT(*) FROM Previews;").find("count=120"), std::string::npos);
}

// A file another connection holds locked is waited for, whether the lock goes while the store waits or
// outlasts the wait, and never taken for a damaged one: every preview and GIF is kept, and the store
// reads them once the lock is gone.
TEST_F(CellarixTest, FileLockedByAnotherConnectionKeepsEveryEntry)
{
  for (const int secondsAfterLetGo : {1, 0}) {
    SCOPED_TRACE(secondsAfterLetGo ? "let go while the store waits" : "held past the store's wait");
    QFile::remove(path());
    {
      Cellarix store;
      store.open(path(), QStringLiteral("k"));
      for (const char* guid : {"c1", "c2", "c3"})
        store.storePreview(QStringLiteral("e"), QString::fromUtf8(guid), QStringLiteral("u"), QByteArray("x"), 1);
      store.storeGif(QStringLiteral("c1"), QStringLiteral("n"), QByteArray("GIF89a"), QSize(4, 3), 5);
    }
    LockHolder holder(path(), "k", secondsAfterLetGo);
    ASSERT_TRUE(holder.locked());
    Cellarix store;
    if (secondsAfterLetGo > 0)
      holder.letGo();
    store.open(path(), QStringLiteral("k"));
    holder.letGo();
    holder.awaitGone();
    EXPECT_FALSE(loggedRecord(capture, Level::Warning, QStringLiteral("Try to remove")));
    for (const char* guid : {"c1", "c2", "c3"})
      EXPECT_EQ(store.getPreview(QStringLiteral("e"), QString::fromUtf8(guid)).value<PreviewEntry>().image,
                QByteArray("x"))
          << guid;
    EXPECT_EQ(store.getGif(QStringLiteral("c1"), QStringLiteral("n")).value<GifEntry>().image, QByteArray("GIF89a"));
    store.close();
    EXPECT_NE(judge(path(), "k", "SELECT 'count=' || COUNT(*) FROM Previews;").find("count=3"), std::string::npos);
  }
}

} // namespace
