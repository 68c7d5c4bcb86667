/*
 * Runs the watchdog in a separate child program, because a tripped watchdog aborts its whole
 * process and would take the test runner with it. A test picks the probe delay, the number of
 * attempts and how the child's main thread behaves, then judges the run by exit status, log text
 * and the marker file. The marker's path reaches the child through an environment variable.
 */
#include "support/test_paths.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <csignal>
#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct ChildRun {
  QProcess::ExitStatus status;
  int code;  // the exit code, or the signal that ended the child
  std::string log;
};

class WatchdogServiceTest : public ::testing::Test {
protected:
  ChildRun run(const QString& delayMs, const QString& attempts, const QString& mode,
               const QString& lockFile) {
    QProcess child;
    // setProcessEnvironment replaces the whole environment, so the copy of the current one keeps
    // what the child needs to start.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIDEOWALL_FREEZE_LOCK_FILE_PATH"), lockFile);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(mosaiq::test::buildPath(WATCHDOG_CHILD), {logs.path(), delayMs, attempts, mode});
    // Longer than the "busy" child's limit of 20 s plus 1 s, but shorter than the 60 s a "frozen"
    // child sleeps, so a watchdog that fails to abort is noticed here.
    EXPECT_TRUE(child.waitForFinished(30000));
    QFile log(logs.filePath(QStringLiteral("videowall.log")));
    EXPECT_TRUE(log.open(QIODevice::ReadOnly));
    return {child.exitStatus(), child.exitCode(), log.readAll().toStdString()};
  }

  QString lockFile() const { return scratch.filePath(QStringLiteral("freeze.lock")); }

  QTemporaryDir logs;
  // Kept apart from the logs, so that a test can expect this directory to stay empty.
  QTemporaryDir scratch;
};

TEST_F(WatchdogServiceTest, FrozenMainThreadIsAbortedAfterTheConfiguredAttempts) {
  // An earlier run's marker is emptied, not appended to.
  QFile stale(lockFile());
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("stale");
  stale.close();

  const ChildRun child = run(QStringLiteral("100"), QStringLiteral("3"), QStringLiteral("frozen"), lockFile());

  EXPECT_EQ(child.status, QProcess::CrashExit);
  EXPECT_EQ(child.code, SIGABRT);
  EXPECT_THAT(child.log, HasSubstr("[warning][qt] | [watchdog_service] attempt 0 failed"));
  EXPECT_THAT(child.log, HasSubstr("[warning][qt] | [watchdog_service] attempt 1 failed"));
  EXPECT_THAT(child.log, HasSubstr("[warning][qt] | [watchdog_service] attempt 2 failed"));
  // Attempts are numbered from 0, so three configured attempts end with number 2.
  EXPECT_THAT(child.log, Not(HasSubstr("attempt 3 failed")));
  EXPECT_THAT(child.log, HasSubstr("[critical][qt] | [watchdog_service] abort"));
  EXPECT_LT(child.log.find("attempt 2 failed"), child.log.find("abort"));
  const QFileInfo marker(lockFile());
  EXPECT_TRUE(marker.exists());
  EXPECT_EQ(marker.size(), 0);
}

TEST_F(WatchdogServiceTest, ASymlinkAtTheMarkersPathLeavesTheFileItNamesUnchanged) {
  const QString target = scratch.filePath(QStringLiteral("someone's.txt"));
  // With content in the target, a marker truncated through the link would show as a size of 0
  // instead of 4400.
  const QByteArray text(4400, 'x');
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(text), text.size());
  file.close();
  ASSERT_TRUE(QFile::link(target, lockFile()));

  const ChildRun child = run(QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("frozen"), lockFile());

  EXPECT_EQ(child.status, QProcess::CrashExit);
  EXPECT_EQ(child.code, SIGABRT);
  EXPECT_THAT(child.log, HasSubstr("[critical][qt] | [watchdog_service] abort"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray kept = file.readAll();
  EXPECT_EQ(kept.size(), text.size());
  // Compared inside EXPECT_TRUE, so a mismatch does not print both 4400-byte texts.
  EXPECT_TRUE(kept == text);
  EXPECT_EQ(QFileInfo(lockFile()).symLinkTarget(), target);
}

TEST_F(WatchdogServiceTest, AFifoAtTheMarkersPathWithoutAReaderDoesNotHoldTheAbort) {
  // A plain open of a FIFO for writing blocks until a reader comes. None does here, so such an
  // open would hold up the abort.
  ASSERT_EQ(mkfifo(QFile::encodeName(lockFile()).constData(), 0666), 0);

  const ChildRun child = run(QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("frozen"), lockFile());

  EXPECT_EQ(child.status, QProcess::CrashExit);
  EXPECT_EQ(child.code, SIGABRT);
  EXPECT_THAT(child.log, HasSubstr("[critical][qt] | [watchdog_service] abort"));
}

TEST_F(WatchdogServiceTest, WithoutLockFilePathTheAbortWritesNoFile) {
  const ChildRun child = run(QStringLiteral("100"), QStringLiteral("1"), QStringLiteral("frozen"), QString());

  EXPECT_EQ(child.status, QProcess::CrashExit);
  EXPECT_EQ(child.code, SIGABRT);
  EXPECT_THAT(child.log, HasSubstr("[critical][qt] | [watchdog_service] abort"));
  EXPECT_TRUE(QDir(scratch.path()).isEmpty());
}

TEST_F(WatchdogServiceTest, WithoutConfigurationOneMissedProbeOf300MsAborts) {
  // The zeros only fill the argument list, as the child insists on four arguments. In this mode it
  // does not put them into the configuration, so the watchdog's defaults apply.
  const ChildRun child = run(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("unconfigured"), lockFile());

  EXPECT_EQ(child.status, QProcess::CrashExit);
  EXPECT_EQ(child.code, SIGABRT);
  EXPECT_THAT(child.log, HasSubstr("attempt 0 failed"));
  EXPECT_THAT(child.log, Not(HasSubstr("attempt 1 failed")));
  EXPECT_THAT(child.log, HasSubstr("[critical][qt] | [watchdog_service] abort"));
  EXPECT_TRUE(QFileInfo::exists(lockFile()));
}

TEST_F(WatchdogServiceTest, HealthyMainThreadNeverTrips) {
  // Running for 2000 ms with a delay of 200 ms leaves time for several probes. The log must not
  // mention the watchdog at all, so even a single missed probe fails the test.
  const ChildRun child = run(QStringLiteral("200"), QStringLiteral("2"), QStringLiteral("healthy:2000"), lockFile());

  EXPECT_EQ(child.status, QProcess::NormalExit);
  EXPECT_EQ(child.code, 0);
  EXPECT_THAT(child.log, Not(HasSubstr("watchdog_service")));
  EXPECT_FALSE(QFileInfo::exists(lockFile()));
}

// The child polls every 10 ms for the first warning and then runs its event loop for 1000 ms, more
// than three delays of 300 ms, so later probes can be answered before it ends.
TEST_F(WatchdogServiceTest, MainThreadThatRecoversInTimeIsNotAborted) {
  // Busy until warned about once, then answered again, with four of five attempts to spare.
  const ChildRun child = run(QStringLiteral("300"), QStringLiteral("5"), QStringLiteral("busy"), lockFile());

  EXPECT_EQ(child.status, QProcess::NormalExit);
  EXPECT_EQ(child.code, 0);
  EXPECT_THAT(child.log, HasSubstr("[warning][qt] | [watchdog_service] attempt 0 failed"));
  EXPECT_THAT(child.log, Not(HasSubstr("abort")));
  EXPECT_FALSE(QFileInfo::exists(lockFile()));
}

TEST_F(WatchdogServiceTest, SecondInitEndsTheProcess) {
  // The delay of 5000 ms keeps the watchdog's own abort from coming first. The missing abort line
  // and marker show that the second init ended the process; had it returned, the child would have
  // exited normally with 3.
  const ChildRun child = run(QStringLiteral("5000"), QStringLiteral("3"), QStringLiteral("twice"), lockFile());

  EXPECT_EQ(child.status, QProcess::CrashExit);
  EXPECT_EQ(child.code, SIGABRT);
  EXPECT_THAT(child.log, Not(HasSubstr("[watchdog_service] abort")));
  EXPECT_FALSE(QFileInfo::exists(lockFile()));
}

}  // namespace
