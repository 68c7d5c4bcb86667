#include "logger/logger.h"
#include "logger/logger_capture.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// One test case per process (CTest runs each alone), so the first read sees the name as loaded.
TEST(LoggerName, StartsEmptyAndKeepsTheLastValue)
{
  EXPECT_TRUE(getLoggerName().isEmpty());

  setLoggerName(QStringLiteral("desktop.app"));
  const QString& first = getLoggerName();
  EXPECT_EQ(first, "desktop.app");

  setLoggerName(QStringLiteral("desktop.other"));
  EXPECT_EQ(getLoggerName(), "desktop.other");
  // A reference handed out earlier stays valid and keeps its value.
  EXPECT_EQ(first, "desktop.app");

  setLoggerName(QStringLiteral("desktop.app"));
  EXPECT_EQ(getLoggerName(), "desktop.app");
  EXPECT_EQ(&getLoggerName(), &first);

  setLoggerName(QString());
  EXPECT_TRUE(getLoggerName().isEmpty());
  setLoggerName(QStringLiteral(""));
  EXPECT_TRUE(getLoggerName().isEmpty());
}

TEST(LoggerName, LogCallsCarryTheName)
{
  LoggerCapture capture;
  setLoggerName(QStringLiteral("desktop.log"));
  Logger::debug(createLogMessage("void f()", "d"), getLoggerName());
  Logger::info(createLogMessage("void f()", "i"), getLoggerName());
  Logger::warning(createLogMessage("void f()", "w"), getLoggerName());
  Logger::error(createLogMessage("void f()", "e"), getLoggerName());
  Logger::critical(createLogMessage("void f()", "c"), getLoggerName());

  using Level = LoggerCapture::Level;
  const std::vector<LoggerCapture::Record> expected = {
      {Level::Debug, "void f(): d", "desktop.log"},     {Level::Info, "void f(): i", "desktop.log"},
      {Level::Warning, "void f(): w", "desktop.log"},   {Level::Error, "void f(): e", "desktop.log"},
      {Level::Critical, "void f(): c", "desktop.log"},
  };
  EXPECT_EQ(capture.records(), expected);
}

// Threads log under the shared name while another thread keeps setting it to freshly built strings
// (so a name replaced under a reader would be freed under it): every line arrives once, with one of the
// names that were set. Run under ThreadSanitizer too.
TEST(LoggerName, ConcurrentLogging)
{
  auto nameNumber = [](int k) { return QStringLiteral("desk.") + QString::number(k % 40); };
  QSet<QString> names;
  for (int k = 0; k < 40; ++k)
    names.insert(nameNumber(k));
  setLoggerName(nameNumber(0));
  LoggerCapture capture;

  constexpr int kThreads = 4;
  constexpr int kLines = 400;
  std::atomic<bool> go{false};
  std::atomic<int> loggersDone{0};
  std::vector<std::thread> threads;
  threads.emplace_back([&] {
    while (!go.load())
      std::this_thread::yield();
    for (int k = 1; loggersDone.load() < kThreads; ++k)
      setLoggerName(nameNumber(k));
  });
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load())
        std::this_thread::yield();
      for (int i = 0; i < kLines; ++i) {
        const QString& name = getLoggerName();
        const QString copy = name; // reading the shared value while the setter runs
        if (i % 2 == 0)
          Logger::info(createLogMessage("void worker(int)", "thread ", t, " line ", i), copy);
        else
          Logger::warning(createLogMessage("void worker(int)", "thread ", t, " line ", i), getLoggerName());
      }
      ++loggersDone;
    });
  }
  go.store(true);
  for (std::thread& thread : threads)
    thread.join();

  const std::vector<LoggerCapture::Record> records = capture.records();
  ASSERT_EQ(records.size(), std::size_t{kThreads * kLines});
  QSet<QString> messages;
  for (const LoggerCapture::Record& record : records) {
    EXPECT_TRUE(names.contains(record.loggerName)) << record.loggerName.toStdString();
    messages.insert(record.message);
  }
  EXPECT_EQ(messages.size(), kThreads * kLines);
  EXPECT_TRUE(messages.contains("void worker(int): thread 3 line 399"));
}

} // namespace
