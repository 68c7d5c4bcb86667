/*
 * Checks how revealFile reaches the desktop, using a private session bus and a recording script in
 * place of xdg-open. With a fake file manager registered on the bus, the file's URI must arrive
 * there and the script must stay unused; without one, the script must receive the containing
 * folder. The bus lasts for the suite, while the file manager's registration lasts for one test.
 */
#include "videowall/services/platform_service/platform_linux_service.h"

#include "fake_file_manager.h"
#include "private_session_bus.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace desktop::videowall {
namespace {

class RevealFileTest : public ::testing::Test {
protected:
  // The address has to be in the environment before QtDBus first opens the session bus, because it
  // keeps that connection afterwards.
  static void SetUpTestSuite() {
    bus.emplace();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
  }
  static void TearDownTestSuite() { bus.reset(); }

  void SetUp() override {
    ASSERT_FALSE(bus->address().isEmpty()) << "no private session bus";
    // A stand-in xdg-open on the PATH records its arguments, one a line.
    QFile opener(tools.filePath("xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // Quoting "$@" keeps an argument with spaces on one line, so the recorded text also shows how
    // the arguments were split.
    opener.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '%1'\n")
                     .arg(tools.filePath("opened"))
                     .toUtf8());
    // Flushes the script to disk; Linux also refuses to execute a file that is still open for
    // writing.
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Placed in front, so this directory is searched before the one with a real xdg-open.
    qputenv("PATH", (tools.path() + ":" + qEnvironmentVariable("PATH")).toUtf8());
  }
  // Closing the connection gives up the bus name, so a following test starts without a file
  // manager.
  void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("file-manager")); }

  void startFileManager() {
    // Made before the connection starts QtDBus's thread, which reads it.
    FakeFileManager& fake = manager();
    QDBusConnection connection = QDBusConnection::connectToBus(bus->address(), QStringLiteral("file-manager"));
    ASSERT_TRUE(connection.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fake,
                                          QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.FileManager1")));
  }

  // Never destroyed: QtDBus's own thread may still read it while it drops the connection.
  static FakeFileManager& manager() {
    static auto* const fake = new FakeFileManager;
    return *fake;
  }

  QString opened() const {
    QFile file(tools.filePath("opened"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  static inline std::optional<test::PrivateSessionBus> bus;
  int argc = 1;
  char name[16] = "mosaiq";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  QTemporaryDir tools;
  QTemporaryDir files;
  PlatformLinuxService service{nullptr};
};

TEST_F(RevealFileTest, TheFileManagerIsAskedToShowTheFilesUri) {
  startFileManager();
  // The fake is shared by the whole run; clearing it makes shown[0] this test's call.
  manager().shown.clear();
  // The space and the # must be escaped while slashes stay: the URI ends in
  // "Garage%201_2%20%231.mp4".
  const QString path = files.filePath("Garage 1_2 #1.mp4");
  service.revealFile(path);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !manager().shown.empty(); }, 5000));
  EXPECT_EQ(manager().shown[0], QStringList{"file://" + QString(QUrl::toPercentEncoding(path, "/"))});
  // Leaves time for an unwanted fallback to show up before checking that none ran.
  QTest::qWait(200);
  EXPECT_TRUE(opened().isEmpty());
}

TEST_F(RevealFileTest, WithoutAFileManagerTheFolderIsOpened) {
  // The name holds characters a shell would interpret; the exact comparison below demands the
  // plain folder path as the sole argument.
  const QString path = files.filePath("it's; rm -rf $HOME.mp4");
  service.revealFile(path);
  // The script's redirection creates the file empty before anything is echoed, so the wait is for
  // content, not existence.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened().isEmpty(); }, 5000));
  EXPECT_EQ(opened(), files.path() + "\n");
}

}  // namespace
}  // namespace desktop::videowall
