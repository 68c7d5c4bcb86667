/*
 * Checks how the export window, its store and the desktop link follow the exports, with a
 * recording export service taking the calls. The start helper opens the window and then announces
 * an export, after which the UI service and the proxy must report it as running until it finishes
 * or is cancelled. Closing the window ends in cancel calls on the export service, which the tests
 * read back as strings. A window goes away through the event loop, so those tests wait with
 * qWaitFor.
 */
#include "recording_export_service.h"

#include <videowall/services/desktop_ipc_service/direct_export_service_proxy.h>
#include <videowall/services/direct_export_archive_ui_service/direct_export_archive_ui_service_impl.h>
#include <videowall/services/direct_export_archive_ui_service/direct_export_store.h>
#include <videowall/services/platform_service/i_platform_service.h>
#include <videowall/services/service_container.h>

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include "orvo/desktop/videowall/v1/ipc/service.pb.h"

namespace desktop::videowall {
namespace {

using S = DirectExportArchiveService;

class WindowCountingPlatformService : public IPlatformService {
public:
  using IPlatformService::IPlatformService;
  void onWindowCreated(QObject* window) override { windows << window; }
  // QPointer turns null when its window is deleted but the entry stays, so size() counts the
  // windows opened so far and a test can wait for one to go.
  QList<QPointer<QObject>> windows;
};

class DirectExportArchiveUIServiceImplTest : public ::testing::Test {
protected:
  // ui is already constructed when this body runs, so the two services can be found in the
  // container from here on, before the first window opens.
  DirectExportArchiveUIServiceImplTest() {
    container.registerService(&exports);
    container.registerService(&platform);
  }
  // Shut down here, while the members that ui was given still exist.
  ~DirectExportArchiveUIServiceImplTest() override { ui.shutdown(); }

  // As the export service does: the window opens before the export is announced.
  void start(const QString& requestId, const QString& channel) {
    ui.openWindow();
    S::DirectExportRequest request;
    request.requestId = requestId;
    request.channelGuid = channel;
    request.edgeId = "edge-1";
    request.spaceId = "space-1";
    request.filePath = "/videos/" + channel + ".mp4";
    exports.startDirectExport(request);
  }

  bool reportedRunning() {
    orvo::desktop::videowall::v1::ipc::VideowallState state;
    proxy.fillState(state);
    return state.has_running_exports();
  }

  // Members are built in this order and destroyed in reverse: argc and argv outlive the
  // application that keeps references to them, and ui comes after the engine, container and
  // platform it is given.
  int argc = 1;
  char name[16] = "mosaiq";
  char* argv[2] = {name, nullptr};
  QGuiApplication application{argc, argv};
  QQmlEngine engine;
  ServiceContainer container;
  test::RecordingExportService exports{nullptr};
  WindowCountingPlatformService platform{nullptr};
  DirectExportArchiveUIServiceImpl ui{engine, container, platform, nullptr};
  DirectExportServiceProxy proxy{&ui, nullptr};
};

TEST_F(DirectExportArchiveUIServiceImplTest, TwoExportsOpenOneWindowThatTheSecondRaises) {
  start("r1", "channel-1");
  ASSERT_EQ(platform.windows.size(), 1);
  QObject* window = platform.windows[0];
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->property("store").value<QObject*>());
  const int raisedAfterFirst = window->property("raised").toInt();
  start("r2", "channel-2");
  EXPECT_EQ(platform.windows.size(), 1);
  EXPECT_GT(window->property("raised").toInt(), raisedAfterFirst);
}

TEST_F(DirectExportArchiveUIServiceImplTest, TheDesktopLinkSeesRunningExportsFollowTheRows) {
  QSignalSpy linkState(&proxy, &ServiceProxy::stateChanged);
  EXPECT_FALSE(reportedRunning());
  start("r1", "channel-1");
  EXPECT_TRUE(ui.hasRunningExports());
  EXPECT_TRUE(reportedRunning());
  start("r2", "channel-2");
  exports.finish("r1", "/videos/channel-1.mp4", S::kDownloaded);
  EXPECT_TRUE(reportedRunning());
  exports.finish("r2", "/videos/channel-2.mp4", S::kSaveFailed);
  EXPECT_FALSE(reportedRunning());
  // Two starts and two finishes make four changes; extra signals are allowed.
  EXPECT_GE(linkState.count(), 4);
}

TEST_F(DirectExportArchiveUIServiceImplTest, ClosingTheWindowCancelsItsRunningExportsOneByOne) {
  start("r1", "channel-1");
  start("r2", "channel-2");
  QSignalSpy updates(&ui, &DirectExportArchiveUIService::updateExportStatus);
  QPointer<QObject> window = platform.windows[0];
  ui.closeWindow();
  // cancelAll is the last call expected, so waiting for it as well as for the deletion means the
  // list compared next is complete.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull() && exports.calls.contains("cancelAll"); }, 5000));
  EXPECT_EQ(exports.calls, (QStringList{"cancel channel-1 edge-1 space-1", "cancel channel-2 edge-1 space-1",
                                        "cancelAll"}));
  EXPECT_FALSE(ui.hasRunningExports());
  EXPECT_EQ(updates.count(), 2);

  // A new export opens a new window with an empty store.
  start("r3", "channel-3");
  // The closed window's null entry still counts, hence two.
  ASSERT_EQ(platform.windows.size(), 2);
}

TEST_F(DirectExportArchiveUIServiceImplTest, TheDesktopsCancelCommandWithoutAWindowDoesNothing) {
  // Without a window there are no rows to cancel, and the command must not open one to find that
  // out.
  ui.cancelDirectExports();
  EXPECT_TRUE(exports.calls.isEmpty());
  EXPECT_TRUE(platform.windows.isEmpty());
}

TEST_F(DirectExportArchiveUIServiceImplTest, TheStoresCloseRequestClosesTheWindow) {
  start("r1", "channel-1");
  QPointer<QObject> window = platform.windows[0];
  auto* store = window->property("store").value<DirectExportStore*>();
  ASSERT_TRUE(store);
  // Emitted straight from the test, the signal must lead to the same closing as closeWindow,
  // including the cancel of the running export.
  Q_EMIT store->closeDownloadManager();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
  EXPECT_TRUE(exports.calls.contains("cancel channel-1 edge-1 space-1"));
}

}  // namespace
}  // namespace desktop::videowall
