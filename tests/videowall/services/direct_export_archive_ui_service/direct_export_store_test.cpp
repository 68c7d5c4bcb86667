/*
 * Checks the rows DirectExportStore keeps for running and settled exports, and what it asks of the
 * export and platform services. The started helper and the recording service's progress, fileDone
 * and finish calls play an export's life, while row and states read the result back through the
 * model's roles, as a view would. A row belongs to a request id together with a file path, since
 * one export may write several files and two exports may share a file name.
 */
#include "recording_export_service.h"

#include <videowall/services/direct_export_archive_ui_service/direct_export_store.h>
#include <videowall/services/platform_service/i_platform_service.h>
#include <videowall/services/push_service/push_service.h>
#include <videowall/services/service_container.h>

#include <gtest/gtest.h>

#include <functional>

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace desktop::videowall {
namespace {

using S = DirectExportArchiveService;

class RevealingPlatformService : public IPlatformService {
public:
  using IPlatformService::IPlatformService;
  void revealFile(const QString& absoluteFilePath) override { revealed << absoluteFilePath; }
  QStringList revealed;
};

class DirectExportStoreTest : public ::testing::Test {
protected:
  DirectExportStoreTest() {
    container.registerService(&exports);
    container.registerService(&push);
    container.registerService(&platform);
    // Built after the registrations, so the services can already be found in the container.
    store = std::make_unique<DirectExportStore>(container, nullptr);
    QObject::connect(&push, &IPushService::showSnackbar, &push,
                     [this](QString title, QString subtitle, bool positive, QString window) {
                       // The flag becomes a word so that a whole snackbar compares as one string
                       // list.
                       snackbars << QStringList{title, subtitle, positive ? "positive" : "negative", window};
                     });
  }

  void started(const QString& requestId, const QString& file, const QString& channel = "channel-1") {
    S::DirectExportRequest request;
    request.requestId = requestId;
    request.windowId = "window-7";
    request.channelGuid = channel;
    request.edgeId = "edge-1";
    request.spaceId = "space-1";
    request.filePath = file;
    request.status = S::kDownloading;
    exports.startDirectExport(request);
  }

  // Collects the roles under their names, so tests read a row by the keys a QML view would use. A
  // misspelt key gives an invalid QVariant rather than an error.
  QVariantMap row(int index) const {
    QAbstractListModel* model = store->exportModel();
    QVariantMap result;
    const QHash<int, QByteArray> roles = model->roleNames();
    for (auto role = roles.begin(); role != roles.end(); ++role) {
      result[QString::fromUtf8(role.value())] = model->data(model->index(index, 0), role.key());
    }
    return result;
  }
  int rows() const { return store->exportModel()->rowCount(); }
  QStringList states() const {
    QStringList result;
    for (int index = 0; index < rows(); ++index) {
      result << row(index)["state"].toString();
    }
    return result;
  }

  int argc = 1;
  char name[16] = "mosaiq";
  char* argv[2] = {name, nullptr};
  QCoreApplication application{argc, argv};
  ServiceContainer container;
  test::RecordingExportService exports{nullptr};
  PushService push{nullptr};
  RevealingPlatformService platform{nullptr};
  // Declared after the services, so it is destroyed before them: its going calls cancelAll on
  // exports.
  std::unique_ptr<DirectExportStore> store;
  QList<QStringList> snackbars;
};

TEST_F(DirectExportStoreTest, AStartedExportIsADownloadingRowWithEveryKey) {
  started("r1", "/videos/Garage 1_2.mp4");
  ASSERT_EQ(rows(), 1);
  const QVariantMap first = row(0);
  EXPECT_EQ(first["requestId"], "r1");
  EXPECT_EQ(first["channelGUID"], "channel-1");
  EXPECT_EQ(first["edgeID"], "edge-1");
  EXPECT_EQ(first["spaceID"], "space-1");
  EXPECT_EQ(first["windowID"], "window-7");
  EXPECT_EQ(first["fileName"], "Garage 1_2");
  EXPECT_EQ(first["filePath"], "/videos/Garage 1_2.mp4");
  EXPECT_EQ(first["targetFile"], "/videos/Garage 1_2.mp4");
  EXPECT_EQ(first["progress"], 0);
  EXPECT_EQ(first["bitrate"], "0.0");
  EXPECT_EQ(first["state"], "downloading");
}

// A file's row turns downloaded only once that file is in place, and one that could not be kept says so.
TEST_F(DirectExportStoreTest, ThreeFilesShowThreeRowsEachSettledByItsOwnOutcome) {
  QSignalSpy status(store.get(), &DirectExportStore::exportsStatus);
  started("r1", "/videos/cam.mp4");
  exports.progress("r1", "/videos/cam.mp4", 10, 2.26F);
  // A path not yet seen for a known request adds a row; the rows already there stay downloading
  // until fileDone or finish names their file.
  exports.progress("r1", "/videos/cam(1).mp4", 40, 1.0F);
  exports.progress("r1", "/videos/cam(2).mp4", 70, 1.0F);
  EXPECT_EQ(states(), (QStringList{"downloading", "downloading", "downloading"}));
  exports.fileDone("r1", "/videos/cam.mp4", S::kDownloaded);
  // One file's failure does not end the export: the third row goes on downloading.
  exports.fileDone("r1", "/videos/cam(1).mp4", S::kSaveFailed);
  EXPECT_EQ(states(), (QStringList{"downloaded", "save_failed", "downloading"}));
  EXPECT_EQ(row(2)["fileName"], "cam(2)");
  // The path the export was started with, shared by the rows of its later files, while filePath is
  // the row's own.
  EXPECT_EQ(row(2)["targetFile"], "/videos/cam.mp4");
  EXPECT_EQ(row(2)["progress"], 70);
  EXPECT_EQ(row(0)["bitrate"], "2.3");
  exports.finish("r1", "/videos/cam(2).mp4", S::kDownloaded);
  EXPECT_EQ(states(), (QStringList{"downloaded", "save_failed", "downloaded"}));
  ASSERT_FALSE(status.isEmpty());
  // The signal's first argument is the number still running: 0 here, and 1 after the restart in a
  // later test.
  EXPECT_EQ(status.last().at(0).toUInt(), 0U);
  EXPECT_FALSE(store->hasRunningExports());
}

TEST_F(DirectExportStoreTest, ProgressIsRoundedHalfAwayFromZero) {
  started("r1", "/videos/cam.mp4");
  exports.progress("r1", "/videos/cam.mp4", 49.5F, 1.25F);
  EXPECT_EQ(row(0)["progress"], 50);
  // Progress may step back: 49.5 gave 50 and 49.4 now gives 49. The rate 0.04 rounds down to 0.0.
  exports.progress("r1", "/videos/cam.mp4", 49.4F, 0.04F);
  EXPECT_EQ(row(0)["progress"], 49);
  EXPECT_EQ(row(0)["bitrate"], "0.0");
  // An unknown request id is ignored even though the path matches, so the row stays at 49 and does
  // not go to 90.
  exports.progress("other", "/videos/cam.mp4", 90, 1);
  EXPECT_EQ(row(0)["progress"], 49);
}

struct FinishCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  S::Status status;
  const char* state;
  // Title, subtitle, tone and window in the order the fixture records them; empty means no
  // snackbar may appear.
  QStringList snackbar;
};

class FinishTest : public DirectExportStoreTest, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishTest, TheOutcomeSetsTheStateAndTellsTheWindow) {
  started("r1", "/videos/cam.mp4");
  exports.finish("r1", "/videos/cam.mp4", GetParam().status);
  EXPECT_EQ(row(0)["state"], GetParam().state);
  if (GetParam().snackbar.isEmpty()) {
    EXPECT_TRUE(snackbars.isEmpty());
  } else {
    ASSERT_EQ(snackbars.size(), 1);
    EXPECT_EQ(snackbars[0], GetParam().snackbar);
  }
}

// Four of the outcomes share the state download_failed, but just kTooManyExports and kNoData among
// them bring a snackbar. kNone settles nothing, so the row stays downloading.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FinishTest,
    ::testing::Values(
        FinishCase{"Downloaded", S::kDownloaded, "downloaded", {}},
        FinishCase{"DownloadFailed", S::kDownloadFailed, "download_failed", {}},
        FinishCase{"NotSupported", S::kNotSupported, "download_failed", {}},
        FinishCase{"SaveFailed", S::kSaveFailed, "save_failed", {}},
        FinishCase{"TooMany", S::kTooManyExports, "download_failed",
                   {"too_many_parallel_exports_title", "too_many_parallel_exports_descr", "negative", "window-7"}},
        FinishCase{"NoData", S::kNoData, "download_failed",
                   {"video_fragment_not_exist", "video_fragment_not_exist_descr", "negative", "window-7"}},
        FinishCase{"None", S::kNone, "downloading", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two exports of one file name: each outcome settles the row of its own export, whichever row
// comes first.
TEST_F(DirectExportStoreTest, AnOutcomeSettlesTheRowOfItsOwnExport) {
  started("r1", "/videos/cam.mp4", "channel-1");
  started("r2", "/videos/cam.mp4", "channel-2");
  const auto shown = [this] { return states().join(',').toStdString(); };
  // The second export ends first, and both rows have the same path: a match by path alone would
  // settle row 0 instead.
  exports.finish("r2", "/videos/cam.mp4", S::kDownloaded);
  EXPECT_EQ(shown(), "downloading,downloaded");
  exports.finish("r1", "/videos/cam.mp4", S::kSaveFailed);
  EXPECT_EQ(shown(), "save_failed,downloaded");
  exports.finish("r3", "/videos/cam.mp4", S::kDownloadFailed);
  EXPECT_EQ(shown(), "save_failed,downloaded");
}

TEST_F(DirectExportStoreTest, RestartingAFailedTwoFileExportLeavesItsFirstRowDownloading) {
  started("r1", "/videos/cam.mp4");
  exports.progress("r1", "/videos/cam(1).mp4", 60, 1);
  exports.finish("r1", "/videos/cam(1).mp4", S::kDownloadFailed);
  QSignalSpy status(store.get(), &DirectExportStore::exportsStatus);
  // The index names the failed second row, but the request is restarted as a whole: the row of
  // cam(1).mp4 goes and the first row stands at 0 again, which leaves one running.
  store->restartExport(1);
  EXPECT_EQ(exports.calls, QStringList{"restart r1"});
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(row(0)["filePath"], "/videos/cam.mp4");
  EXPECT_EQ(row(0)["state"], "downloading");
  EXPECT_EQ(row(0)["progress"], 0);
  ASSERT_FALSE(status.isEmpty());
  EXPECT_EQ(status.last().at(0).toUInt(), 1U);
}

TEST_F(DirectExportStoreTest, AFailedRestartChangesNothing) {
  started("r1", "/videos/cam.mp4");
  exports.finish("r1", "/videos/cam.mp4", S::kDownloadFailed);
  // When the service turns the restart down, the row must keep its failed state, or it would show
  // a download that is not running.
  exports.restartSucceeds = false;
  store->restartExport(0);
  EXPECT_EQ(states(), QStringList{"download_failed"});
}

TEST_F(DirectExportStoreTest, CancellingActiveExportsKeepsTheFinishedRow) {
  started("r1", "/videos/a.mp4", "channel-1");
  exports.finish("r1", "/videos/a.mp4", S::kDownloaded);
  started("r2", "/videos/b.mp4", "channel-2");
  started("r3", "/videos/c.mp4", "channel-3");
  store->cancelActiveExports();
  EXPECT_EQ(states(), QStringList{"downloaded"});
  // r1 is settled and gets no cancel call; the other two are cancelled in row order.
  EXPECT_EQ(exports.calls, (QStringList{"cancel channel-2 edge-1 space-1", "cancel channel-3 edge-1 space-1"}));
}

// A file the export has left is being closed and reports its own outcome: a cancel ends the export's
// current file, and the row of the file being closed waits for that outcome, unless it was the row the
// user cancelled.
TEST_F(DirectExportStoreTest, ACancelEndsTheCurrentFileAndAFileBeingClosedKeepsItsOutcome) {
  struct CancelCase {
    const char* name;
    std::function<void(DirectExportStore&)> cancel;
    QStringList afterCancel;
    QStringList afterClose;
  };
  // Row 0 is cam.mp4, which the export has left, and row 1 is cam(1).mp4, its current file.
  // Cancelling row 1 or all active exports removes row 1 and lets row 0 wait for its outcome;
  // cancelling row 0 removes both, and the late outcome must not bring a row back.
  const CancelCase cases[] = {
      {"every active export", [](DirectExportStore& s) { s.cancelActiveExports(); }, {"downloading"}, {"downloaded"}},
      {"the current file's row", [](DirectExportStore& s) { s.cancelExport(1); }, {"downloading"}, {"downloaded"}},
      {"the closing file's row", [](DirectExportStore& s) { s.cancelExport(0); }, {}, {}},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    exports.calls.clear();
    store = std::make_unique<DirectExportStore>(container, nullptr);
    // The assignment destroys the previous store, which records a cancelAll; cleared again so that
    // the case starts with an empty list.
    exports.calls.clear();
    started("r1", "/videos/cam.mp4");
    exports.progress("r1", "/videos/cam(1).mp4", 40, 1.0F);
    ASSERT_EQ(states(), (QStringList{"downloading", "downloading"}));
    c.cancel(*store);
    // One cancel for the export, though two of its rows are downloading.
    EXPECT_EQ(exports.calls, QStringList{"cancel channel-1 edge-1 space-1"});
    EXPECT_EQ(states(), c.afterCancel);
    exports.fileDone("r1", "/videos/cam.mp4", S::kDownloaded);
    EXPECT_EQ(states(), c.afterClose);
    EXPECT_FALSE(store->hasRunningExports());
  }
}

TEST_F(DirectExportStoreTest, RevealAndExistenceWorkOnTheRowsFile) {
  QTemporaryDir folder;
  const QString file = folder.filePath("cam.mp4");
  EXPECT_FALSE(store->isFileExists(file));
  QFile created(file);
  ASSERT_TRUE(created.open(QIODevice::WriteOnly));
  EXPECT_TRUE(store->isFileExists(file));
  // An empty path must not reach the platform service.
  store->showFileInFolder("");
  EXPECT_TRUE(platform.revealed.isEmpty());
  store->showFileInFolder(file);
  EXPECT_EQ(platform.revealed, QStringList{file});
}

TEST_F(DirectExportStoreTest, TheStoreGoingCancelsEveryExportOfTheService) {
  // No export was started here, so the cancelAll does not depend on there being rows.
  store.reset();
  EXPECT_EQ(exports.calls, QStringList{"cancelAll"});
}

}  // namespace
}  // namespace desktop::videowall
