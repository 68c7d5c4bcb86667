/*
 * Exercises the Linux platform service from outside and inside the test process. Signal handling
 * runs in a separate child program, since a signal with default handling would end the test run
 * itself; the verdict comes from the child's exit status and printed lines. The remaining tests
 * call the service directly on a fixture, and most of them judge it by its debug lines, which a
 * message capture collects and a category filter picks out. Plain QObjects stand in for windows
 * and stores where their lifetime alone matters.
 */
#include "videowall/services/platform_service/platform_linux_service.h"
#include "support/test_paths.h"

#include "videowall/support/qt_message_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QTest>

#include <boost/property_tree/ptree.hpp>

#include <signal.h>

#include <memory>

namespace desktop::videowall {
namespace {

using test::QtMessageCapture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// For a child that ended normally, code is its exit code. After a crash exit, QProcess reports the
// number of the ending signal there on Unix.
struct ChildRun {
  QProcess::ExitStatus status;
  int code;
  QByteArray output;
};

// Starts the child, waits until its event loop runs, sends `signal` and waits for the end.
ChildRun signalChild(int signal, const QStringList& arguments = {}) {
  QProcess child;
  child.start(mosaiq::test::buildPath(PLATFORM_SERVICE_CHILD), arguments);
  EXPECT_TRUE(child.waitForStarted());
  QByteArray output;
  // Output may arrive in pieces, so it is gathered until the whole marker is there. The wait gives
  // up after ten silent seconds or when the child ends. Signalling before the marker could hit the
  // child before its service has been initialised, and the default action would then end it.
  while (!output.contains("ready\n") && child.waitForReadyRead(10000)) {
    output += child.readAllStandardOutput();
  }
  EXPECT_TRUE(output.contains("ready\n"));
  ::kill(static_cast<pid_t>(child.processId()), signal);
  EXPECT_TRUE(child.waitForFinished(10000));
  // Picks up what was printed after the marker, such as the exit line, so output holds the
  // complete text.
  output += child.readAllStandardOutput();
  return {child.exitStatus(), child.exitCode(), output};
}

TEST(PlatformLinuxServiceSignalTest, SigtermEndsTheEventLoopWithExitCodeZero) {
  const ChildRun child = signalChild(SIGTERM);
  EXPECT_EQ(child.status, QProcess::NormalExit);
  EXPECT_EQ(child.code, 0);
  EXPECT_TRUE(child.output.contains("exited 0\n")) << child.output.toStdString();
}

TEST(PlatformLinuxServiceSignalTest, SigintEndsTheEventLoopWithExitCodeZero) {
  const ChildRun child = signalChild(SIGINT);
  EXPECT_EQ(child.status, QProcess::NormalExit);
  EXPECT_EQ(child.code, 0);
  EXPECT_TRUE(child.output.contains("exited 0\n")) << child.output.toStdString();
}

// Two signals are involved. The one sent from here ends the loop and yields "exited 0"; the child
// then shuts the service down and raises SIGTERM itself. With default handling back in place, that
// second signal kills it, hence a crash exit whose code is the signal number.
TEST(PlatformLinuxServiceSignalTest, ShutdownRestoresTheDefaultHandling) {
  const ChildRun child = signalChild(SIGTERM, {QStringLiteral("raise")});
  EXPECT_TRUE(child.output.contains("exited 0\n")) << child.output.toStdString();
  EXPECT_EQ(child.status, QProcess::CrashExit);
  EXPECT_EQ(child.code, SIGTERM);
}

class PlatformLinuxServiceTest : public ::testing::Test {
protected:
  // The service's own debug lines, in order.
  std::vector<QString> serviceLines() const {
    std::vector<QString> lines;
    for (const auto& message : capture->messages()) {
      if (message.category == QStringLiteral("platform_service_linux")) {
        lines.push_back(message.text);
      }
    }
    return lines;
  }

  // QGuiApplication keeps a reference to argc and uses argv for its whole lifetime, so both are
  // members declared ahead of it.
  int argc = 1;
  char name[16] = "test";
  char* argv[2] = {name, nullptr};
  QGuiApplication application{argc, argv};
  // Declared before the service so that it is installed first and outlives it; lines logged while
  // the service is destroyed still have a capture to go to.
  std::unique_ptr<QtMessageCapture> capture = std::make_unique<QtMessageCapture>();
  PlatformLinuxService service{&application};
};

TEST_F(PlatformLinuxServiceTest, InitSelectsNativeTextRendering) {
  // Starts from the other render type, so the expectation below can only be met by init changing
  // it.
  QQuickWindow::setTextRenderType(QQuickWindow::QtTextRendering);
  service.init({});
  EXPECT_EQ(QQuickWindow::textRenderType(), QQuickWindow::NativeTextRendering);
  EXPECT_THAT(serviceLines(), ElementsAre(QStringLiteral("init")));
  service.shutdown();
}

TEST_F(PlatformLinuxServiceTest, FirstAndLastWindowStoreAreNoticed) {
  auto first = std::make_unique<QObject>();
  auto second = std::make_unique<QObject>();
  service.onWindowStoreCreated(first.get());
  service.onWindowStoreCreated(second.get());
  EXPECT_THAT(serviceLines(), ElementsAre(QStringLiteral("first window store is created")));

  // One of two stores is gone, so the list must not grow yet; the closing line is due when the
  // second goes.
  first.reset();
  EXPECT_THAT(serviceLines(), ElementsAre(QStringLiteral("first window store is created")));
  second.reset();
  EXPECT_THAT(serviceLines(), ElementsAre(QStringLiteral("first window store is created"),
                                          QStringLiteral("last window store is destroyed")));

  // A new first store starts the cycle again.
  auto third = std::make_unique<QObject>();
  service.onWindowStoreCreated(third.get());
  EXPECT_EQ(serviceLines().back(), QStringLiteral("first window store is created"));
}

// Reports are not counted, objects are: two reports of one store give a single "created" line, and
// one destruction is enough to reach "last window store is destroyed".
TEST_F(PlatformLinuxServiceTest, StoreReportedTwiceIsForgottenWithItsDestruction) {
  auto store = std::make_unique<QObject>();
  service.onWindowStoreCreated(store.get());
  service.onWindowStoreCreated(store.get());
  store.reset();
  EXPECT_THAT(serviceLines(), ElementsAre(QStringLiteral("first window store is created"),
                                          QStringLiteral("last window store is destroyed")));
}

// The store goes while the window is still alive. If both shared one set, the store's end would
// not count as the last, and its line would be missing.
TEST_F(PlatformLinuxServiceTest, WindowsAreTrackedApartFromStores) {
  auto store = std::make_unique<QObject>();
  auto window = std::make_unique<QObject>();
  service.onWindowStoreCreated(store.get());
  service.onWindowCreated(window.get());
  store.reset();
  window.reset();
  EXPECT_THAT(serviceLines(), ElementsAre(QStringLiteral("first window store is created"),
                                          QStringLiteral("first window is created"),
                                          QStringLiteral("last window store is destroyed"),
                                          QStringLiteral("last window is destroyed")));
}

TEST_F(PlatformLinuxServiceTest, FirstQuickWindowReportsItsSceneGraph) {
  // The software backend needs no GPU, and it has to be chosen before the window sets up its scene
  // graph.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  auto window = std::make_unique<QQuickWindow>();
  service.onWindowCreated(window.get());
  window->resize(64, 64);
  window->show();
  // The scene graph comes up after show() through the event loop, so the test keeps events running
  // until the line appears.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto lines = serviceLines();
        return std::ranges::find(lines, QStringLiteral("scene graph initialized")) != lines.end();
      },
      5000));
  window.reset();
  EXPECT_EQ(serviceLines().back(), QStringLiteral("last window is destroyed"));
}

// EXPECT_DEATH runs its statement in a child process, so the fixture's service survives both
// checks. The empty pattern matches whatever is written to stderr; only the death itself is
// required.
TEST_F(PlatformLinuxServiceTest, NullWindowStoreEndsTheProcess) {
  EXPECT_DEATH(service.onWindowStoreCreated(nullptr), "");
  EXPECT_DEATH(service.onWindowCreated(nullptr), "");
}

}  // namespace
}  // namespace desktop::videowall
