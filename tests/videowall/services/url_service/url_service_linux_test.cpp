/*
 * Runs UrlServiceLinux in the test process and sends links to its socket from a client program, a
 * local socket or a forked child. The tests compare what the sender learns with the signals that
 * AlarmEventServiceUrl emits: a taken link gives one signal, valid or not, and a refused one gives
 * none. The service answers from this thread's event loop, so waiting for a reply must keep that
 * loop running. The fixture sets the runtime directory before a service is made, because the
 * socket path depends on it.
 */
#include "videowall/services/url_service/alarm_event_service_url.h"
#include "support/test_paths.h"
#include "videowall/services/url_service/url_service_linux.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <boost/property_tree/ptree.hpp>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace desktop::videowall {
namespace {

const QString kLink = QStringLiteral(
    "orvo://ed?sp=space-1&ve=edge-2&ch=channel-3&et=1700000000123&c=company-4&tr=HumanDetected.IMPULSE");

// Every test has a runtime directory of its own, so the socket is the test's own.
class RuntimeDirectory {
public:
  // The variable belongs to the whole process and stays set afterwards; the next fixture
  // overwrites it with its own directory.
  RuntimeDirectory() { qputenv("XDG_RUNTIME_DIR", _dir.path().toUtf8()); }
  QString path() const { return _dir.path(); }

private:
  QTemporaryDir _dir;
};

// Has no receiver, so that tests can also show what happens to links when nothing handles them.
class UrlServiceLinuxBase : public ::testing::Test {
protected:
  // The second process of a start with a link; its exit code tells whether the link was taken.
  int forwardFromAnotherProcess(const QString& link, const QString& runtimeDir) {
    QProcess client;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    client.setProcessEnvironment(environment);
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    // No shell is involved, so the "&" in a link stays intact. An empty link still counts as an
    // argument: the client sees argc 2 and exits with 1, not 2.
    client.start(mosaiq::test::buildPath(URL_FORWARD_CLIENT), {link});
    EXPECT_TRUE(client.waitForStarted());
    // The receiving instance answers from its event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 20000));
    // An exit code means something only after a normal exit, not after a crash.
    EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
    return client.exitCode();
  }

  // Declared first, so the environment is set before the application exists and the directory is
  // removed after it is gone.
  RuntimeDirectory runtime;
  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  QGuiApplication application{argc, argv};
};

class UrlServiceLinuxTest : public UrlServiceLinuxBase {
protected:
  AlarmEventServiceUrl receiver;
  // The spies connect to the receiver, so they are declared after it.
  QSignalSpy events{&receiver, &AlarmEventServiceUrl::alarmEvent};
  QSignalSpy invalid{&receiver, &AlarmEventServiceUrl::invalidEvent};
};

TEST_F(UrlServiceLinuxTest, LinkFromASecondProcessReachesTheReceiver) {
  UrlServiceLinux service(&application);
  service.init({});

  EXPECT_EQ(forwardFromAnotherProcess(kLink, runtime.path()), 0);

  ASSERT_EQ(events.size(), 1);
  const auto event = events.at(0).at(0).value<AlarmEvent>();
  EXPECT_EQ(event.spaceId, QStringLiteral("space-1"));
  EXPECT_EQ(event.trigger, AlarmEvent::HumanDetected);
  EXPECT_EQ(invalid.size(), 0);
}

TEST_F(UrlServiceLinuxTest, BrokenAlarmLinkIsTakenAndReportedAsInvalid) {
  UrlServiceLinux service(&application);
  service.init({});

  // The link is taken although its host is wrong: the exit code covers the delivery, the signal
  // covers the content.
  EXPECT_EQ(forwardFromAnotherProcess(QStringLiteral("orvo://event?sp=1"), runtime.path()), 0);

  EXPECT_EQ(events.size(), 0);
  EXPECT_EQ(invalid.size(), 1);
}

TEST_F(UrlServiceLinuxTest, LocalFilesAndEmptyLinksAreRefused) {
  UrlServiceLinux service(&application);
  service.init({});

  EXPECT_EQ(forwardFromAnotherProcess(QStringLiteral("file:///etc/passwd"), runtime.path()), 1);
  EXPECT_EQ(forwardFromAnotherProcess(QString(), runtime.path()), 1);

  // Refusal comes before the receiver: not even invalidEvent is emitted.
  EXPECT_EQ(events.size(), 0);
  EXPECT_EQ(invalid.size(), 0);
}

TEST_F(UrlServiceLinuxTest, WithoutARunningInstanceTheLinkIsNotTaken) {
  // No service is made in this test and the directory is new, so nothing listens at the socket
  // path.
  EXPECT_FALSE(UrlServiceLinux::forwardUrl(kLink, std::chrono::milliseconds(500)));
  EXPECT_EQ(forwardFromAnotherProcess(kLink, runtime.path()), 1);
}

// Without a receiver a link would go to the desktop's URL opener: it is refused instead, and the
// start with the link learns that nothing took it.
using UrlServiceLinuxWithoutReceiverTest = UrlServiceLinuxBase;

TEST_F(UrlServiceLinuxWithoutReceiverTest, LinksAreRefused) {
  UrlServiceLinux service(&application);
  service.init({});

  EXPECT_EQ(forwardFromAnotherProcess(kLink, runtime.path()), 1);
  // With a receiver this broken link would be taken, so the refusal here comes from the missing
  // receiver and not from the content.
  EXPECT_EQ(forwardFromAnotherProcess(QStringLiteral("orvo://event?sp=1"), runtime.path()), 1);
}

TEST_F(UrlServiceLinuxWithoutReceiverTest, AReceiverMadeLaterTakesTheNextLink) {
  UrlServiceLinux service(&application);
  service.init({});
  EXPECT_EQ(forwardFromAnotherProcess(kLink, runtime.path()), 1);
  {
    // The receiver lives only in this block. The results 1, 0, 1 show that its presence is checked
    // for each link, not once in init().
    AlarmEventServiceUrl receiver;
    QSignalSpy events(&receiver, &AlarmEventServiceUrl::alarmEvent);
    EXPECT_EQ(forwardFromAnotherProcess(kLink, runtime.path()), 0);
    EXPECT_EQ(events.size(), 1);
  }
  EXPECT_EQ(forwardFromAnotherProcess(kLink, runtime.path()), 1);
}

TEST_F(UrlServiceLinuxTest, SocketLivesInTheRuntimeDirectoryAndOnlyItsOwnerMayUseIt) {
  UrlServiceLinux service(&application);
  service.init({});

  const QFileInfo socket(UrlServiceLinux::socketPath());
  EXPECT_EQ(socket.absolutePath(), QFileInfo(runtime.path()).absoluteFilePath());
  ASSERT_TRUE(socket.exists());
  const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
  // Only group and other bits are compared: mode 0700 passes, while 0750 fails on ReadGroup and
  // ExeGroup.
  EXPECT_EQ(socket.permissions() & others, QFile::Permissions());
}

TEST_F(UrlServiceLinuxTest, SocketLeftOverByACrashedInstanceIsReplaced) {
  // A plain file stands in for the old socket: the path is occupied but nobody listens, and
  // binding to an existing path fails until it is removed.
  QFile leftOver(UrlServiceLinux::socketPath());
  ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
  leftOver.close();

  UrlServiceLinux service(&application);
  service.init({});

  EXPECT_EQ(forwardFromAnotherProcess(kLink, runtime.path()), 0);
  EXPECT_EQ(events.size(), 1);
}

TEST_F(UrlServiceLinuxTest, ASecondInstanceLeavesTheFirstOneReceiving) {
  UrlServiceLinux first(&application);
  first.init({});
  // Unlike a leftover file, the first socket is in use, so the second init() must not replace it.
  // The link must also arrive once, not twice.
  UrlServiceLinux second(&application);
  second.init({});

  EXPECT_EQ(forwardFromAnotherProcess(kLink, runtime.path()), 0);
  EXPECT_EQ(events.size(), 1);
}

TEST_F(UrlServiceLinuxTest, OverlongLinkIsRefused) {
  UrlServiceLinux service(&application);
  service.init({});
  QLocalSocket client;
  client.connectToServer(UrlServiceLinux::socketPath());
  ASSERT_TRUE(client.waitForConnected(2000));
  // Sends 71680 bytes without a newline, so the refusal must come from the length, not from a
  // finished line.
  client.write(QByteArray(70 * 1024, 'a'));
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.bytesAvailable() >= 2; }, 5000));
  EXPECT_EQ(client.readAll(), QByteArrayLiteral("0\n"));
  EXPECT_EQ(events.size() + invalid.size(), 0);
}

// Sends `link` from a forked child running as `uid`, with plain sockets. The child's exit code: 0
// taken, 1 refused, 2 no connection, 3 no answer.
int forwardAs(uid_t uid, const QByteArray& link, const QString& socketPath) {
  const QByteArray path = QFile::encodeName(socketPath);
  // Everything the child needs is made before the fork: it must not allocate.
  const QByteArray line = link + '\n';
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address is zeroed and the last byte is never written, so the path stays terminated.
  std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
  const pid_t pid = fork();
  if (pid == 0) {
    // The user must change before connect(), since the kernel records the peer's credentials at
    // that moment. A failure exits with 4, apart from the codes above.
    if (setuid(uid) != 0) {
      _exit(4);
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
      _exit(2);
    }
    // A refused peer may find the connection closed before it has written.
    signal(SIGPIPE, SIG_IGN);
    [[maybe_unused]] const ssize_t written = write(fd, line.constData(), static_cast<size_t>(line.size()));
    char reply[2] = {};
    const ssize_t got = read(fd, reply, sizeof(reply));
    // _exit skips the exit handlers and destructors inherited from the test process. A closed
    // connection gives got 0, or -1 on an error, and both end as 3.
    _exit(got == 2 && reply[0] == '1' ? 0 : got == 2 ? 1 : 3);
  }
  int status = 0;
  // The receiving instance answers from its event loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10000));
  // A child killed by a signal gives a negative number, such as -9 for SIGKILL, which no exit code
  // can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST_F(UrlServiceLinuxTest, LinkFromAnotherUserIsRefusedEvenWhereTheFileWouldLetItIn) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "needs root to connect as another user";
  }
  UrlServiceLinux service(&application);
  service.init({});
  const QString socketPath = UrlServiceLinux::socketPath();
  // The service's own user gets through first, so the later failure is due to the user and not to
  // the helper.
  EXPECT_EQ(forwardAs(0, kLink.toUtf8(), socketPath), 0);

  // Open the directory and the socket to everybody: the peer check alone must stop the link.
  ASSERT_EQ(chmod(QFile::encodeName(runtime.path()).constData(), 0777), 0);
  ASSERT_EQ(chmod(QFile::encodeName(socketPath).constData(), 0777), 0);
  // 3 rather than 2 shows that the connection itself succeeded and was closed without an answer.
  EXPECT_EQ(forwardAs(65534, kLink.toUtf8(), socketPath), 3);

  // The one event is from the first call, made as root.
  EXPECT_EQ(events.size(), 1);
  EXPECT_EQ(invalid.size(), 0);
}

}  // namespace
}  // namespace desktop::videowall
