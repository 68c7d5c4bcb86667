/*
 * Drives the export service with a scripted device: a test starts an export, fires hello, status,
 * file and chunk messages on the stream double, and checks acknowledgements, log lines, signals
 * and the files on disk. Messages are numbered in one sequence: the first file header is 1, its
 * first chunk 2, and a later header takes the next number. Bytes are written on a saver thread, so
 * results are waited for through the event loop. Time is a member the tests move by hand, while
 * Qt's timers run in real time. The media tests need ffmpeg, ffprobe and cmp on the path.
 */
#include "export_stream_double.h"
#include "support/test_paths.h"

#include <videowall/services/direct_export_archive_service/direct_export_archive_saver.h>
#include <videowall/services/direct_export_archive_service/direct_export_archive_service_impl.h>
#include <videowall/services/direct_export_archive_ui_service/direct_export_archive_ui_service.h>
#include <videowall/services/direct_export_archive_ui_service/direct_export_store.h>
#include <videowall/services/push_service/push_service.h>
#include <videowall/services/service_container.h>
#include <videowall/support/spdlog_capture.h>

#include <gtest/gtest.h>

#include <QAbstractListModel>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <boost/property_tree/ptree.hpp>

#include <sys/resource.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <chrono>
#include <climits>
#include <limits>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace desktop::videowall {
namespace {

using namespace std::chrono_literals;
using Orvo::Driftwing::ExportArchiveStatus;
using State = ExportArchiveStatus::State;
using Error = ExportArchiveStatus::Error;
using DirectExportRequest = DirectExportArchiveService::DirectExportRequest;
using test::ExportStream;

// Gives the whole test program one QCoreApplication, which posted calls, timers and the waiting
// helpers need.
class CoreApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    // QCoreApplication keeps referring to argc and argv for its whole life, so they are static
    // rather than local; argv ends with a null pointer.
    static int argc = 1;
    static char name[] = "direct_export_archive_service_impl_test";
    static char* argv[] = {name, nullptr};
    _application = std::make_unique<QCoreApplication>(argc, argv);
  }
  // Destroyed here, while main still runs, and not among the static objects at exit.
  void TearDown() override { _application.reset(); }

private:
  std::unique_ptr<QCoreApplication> _application;
};

// Registered while static objects are initialised, before the tests run. GoogleTest takes
// ownership of the environment, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new CoreApplicationEnvironment);

// The download-manager window, as far as the export service uses it.
class RecordingUiService : public DirectExportArchiveUIService {
public:
  using DirectExportArchiveUIService::DirectExportArchiveUIService;

  // Goes into the same list as the fixture's "exportStarted", so a test can check which came
  // first.
  void openWindow() override { events->push_back("openWindow"); }
  void closeWindow() override {}
  void cancelDirectExports() override {}
  bool hasRunningExports() const override { return false; }

  // Set by the fixture before the service is initialised; openWindow() needs it to be non-null.
  std::vector<std::string>* events = nullptr;
};

// The output of a program; empty when it fails.
QByteArray run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // Waits up to a minute. ADD_FAILURE marks the test as failed but does not end it, so the caller
  // goes on with an empty result.
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return {};
  }
  return process.readAllStandardOutput();
}

// What ffprobe reads of a media file: codec name and duration of its video stream.
QString probe(const QString& path) {
  // Gives one line such as "h264,4.000000"; trimming drops the line break, so that two results can
  // be compared as they are.
  return QString::fromUtf8(run("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                           "stream=codec_name,duration", "-of", "csv=p=0", path}))
      .trimmed();
}

QByteArray readAll(const QString& path) {
  // A missing file reads like an empty one, so where that matters a test also checks which files
  // exist.
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // The assertion leaves only this function, not the test that called it. The bytes reach the disk
  // at the latest when the QFile is destroyed at the end.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Cuts bytes into count pieces, the last taking the rest.
std::vector<std::string> cut(const QByteArray& bytes, int count) {
  std::vector<std::string> pieces;
  const qsizetype size = bytes.size() / count;
  for (int index = 0; index < count; ++index) {
    const qsizetype from = index * size;
    // The division rounds down, and the last piece makes up for it: 10 bytes in 3 pieces give 3, 3
    // and 4.
    pieces.emplace_back(bytes.constData() + from, index + 1 == count ? bytes.size() - from : size);
  }
  return pieces;
}

// Owns the service under test, the doubles around it and a temporary export folder, and collects
// what the service reports. A test usually calls start(), open(), some fire functions and
// waitFinished().
class DirectExportArchiveServiceImplTest : public ::testing::Test {
protected:
  DirectExportArchiveServiceImplTest() {
    // The list and the three registrations come before init(), so the service has its surroundings
    // complete when it is initialised.
    ui.events = &events;
    container.registerService(&driftwing);
    container.registerService(&ui);
    container.registerService(&push);
    QObject::connect(&push, &IPushService::showSnackbar, &push,
                     [this](QString title, QString subtitle, bool positive, QString window) {
                       // One string per snack bar, for example "title,subtitle,negative,window-2",
                       // so that a whole list can be compared at once.
                       snackbars.push_back(
                           QStringList{title, subtitle, positive ? "positive" : "negative", window}.join(',').toStdString());
                     });
    service.init({});
    QObject::connect(&service, &DirectExportArchiveService::exportStarted, &service,
                     [this](const DirectExportRequest&) { events.push_back("exportStarted"); });
    QObject::connect(&service, &DirectExportArchiveService::exportFinished, &service,
                     [this](const DirectExportArchiveService::FinishedData& data) { finished.push_back(data); });
    QObject::connect(&service, &DirectExportArchiveService::exportProgress, &service,
                     [this](const DirectExportArchiveService::ProgressData& data) { progress.push_back(data); });
  }
  ~DirectExportArchiveServiceImplTest() override {
    // Comes before shutdown(): a saver thread still blocked on the semaphore could not end, and
    // shutdown() would wait for it for ever. Both run in the destructor's body, while the vectors
    // that the signal handlers fill still exist.
    releaseWrites();
    service.shutdown();
  }

  // From now on each new file's saver writes nothing until releaseWrites: a disk that takes no bytes.
  void holdWrites() { writesHeld = true; }
  // Gives out one permit for each saver that was held and resets the count, so a second call, such
  // as the one in the destructor, adds no spare permits that would let a later held saver through.
  void releaseWrites() {
    writesHeld = false;
    heldSavers.release(blockedSavers);
    blockedSavers = 0;
  }

  // Builds the function through which the service gets its savers. It makes real ones, except that
  // a test can have one path refused or the writing held up.
  DirectExportArchiveServiceImpl::SaverFactory saverFactory() {
    return [this](const QString& path, bool replace) {
      // A null saver is also what a failed create() gives, so the service sees a file that could
      // not be opened.
      if (path == refusedPath) {
        return std::unique_ptr<DirectExportArchiveSaver>();
      }
      std::unique_ptr<DirectExportArchiveSaver> saver = DirectExportArchiveSaver::create(path, replace);
      if (saver && writesHeld) {
        // Counted when the blocking call is posted, not when it runs, so releaseWrites() has a
        // permit even for a saver whose thread has not got that far. A saver that was not created
        // is not counted.
        ++blockedSavers;
        // Runs first on the saver thread, where the saver goes with its posted calls.
        QMetaObject::invokeMethod(saver.get(), [this] { heldSavers.acquire(); }, Qt::QueuedConnection);
      }
      return saver;
    };
  }

  // The default request. The request id is the same on each call, so a test that has to tell two
  // exports apart sets its own on the second.
  DirectExportRequest request(const QString& fileName, const QString& channel = "channel-1") const {
    DirectExportRequest result;
    result.requestId = "3f2c1a9e-0b7d-4e55-9a61-2c8d4f0e7b13";
    result.windowId = "window-1";
    result.channelGuid = channel;
    result.edgeId = "edge-1";
    result.spaceId = "space-1";
    result.inHighQuality = true;
    result.withAudio = true;
    result.filePath = folder.filePath(fileName);
    // Two separate ranges, of 20 and 50 seconds, so that passing on only the first would be
    // noticed.
    result.ranges = {{100s, 120s}, {150s, 200s}};
    result.status = DirectExportArchiveService::kDownloading;
    return result;
  }

  // Starts an export and returns its stream.
  std::shared_ptr<ExportStream> start(const DirectExportRequest& started) {
    // Whether the export started is read from the double: if no stream was added, the start was
    // refused and the result is null. The double's list holds weak pointers; the returned strong
    // one keeps the stream usable after the service has dropped it.
    const size_t before = driftwing.streams.size();
    service.startDirectExport(started);
    return driftwing.streams.size() > before ? driftwing.streams.back().lock() : nullptr;
  }

  // Lets the posted handlers run.
  static void settle() {
    // A handler may post further events, which a later round picks up. This does not wait for the
    // saver thread; for its results the tests wait on a condition.
    for (int round = 0; round < 3; ++round) {
      QCoreApplication::processEvents();
    }
  }

  // Hello, the idle status that starts the device, and the first file header.
  static void open(ExportStream& stream) {
    // The order matters: the idle status makes the service acknowledge 0, which asks for the first
    // item, and the header is item 1. The first chunk after open() must therefore be number 2.
    stream.fireHello(true);
    stream.fireStatus(State::kIdle, Error::kOk);
    stream.fireFile(1);
    settle();
  }

  // An export of name that the device sends whole, "the device's bytes", and that ends downloaded.
  void exportWhole(const QString& name) {
    // Emptied first, so that finished[0] below is this export even when a test calls the helper
    // several times.
    finished.clear();
    auto stream = start(request(name));
    ASSERT_TRUE(stream);
    open(*stream);
    stream->fireChunk(2, "the device's bytes");
    stream->fireStatus(State::kDone, Error::kOk);
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(finished[0].status, DirectExportArchiveService::kDownloaded);
    settle();
  }

  // The files in the export folder, partial ones included.
  QStringList files() const { return QDir(folder.path()).entryList(QDir::Files, QDir::Name); }

  // Runs the event loop until that many exports have ended, for 10 seconds at most. The count
  // covers the whole test: a second export needs waitFinished(2), unless finished was cleared in
  // between.
  bool waitFinished(size_t count = 1) {
    return QTest::qWaitFor([&] { return finished.size() >= count; }, 10000);
  }

  // Declared first and so destroyed last: it catches the log from the service's construction to
  // its destruction.
  test::SpdlogCapture log;
  QTemporaryDir folder;
  // What the service takes for the current time. It stands still until a test adds to it, so
  // elapsed times and speeds come out exact.
  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 1h;
  ServiceContainer container;
  test::ExportDriftwingService driftwing{nullptr};
  RecordingUiService ui{nullptr};
  PushService push{nullptr};
  // Title, subtitle, positive or negative and window of each snack bar, joined by commas.
  std::vector<std::string> snackbars;
  // Read when a saver is made: a file that is already open is not held by a later holdWrites().
  bool writesHeld = false;
  // A file the disk does not let the export open.
  QString refusedPath;
  // How many savers were told to wait since the last release; releaseWrites() hands out exactly
  // this many permits.
  int blockedSavers = 0;
  QSemaphore heldSavers;
  // Its clock and its saver factory read members through this. Those members are declared above,
  // so they exist before the service and outlive it.
  DirectExportArchiveServiceImpl service{container, nullptr, [this] { return now; }, saverFactory()};
  std::vector<std::string> events;
  std::vector<DirectExportArchiveService::FinishedData> finished;
  std::vector<DirectExportArchiveService::ProgressData> progress;
};

// Adds a real video, made once for the suite, whose bytes the scripted device sends. Playing a
// result then shows more than that the sizes agree.
class MediaExportTest : public DirectExportArchiveServiceImplTest {
protected:
  static void SetUpTestSuite() {
    source = new QTemporaryDir;
    const QString path = source->filePath("source.mp4");
    // Four seconds of a test pattern at 25 frames a second, which is where the duration of 4.0
    // checked by the tests comes from.
    run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25",
                   "-t", "4", "-c:v", "libx264", "-pix_fmt", "yuv420p", path});
    sourceBytes = new QByteArray(readAll(path));
  }
  static void TearDownTestSuite() {
    // A derived suite runs the set-up again and assigns both pointers anew, so what they point to
    // must not be kept from one suite to the next.
    delete source;
    delete sourceBytes;
  }

  static inline QTemporaryDir* source = nullptr;
  static inline QByteArray* sourceBytes = nullptr;
};

TEST_F(MediaExportTest, OneFileIsTheDevicesBytesAndPlaysForTheSourcesDuration) {
  // If ffmpeg failed, the source would be empty and comparing it with an empty result would prove
  // nothing.
  ASSERT_FALSE(sourceBytes->isEmpty());
  auto stream = start(request("cam.mp4"));
  ASSERT_TRUE(stream);
  open(*stream);
  uint32_t seqNo = 1;
  // Seven pieces take the numbers 2 to 8, because the header sent by open() is 1.
  for (std::string& piece : cut(*sourceBytes, 7)) {
    stream->fireChunk(++seqNo, std::move(piece));
    settle();
  }
  stream->fireStatus(State::kDone, Error::kOk, 100);
  ASSERT_TRUE(waitFinished());

  EXPECT_EQ(finished[0].status, DirectExportArchiveService::kDownloaded);
  EXPECT_EQ(finished[0].filePath, folder.filePath("cam.mp4"));
  // 0 answers the idle status, 1 the file header and 2 to 8 the chunks: each item is acknowledged
  // once and in order.
  const std::vector<uint32_t> expectedAcks{0, 1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(stream->acks(), expectedAcks);
  EXPECT_EQ(readAll(folder.filePath("cam.mp4")), *sourceBytes);
  EXPECT_EQ(probe(folder.filePath("cam.mp4")), probe(source->filePath("source.mp4")));
  // Checks the value itself; the comparison before it would also hold if ffprobe had failed on
  // both files.
  EXPECT_TRUE(probe(folder.filePath("cam.mp4")).startsWith("h264,4.0"));
  EXPECT_TRUE(stream->nullified());
}

TEST_F(MediaExportTest, ASecondFileHeaderOpensTheNumberedFileAndTheTwoMakeTheSource) {
  auto stream = start(request("cam.mp4"));
  ASSERT_TRUE(stream);
  open(*stream);
  std::vector<std::string> pieces = cut(*sourceBytes, 6);
  // Items: 1 file, 2..4 chunks, 5 file, 6..8 chunks.
  uint32_t seqNo = 1;
  for (int index = 0; index < 6; ++index) {
    // After three chunks, numbers 2 to 4, the second header takes 5 and the remaining chunks move
    // on to 6 to 8.
    if (index == 3) {
      stream->fireFile(++seqNo);
      settle();
    }
    stream->fireChunk(++seqNo, pieces[index]);
    settle();
  }
  stream->fireStatus(State::kDone, Error::kOk, 100);
  ASSERT_TRUE(waitFinished());

  EXPECT_EQ(finished[0].status, DirectExportArchiveService::kDownloaded);
  // With several files, the finished report names the last one.
  EXPECT_EQ(finished[0].filePath, folder.filePath("cam(1).mp4"));
  std::vector<uint32_t> expectedAcks(9);
  std::iota(expectedAcks.begin(), expectedAcks.end(), 0);
  EXPECT_EQ(stream->acks(), expectedAcks);
  // The source is cut at arbitrary bytes, so neither file has to play alone; only the two joined
  // in order can be compared with the source.
  const QString joined = folder.filePath("joined.mp4");
  writeFile(joined, readAll(folder.filePath("cam.mp4")) + readAll(folder.filePath("cam(1).mp4")));
  QProcess cmp;
  cmp.start("cmp", {joined, source->filePath("source.mp4")});
  ASSERT_TRUE(cmp.waitForFinished());
  EXPECT_EQ(cmp.exitCode(), 0) << cmp.readAllStandardOutput().toStdString();
  // The progress report of each new file names it.
  ASSERT_GE(progress.size(), 2U);
  // The first report belongs to the first file and the last one to the second; how many periodic
  // reports come between does not matter.
  EXPECT_EQ(progress[0].filePath, folder.filePath("cam.mp4"));
  EXPECT_EQ(progress.back().filePath, folder.filePath("cam(1).mp4"));
}

// The download manager's rows: each file's name and state, joined by commas.
QString rowsOf(const DirectExportStore& store) {
  QStringList shown;
  QAbstractListModel* model = store.exportModel();
  // The store gives out its model as a plain QAbstractListModel, so the role numbers are looked up
  // by name.
  const int filePath = model->roleNames().key("filePath");
  const int state = model->roleNames().key("state");
  for (int row = 0; row < model->rowCount(); ++row) {
    shown << QFileInfo(model->data(model->index(row, 0), filePath).toString()).fileName() + " " +
                 model->data(model->index(row, 0), state).toString();
  }
  return shown.join(", ");
}

// The first of two files cannot take its name as it is closed (a folder has come to stand there): its
// row fails as a failed save, the second file's row turns downloaded, and each row says what the disk
// holds.
TEST_F(MediaExportTest, AFileThatFailsAsItIsClosedFailsItsOwnRowAndTheNextOneIsDownloaded) {
  // Registered so that the store can find it, and the store is made before the export starts, so
  // that it sees the export from its beginning.
  container.registerService(&service);
  const DirectExportStore store(container, nullptr);
  const auto rows = [&store] { return rowsOf(store); };
  auto stream = start(request("cam.mp4"));
  ASSERT_TRUE(stream);
  open(*stream);
  // Kept and sent by copy, because the same pieces go into both files: the second file is then the
  // whole source and can be played.
  const std::vector<std::string> pieces = cut(*sourceBytes, 3);
  uint32_t seqNo = 1;
  for (const std::string& piece : pieces) {
    stream->fireChunk(++seqNo, piece);
    settle();
  }
  // Done after the first file's bytes were sent and before the next header closes it. The folder
  // has something inside, so a rename cannot simply replace it.
  ASSERT_TRUE(QDir(folder.path()).mkpath("cam.mp4/in the way"));
  stream->fireFile(++seqNo);
  settle();
  for (const std::string& piece : pieces) {
    stream->fireChunk(++seqNo, piece);
    settle();
  }
  stream->fireStatus(State::kDone, Error::kOk, 100);
  ASSERT_TRUE(waitFinished());
  settle();
  // The export as a whole counts as downloaded, although its first file was lost; that failure
  // shows only in the file's own row.
  EXPECT_EQ(finished[0].status, DirectExportArchiveService::kDownloaded);
  const QString expected = "cam.mp4 save_failed, cam(1).mp4 downloaded";
  // The rows may change a little after the finished signal, so they are waited for. The comparison
  // below repeats the check to show both texts on a failure.
  EXPECT_TRUE(QTest::qWaitFor([&] { return rows() == expected; }, 10000));
  EXPECT_EQ(rows().toStdString(), expected.toStdString());
  EXPECT_TRUE(QFileInfo(folder.filePath("cam.mp4")).isDir());
  EXPECT_EQ(readAll(folder.filePath("cam(1).mp4")), *sourceBytes);
  EXPECT_TRUE(probe(folder.filePath("cam(1).mp4")).startsWith("h264,4.0"));
}

// The second of two files cannot be opened: the export fails on that file's own row, and the first one,
// complete and in place, turns downloaded.
TEST_F(MediaExportTest, ASecondFileThatCannotBeOpenedFailsItsOwnRowAndTheFirstIsDownloaded) {
  container.registerService(&service);
  const DirectExportStore store(container, nullptr);
  // The name the service will generate for the second file; the factory gives no saver for it.
  refusedPath = folder.filePath("cam(1).mp4");
  auto stream = start(request("cam.mp4"));
  ASSERT_TRUE(stream);
  open(*stream);
  uint32_t seqNo = 1;
  for (const std::string& piece : cut(*sourceBytes, 3)) {
    stream->fireChunk(++seqNo, piece);
    settle();
  }
  // No final status follows: the failed opening alone has to end the export.
  stream->fireFile(++seqNo);
  ASSERT_TRUE(waitFinished());
  EXPECT_EQ(finished[0].status, DirectExportArchiveService::kSaveFailed);
  // The report names the file that failed, not the complete one before it; by this the store can
  // tell which row to mark.
  EXPECT_EQ(finished[0].filePath.toStdString(), refusedPath.toStdString());
  const QString expected = "cam.mp4 downloaded, cam(1).mp4 save_failed";
  EXPECT_TRUE(QTest::qWaitFor([&] { return rowsOf(store) == expected; }, 10000));
  EXPECT_EQ(rowsOf(store).toStdString(), expected.toStdString());
  EXPECT_FALSE(store.hasRunningExports());
  EXPECT_EQ(readAll(folder.filePath("cam.mp4")), *sourceBytes);
  EXPECT_FALSE(QFileInfo::exists(refusedPath));
}

// The output of cmp comparing two files: empty when they are equal.
QString differences(const QString& one, const QString& other) {
  QProcess cmp;
  cmp.start("cmp", {one, other});
  // The prefix makes the result non-empty even when cmp itself could not run and printed nothing.
  if (!cmp.waitForFinished() || cmp.exitCode() != 0) {
    return "differ: " + QString::fromUtf8(cmp.readAllStandardOutput() + cmp.readAllStandardError());
  }
  return {};
}

// Two channels exported into one file name, the second while the first runs: the running export
// keeps its name, the second is refused in the window that asked for it, and the file holds the
// first one's bytes once it is done.
TEST_F(MediaExportTest, AnExportIntoTheFileOfARunningOneIsRefusedAndTheUserTold) {
  const QString otherSource = source->filePath("reversed.bin");
  // As long as the source but with other content, so a mix of the two exports would show in the
  // comparison at the end.
  QByteArray reversed = *sourceBytes;
  std::reverse(reversed.begin(), reversed.end());
  writeFile(otherSource, reversed);
  auto first = start(request("cam.mp4", "channel-1"));
  ASSERT_TRUE(first);
  open(*first);
  first->fireChunk(2, std::string(sourceBytes->constData(), 1000));
  settle();

  // Cleared so that the check below speaks of the second start alone: a refused one opens no
  // window and announces nothing.
  events.clear();
  // Channel, request and window all differ from the first export's, so the shared path is the only
  // reason left to refuse it.
  DirectExportRequest second = request("cam.mp4", "channel-2");
  second.requestId = "9a3e5c17-4b2d-4f86-a0c1-6d7e8f9a0b1c";
  second.windowId = "window-2";
  auto secondStream = start(second);
  EXPECT_FALSE(secondStream) << "a second export was started into the running one's file";
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(snackbars, (std::vector<std::string>{"export_file_in_use_title,export_file_in_use_descr,negative,window-2"}));
  // A refused export must not leave its channel marked as busy.
  EXPECT_FALSE(service.isBusyDownloading("channel-2", "edge-1", "space-1"));
  // The rest of the source, from byte 1000 on: the first export goes on undisturbed after the
  // refusal.
  first->fireChunk(3, std::string(sourceBytes->constData() + 1000, sourceBytes->size() - 1000));
  first->fireStatus(State::kDone, Error::kOk, 100);
  ASSERT_TRUE(waitFinished());
  EXPECT_EQ(finished[0].status, DirectExportArchiveService::kDownloaded);
  EXPECT_EQ(finished[0].requestId, request("cam.mp4").requestId);
  // Entered only if the second start was wrongly accepted, when the check above has failed
  // already.
  if (secondStream) {
    // Played to its end as a device would, to see what it does to the first one's file.
    open(*secondStream);
    uint32_t seqNo = 1;
    for (std::string& piece : cut(reversed, 4)) {
      secondStream->fireChunk(++seqNo, std::move(piece));
      settle();
    }
    secondStream->fireStatus(State::kDone, Error::kOk, 100);
    ASSERT_TRUE(waitFinished(2));
  }
  EXPECT_EQ(files(), QStringList{"cam.mp4"});
  EXPECT_EQ(differences(folder.filePath("cam.mp4"), source->filePath("source.mp4")).toStdString(), "");
}

// An export whose device is done while its last bytes still wait for the disk: its file is not in
// place yet, and a second export into the name meanwhile would take that place when it ends.
TEST_F(DirectExportArchiveServiceImplTest, AnExportStillWritingItsLastBytesKeepsItsName) {
  // Has to come before start(), because only savers made from now on are held.
  holdWrites();
  auto first = start(request("cam.mp4", "channel-1"));
  ASSERT_TRUE(first);
  open(*first);
  first->fireChunk(2, "first export");
  first->fireStatus(State::kDone, Error::kOk, 100);
  settle();
  // The final status has been handled, but the export does not count as finished until its bytes
  // are written and the file is in place.
  ASSERT_TRUE(finished.empty());

  DirectExportRequest second = request("cam.mp4", "channel-2");
  second.requestId = "9a3e5c17-4b2d-4f86-a0c1-6d7e8f9a0b1c";
  second.windowId = "window-2";
  auto secondStream = start(second);
  EXPECT_FALSE(secondStream) << "a second export was started into the file the first one is writing";
  EXPECT_EQ(snackbars, (std::vector<std::string>{"export_file_in_use_title,export_file_in_use_descr,negative,window-2"}));
  releaseWrites();
  ASSERT_TRUE(waitFinished());
  EXPECT_EQ(finished[0].status, DirectExportArchiveService::kDownloaded);
  if (secondStream) {
    // Played to its end as a device would, to see what it does to the first one's file.
    open(*secondStream);
    secondStream->fireChunk(2, "second export");
    secondStream->fireStatus(State::kDone, Error::kOk, 100);
    ASSERT_TRUE(waitFinished(2));
  }
  EXPECT_EQ(files(), QStringList{"cam.mp4"});
  EXPECT_EQ(readAll(folder.filePath("cam.mp4")), "first export");

  // Once it is in place the name is free again.
  snackbars.clear();
  // The request refused before is now accepted unchanged, although cam.mp4 exists: an existing
  // file may be replaced, a running export's may not.
  EXPECT_TRUE(start(second));
  EXPECT_TRUE(snackbars.empty());
}

// The folder of a running export reached through a symbolic link: the same file under another path.
TEST_F(DirectExportArchiveServiceImplTest, AnExportIntoARunningOnesFileThroughALinkedFolderIsRefused) {
  auto first = start(request("cam.mp4", "channel-1"));
  ASSERT_TRUE(first);
  open(*first);
  QTemporaryDir elsewhere;
  // The link lies in a second temporary folder, so the export folder gains no entry.
  const QString link = elsewhere.filePath("linked");
  ASSERT_TRUE(QFile::link(folder.path(), link));

  DirectExportRequest second = request("cam.mp4", "channel-2");
  second.requestId = "9a3e5c17-4b2d-4f86-a0c1-6d7e8f9a0b1c";
  second.windowId = "window-2";
  // The two paths differ as text; only by resolving the link can the service see that they mean
  // one file.
  second.filePath = link + "/cam.mp4";
  EXPECT_FALSE(start(second)) << "a second export was started into the running one's file";
  EXPECT_EQ(snackbars, (std::vector<std::string>{"export_file_in_use_title,export_file_in_use_descr,negative,window-2"}));
}

// A new export of a channel into the file of an earlier one, whichever way the earlier one ended: the
// new one's outcome settles the new request, so the channel is free again once it is done.
struct EarlierExportCase {
  // Becomes the last part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  State state;
  Error error;
  DirectExportArchiveService::Status outcome;
};

// Takes the real video from one base and the table row from the other.
class ExportIntoTheSameFileTest : public MediaExportTest, public ::testing::WithParamInterface<EarlierExportCase> {};

TEST_P(ExportIntoTheSameFileTest, TheRunningExportIsTheOneThatEndsAndTheChannelIsFreeAfterEach) {
  const EarlierExportCase& row = GetParam();
  auto first = start(request("cam.mp4"));
  ASSERT_TRUE(first);
  open(*first);
  first->fireChunk(2, "an earlier export's bytes");
  // The device's last word on the first export; the row decides whether a complete cam.mp4 is
  // already there when the second one starts.
  first->fireStatus(row.state, row.error);
  ASSERT_TRUE(waitFinished());
  EXPECT_EQ(finished[0].status, row.outcome);
  EXPECT_FALSE(service.isBusyDownloading("channel-1", "edge-1", "space-1"));

  DirectExportRequest again = request("cam.mp4");
  // A new id for the same channel and path: if the service still looked at the ended request, the
  // checks for a busy channel below would fail.
  again.requestId = "5b6e2d41-93c8-4f07-8a1d-7e2f0c9b4a36";
  auto second = start(again);
  ASSERT_TRUE(second);
  EXPECT_TRUE(service.isBusyDownloading("channel-1", "edge-1", "space-1"));
  open(*second);
  uint32_t seqNo = 1;
  for (std::string& piece : cut(*sourceBytes, 5)) {
    second->fireChunk(++seqNo, std::move(piece));
    settle();
  }
  second->fireStatus(State::kDone, Error::kOk, 100);
  // Not cleared since the first export, so the second is the entry at index 1.
  ASSERT_TRUE(waitFinished(2));
  EXPECT_EQ(finished[1].status, DirectExportArchiveService::kDownloaded);
  EXPECT_FALSE(service.isBusyDownloading("channel-1", "edge-1", "space-1"));
  QProcess cmp;
  cmp.start("cmp", {folder.filePath("cam.mp4"), source->filePath("source.mp4")});
  ASSERT_TRUE(cmp.waitForFinished());
  EXPECT_EQ(cmp.exitCode(), 0) << cmp.readAllStandardOutput().toStdString();
  EXPECT_TRUE(probe(folder.filePath("cam.mp4")).startsWith("h264,4.0"));

  // The channel takes a third export, as the download manager shows none running.
  DirectExportRequest third = request("third.mp4");
  third.requestId = "c7a94e10-2f3b-4d68-b5e2-0a1f9d8c7e65";
  EXPECT_TRUE(start(third));
}

INSTANTIATE_TEST_SUITE_P(
    EarlierOutcomes, ExportIntoTheSameFileTest,
    ::testing::Values(EarlierExportCase{"Downloaded", State::kDone, Error::kOk, DirectExportArchiveService::kDownloaded},
                      EarlierExportCase{"Failed", State::kInProgress, Error::kIoError,
                                        DirectExportArchiveService::kDownloadFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectExportArchiveServiceImplTest, AGeneratedNameNeverReplacesAFileThatIsThere) {
  // Takes the first name the service would generate. The chosen name may replace a file, since the
  // user picked it; a generated one has to move on to the next free number.
  writeFile(folder.filePath("cam(1).mp4"), "keep me");
  auto stream = start(request("cam.mp4"));
  open(*stream);
  // Chunk 2 belongs to cam.mp4, header 3 closes that file and opens the next, and chunk 4 goes
  // into the new one.
  stream->fireChunk(2, "first");
  stream->fireFile(3);
  stream->fireChunk(4, "second");
  settle();
  stream->fireStatus(State::kDone, Error::kOk);
  ASSERT_TRUE(waitFinished());
  EXPECT_EQ(readAll(folder.filePath("cam(1).mp4")), "keep me");
  EXPECT_EQ(readAll(folder.filePath("cam(2).mp4")), "second");
  EXPECT_EQ(finished[0].filePath, folder.filePath("cam(2).mp4"));
}

TEST_F(DirectExportArchiveServiceImplTest, AFailureInALaterFileKeepsTheCompleteOnesAndFreesTheNameItHeld) {
  writeFile(folder.filePath("cam(1).mp4"), "keep me");
  auto stream = start(request("cam.mp4"));
  open(*stream);
  stream->fireChunk(2, "first");
  stream->fireFile(3);
  stream->fireChunk(4, "second");
  settle();
  // The generated name is held while its file is written, so that nothing else takes it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return files().contains("cam(2).mp4"); }, 5000));
  // The error alone ends the export, though the state still says that it is in progress.
  stream->fireStatus(State::kInProgress, Error::kIoError);
  ASSERT_TRUE(waitFinished());
  EXPECT_EQ(finished[0].status, DirectExportArchiveService::kDownloadFailed);
  // The name with 2 is gone again, while cam.mp4 stays: it was complete once the second header
  // arrived, even though the export as a whole failed.
  EXPECT_EQ(files(), (QStringList{"cam(1).mp4", "cam.mp4"}));
  EXPECT_EQ(readAll(folder.filePath("cam.mp4")), "first");
  EXPECT_EQ(readAll(folder.filePath("cam(1).mp4")), "keep me");
}

// A disk that takes no bytes for a while: the device is asked for no more than a few MiB beyond what
// is written, and once the disk takes them again the export goes on to a complete file.
TEST_F(DirectExportArchiveServiceImplTest, AcknowledgedBytesStayWithinAFewMebibytesOfTheWrittenOnes) {
  // 192 pieces of 64 KiB, well above the bound of 4 MiB, which is 64 pieces: a service that
  // acknowledged without regard to the disk would clearly exceed it.
  constexpr qsizetype kChunk = 64 * 1024;
  constexpr int kChunks = 192;  // 12 MiB
  constexpr qint64 kBound = 4 * 1024 * 1024;
  QByteArray bytes(kChunk * kChunks, Qt::Uninitialized);
  // A fixed seed gives the same bytes on each run, and random content shows a lost, repeated or
  // swapped piece.
  QRandomGenerator generator(7);
  // fillRange counts in 32-bit numbers, so the size in bytes is divided by 4.
  generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
  const std::vector<std::string> pieces = cut(bytes, kChunks);
  holdWrites();
  auto stream = start(request("cam.mp4"));
  open(*stream);
  ASSERT_EQ(stream->acks(), (std::vector<uint32_t>{0, 1}));

  // The device sends each piece once the one before it is acknowledged.
  uint32_t seqNo = 1;
  size_t sent = 0;
  const auto acknowledgedBytes = [&] {
    const std::vector<uint32_t> acks = stream->acks();
    // The largest one rather than the latest, since an earlier acknowledgement may be repeated.
    const uint32_t last = *std::max_element(acks.begin(), acks.end());
    // Item 1 is the header and carries no bytes, so acknowledging item n stands for n - 1 pieces:
    // 65 means 64 pieces, or 4 MiB.
    return static_cast<qint64>(last > 1 ? last - 1 : 0) * kChunk;
  };
  const auto writtenBytes = [&] {
    // While the export runs, its bytes are in a temporary beside the chosen name, so its size
    // tells what has been written.
    const QStringList parts = QDir(folder.path()).entryList({"cam.mp4.*.part"}, QDir::Files);
    return parts.isEmpty() ? qint64{0} : QFileInfo(folder.filePath(parts.front())).size();
  };
  // Ends when an acknowledgement is withheld. If that never happened, all the pieces would be
  // sent, and the check after the loop fails.
  while (sent < pieces.size() && stream->acks().back() == seqNo) {
    stream->fireChunk(++seqNo, pieces[sent++]);
    settle();
  }
  EXPECT_LT(sent, pieces.size()) << "every piece was acknowledged while nothing was written";
  EXPECT_LE(acknowledgedBytes() - writtenBytes(), kBound);

  releaseWrites();
  while (sent < pieces.size()) {
    // Acknowledgements now follow the saver thread, so each is waited for. The number is shown on
    // a failure, to tell where the export got stuck.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stream->acks().back() == seqNo; }, 10000)) << seqNo;
    EXPECT_LE(acknowledgedBytes() - writtenBytes(), kBound);
    stream->fireChunk(++seqNo, pieces[sent++]);
    settle();
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return stream->acks().back() == seqNo; }, 10000));
  stream->fireStatus(State::kDone, Error::kOk, 100);
  ASSERT_TRUE(waitFinished());
  EXPECT_EQ(finished[0].status, DirectExportArchiveService::kDownloaded);
  // Compared inside EXPECT_TRUE, because a failing EXPECT_EQ would print both 12 MiB arrays.
  EXPECT_TRUE(readAll(folder.filePath("cam.mp4")) == bytes);
}

TEST_F(DirectExportArchiveServiceImplTest, StartOpensTheWindowBeforeAnnouncingAndAsksForAnExportStream) {
  auto stream = start(request("cam.mp4"));
  ASSERT_TRUE(stream);
  EXPECT_EQ(events, (std::vector<std::string>{"openWindow", "exportStarted"}));
  EXPECT_EQ(service.lastExportFolder, QDir(folder.path()).absolutePath());
  const Orvo::Driftwing::StreamRequestData& asked = driftwing.requests.at(0);
  EXPECT_TRUE(asked.id.starts_with("{") && asked.id.ends_with("}")) << asked.id;
  // 36 characters between the two braces, the length of a UUID written with hyphens.
  EXPECT_EQ(asked.id.size(), 38U);
  EXPECT_EQ(asked.numericId, 65535);
  EXPECT_EQ(asked.channelId, "channel-1");
  EXPECT_EQ(asked.videoEdgeId, "edge-1");
  EXPECT_EQ(asked.spaceId, "space-1");
  // High quality asks for stream type 1; the second request below, with inHighQuality off, has to
  // ask for 2.
  EXPECT_EQ(asked.streamType, 1);
  EXPECT_TRUE(asked.video);
  EXPECT_TRUE(asked.audio);
  EXPECT_EQ(asked.metadata, 0U);
  EXPECT_FALSE(asked.live);
  // The ranges travel as plain numbers of seconds: 100s to 120s becomes {100, 120}.
  EXPECT_EQ(asked.exportRanges, (std::vector<std::pair<int64_t, int64_t>>{{100, 120}, {150, 200}}));

  DirectExportRequest low = request("other.mp4", "channel-2");
  low.inHighQuality = false;
  start(low);
  EXPECT_EQ(driftwing.requests.at(1).streamType, 2);
}

// One row: what the device reports, whether data came before it, and how the export has to end.
struct ExportStatusCase {
  const char* name;
  // Whether a file was opened and a chunk written before the status. Without it the device has
  // said hello and nothing more.
  bool afterData;
  State state;
  Error error;
  DirectExportArchiveService::Status outcome;  // kNone: the export goes on
};

class StatusTableTest : public DirectExportArchiveServiceImplTest,
                        public ::testing::WithParamInterface<ExportStatusCase> {};

TEST_P(StatusTableTest, EndsTheExportAsTheTableSays) {
  const ExportStatusCase& row = GetParam();
  auto stream = start(request("cam.mp4"));
  stream->fireHello(true);
  // Sent by hand instead of through open(), as the hello is needed in both cases and the rest in
  // only one.
  if (row.afterData) {
    stream->fireStatus(State::kIdle, Error::kOk);
    stream->fireFile(1);
    stream->fireChunk(2, "bytes");
  }
  settle();
  stream->fireStatus(row.state, row.error);
  // A row without an outcome must leave the export running and its channel busy, so the checks
  // below do not apply to it.
  if (row.outcome == DirectExportArchiveService::kNone) {
    settle();
    EXPECT_TRUE(finished.empty());
    EXPECT_TRUE(service.isBusyDownloading("channel-1", "edge-1", "space-1"));
    return;
  }
  ASSERT_TRUE(waitFinished());
  EXPECT_EQ(finished[0].status, row.outcome);
  EXPECT_FALSE(service.isBusyDownloading("channel-1", "edge-1", "space-1"));
  EXPECT_TRUE(stream->nullified());
  // Only a complete export leaves its file, and nothing else is left behind.
  if (row.afterData && row.outcome == DirectExportArchiveService::kDownloaded) {
    EXPECT_EQ(files(), QStringList{"cam.mp4"});
    EXPECT_EQ(readAll(folder.filePath("cam.mp4")), "bytes");
  } else {
    EXPECT_EQ(files(), QStringList{});
  }
}

using S = DirectExportArchiveService;
// An error outweighs the state: InUse arrives with kDone and still ends as too many exports.
// Without an error the state decides, and idle depends on what came before: after data it is a
// failure, while before any item it only asks for the first.
INSTANTIATE_TEST_SUITE_P(
    Statuses, StatusTableTest,
    ::testing::Values(ExportStatusCase{"IdleAfterData", true, State::kIdle, Error::kOk, S::kDownloadFailed},
                      ExportStatusCase{"InProgress", true, State::kInProgress, Error::kOk, S::kNone},
                      ExportStatusCase{"Other", true, State::kOther, Error::kOk, S::kNone},
                      ExportStatusCase{"Done", true, State::kDone, Error::kOk, S::kDownloaded},
                      ExportStatusCase{"DoneWithoutData", false, State::kDone, Error::kOk, S::kDownloaded},
                      ExportStatusCase{"InvalidRanges", false, State::kIdle, Error::kInvalidRanges, S::kDownloadFailed},
                      ExportStatusCase{"IoError", true, State::kInProgress, Error::kIoError, S::kDownloadFailed},
                      ExportStatusCase{"TooManyRequests", false, State::kIdle, Error::kTooManyRequests,
                                 S::kTooManyExports},
                      ExportStatusCase{"InUse", false, State::kDone, Error::kInUse, S::kTooManyExports},
                      ExportStatusCase{"NoDataWhenDone", false, State::kDone, Error::kNoData, S::kNoData},
                      ExportStatusCase{"NoDataWhenIdle", true, State::kIdle, Error::kNoData, S::kNoData},
                      ExportStatusCase{"UnknownError", false, State::kInProgress, Error::kOther, S::kDownloadFailed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectExportArchiveServiceImplTest, IdleBeforeAnyItemAsksForTheFirstEveryTime) {
  auto stream = start(request("cam.mp4"));
  stream->fireHello(true);
  stream->fireStatus(State::kIdle, Error::kOk);
  // Sent twice on purpose: each idle status gets its own acknowledgement of 0, and neither ends
  // the export.
  stream->fireStatus(State::kIdle, Error::kOk);
  settle();
  EXPECT_EQ(stream->acks(), (std::vector<uint32_t>{0, 0}));
  EXPECT_TRUE(finished.empty());
  const std::vector<std::string> lines = log.lines();
  EXPECT_NE(std::ranges::find(lines, "debug: Status. State=kIdle error=kOk progress=0.00%. Ch='channel-1'"),
            lines.end());
}

TEST_F(DirectExportArchiveServiceImplTest, OutOfSequenceItemsAreDroppedAndTheLastAckIsRepeated) {
  auto stream = start(request("cam.mp4"));
  open(*stream);
  stream->fireChunk(2, "one");
  stream->fireChunk(2, "one");   // repeated
  stream->fireChunk(5, "five");  // ahead
  stream->fireFile(7);           // a header out of sequence: ignored without a word
  settle();
  // 0 and 1 come from open() and 2 from the one accepted chunk; none of the three items after it
  // adds an acknowledgement.
  EXPECT_EQ(stream->acks(), (std::vector<uint32_t>{0, 1, 2}));
  // The two chunks are logged with the number expected, 3, and the header is not logged at all.
  const std::vector<std::string> lines = log.lines();
  EXPECT_EQ(std::ranges::count(lines, "error: Out-of-bound chunk. SeqNr=2 ExpectedSeqNr=3. Ch='channel-1'"), 1);
  EXPECT_EQ(std::ranges::count(lines, "error: Out-of-bound chunk. SeqNr=5 ExpectedSeqNr=3. Ch='channel-1'"), 1);
  // A second without an accepted item repeats the last acknowledgement.
  ASSERT_TRUE(QTest::qWaitFor([&] { return stream->acks().size() >= 4; }, 5000));
  // Entries 0 to 2 were checked above; those from index 3 on come from the timer and must repeat
  // 2, neither moving forward nor starting over.
  for (size_t index = 3; index < stream->acks().size(); ++index) {
    EXPECT_EQ(stream->acks()[index], 2U);
  }
  // Number 3 is still the expected one, so the export goes on as if the dropped items had never
  // come, and the file holds "one" and "three" only.
  stream->fireChunk(3, "three");
  stream->fireStatus(State::kDone, Error::kOk);
  ASSERT_TRUE(waitFinished());
  EXPECT_EQ(readAll(folder.filePath("cam.mp4")), "onethree");
}

TEST_F(DirectExportArchiveServiceImplTest, AChunkBeforeAnyFileEndsTheExportWithoutAnAck) {
  auto stream = start(request("cam.mp4"));
  stream->fireHello(true);
  stream->fireStatus(State::kIdle, Error::kOk);
  // The number is the expected one, so it is not the sequence that ends the export but the lack of
  // an open file to write to.
  stream->fireChunk(1, "stray");
  ASSERT_TRUE(waitFinished());
  EXPECT_EQ(finished[0].status, DirectExportArchiveService::kDownloadFailed);
  // Only the request for the first item; acknowledging 1 would tell the device that the stray
  // bytes were kept.
  EXPECT_EQ(stream->acks(), (std::vector<uint32_t>{0}));
  EXPECT_FALSE(QFile::exists(folder.filePath("cam.mp4")));
}

TEST_F(DirectExportArchiveServiceImplTest, ADeviceWithoutExportSupportEndsAsNotSupported) {
  auto stream = start(request("cam.mp4"));
  stream->fireHello(false);
  ASSERT_TRUE(waitFinished());
  EXPECT_EQ(finished[0].status, DirectExportArchiveService::kNotSupported);
  // The hello alone ends the export, before the service asks for a first item.
  EXPECT_TRUE(stream->acks().empty());
  const std::vector<std::string> lines = log.lines();
  EXPECT_NE(std::ranges::find(lines, "warning: Export not supported. Ch='channel-1'"), lines.end());
}

// Another program of ours in the middle of an export into path: a second instance while it runs, an
// earlier run once it has crashed.
class ExportWriter {
public:
  // Returns once the program reports that it is writing, so its temporary exists from then on.
  explicit ExportWriter(const QString& path) {
    _process.start(mosaiq::test::buildPath(EXPORT_WRITER), {path});
    EXPECT_TRUE(_process.waitForStarted(30000));
    // Also stops when the program ends early; the comparison after the loop then fails and shows
    // what it printed as errors.
    while (!_process.canReadLine() && _process.state() == QProcess::Running) {
      _process.waitForReadyRead(1000);
    }
    EXPECT_EQ(_process.readLine(), "writing\n") << _process.readAllStandardError().toStdString();
  }
  ~ExportWriter() {
    // Closes the program's standard input and waits for it to end. After crash() the process is
    // gone already and there is nothing to wait for.
    _process.closeWriteChannel();
    _process.waitForFinished(30000);
  }
  // SIGKILL cannot be caught, so the program has no chance to remove its temporary; waiting makes
  // sure that it is really dead.
  void crash() {
    ::kill(static_cast<pid_t>(_process.processId()), SIGKILL);
    EXPECT_TRUE(_process.waitForFinished(30000));
  }

private:
  QProcess _process;
};

// The temporaries in folder, as a saver names them: the target's name, "mosaiq-" and 8 hex digits, ".part".
QStringList temporariesOf(const QString& folder, const QString& target) {
  // Each question mark stands for exactly one character. A file such as "cam.mp4.1a2b3c4d.part"
  // has no marker before its digits and does not match.
  return QDir(folder).entryList({target + ".mosaiq-????????.part"}, QDir::Files);
}

// An export into the folder of one that ended in a crash removes the crashed one's temporary, and
// only that: a user's files that end in ".part", also one another program named after the same file
// with 8 hex digits, and the temporary of another instance's running export stay. The new export's
// file is written where it was asked for, and no temporary is left.
TEST_F(DirectExportArchiveServiceImplTest, AnExportAfterACrashedOneRemovesItsLeftoverAndNothingElse) {
  // Names that come ever closer to a temporary's: only the ending, then the target's name as well,
  // then 8 hex digits too.
  const QStringList users{"holiday.part", "cam.mp4.part", "cam.mp4.1a2b3c4d.part"};
  ExportWriter crashed(folder.filePath("cam.mp4"));
  crashed.crash();
  // Without a leftover to begin with, finding none at the end would prove nothing.
  ASSERT_EQ(temporariesOf(folder.path(), "cam.mp4").size(), 1);
  // Lives until the end of the test, so that its temporary belongs to a running process while the
  // new export cleans up.
  const ExportWriter running(folder.filePath("yard.mp4"));
  // The digits in the name are not known in advance, so the name is read from the folder.
  const QStringList runningTemporary = temporariesOf(folder.path(), "yard.mp4");
  ASSERT_EQ(runningTemporary.size(), 1);
  for (const QString& name : users) {
    writeFile(folder.filePath(name), "a user's");
  }

  exportWhole("cam.mp4");

  EXPECT_EQ(readAll(folder.filePath("cam.mp4")), "the device's bytes");
  QStringList expected = users + QStringList{"cam.mp4", runningTemporary.front()};
  // files() is sorted by name, so the expected list has to be sorted as well before they are
  // joined and compared.
  expected.sort();
  EXPECT_EQ(files().join(", ").toStdString(), expected.join(", ").toStdString());
  for (const QString& name : users) {
    EXPECT_EQ(readAll(folder.filePath(name)), "a user's") << name.toStdString();
  }
}

// Another instance's export starting into the folder removes leftovers while temporaries are being
// made there: none of them is taken for a leftover, every file is written.
TEST(DirectExportArchiveSaverTest, ATemporaryBeingMadeIsNeverTakenForALeftover) {
  QTemporaryDir folder;
  // Atomic, because this thread clears it while the other one reads it.
  std::atomic<bool> writing{true};
  std::thread otherInstance([&] {
    while (writing) {
      DirectExportArchiveSaver::removeLeftovers(folder.path());
    }
  });
  // Failures are collected and checked after the join: an assertion that left the test early would
  // destroy a running std::thread, which ends the program.
  QStringList lost;
  // Many short rounds, to give the other thread a good chance to look at the folder just while a
  // temporary is being made.
  for (int file = 0; file < 2000; ++file) {
    const QString path = QDir(folder.path()).filePath(QStringLiteral("cam %1.mp4").arg(file));
    const std::unique_ptr<DirectExportArchiveSaver> saver = DirectExportArchiveSaver::create(path, true);
    if (saver) {
      saver->processChunk("the device's bytes");
    }
    // Tests for a null saver first, so done() is not called on one. The file has to be reported as
    // done and hold the bytes.
    if (!saver || !saver->done(true) || readAll(path) != "the device's bytes") {
      lost.append(path);
    }
    QFile::remove(path);
  }
  writing = false;
  otherInstance.join();
  EXPECT_EQ(lost.join(", ").toStdString(), "");
}

// The longest name the folder takes, in one script and in another of several bytes a letter: the
// temporary beside it fits the folder too.
TEST_F(DirectExportArchiveServiceImplTest, TheLongestNameAFolderTakesIsWritten) {
  for (const QString& letter : {QStringLiteral("n"), QStringLiteral("\u6771")}) {
    QString name = QStringLiteral(".mp4");
    // NAME_MAX counts bytes, not letters. With 255, the first script takes 251 letters and ".mp4";
    // the second, at 3 bytes a letter in UTF-8, takes 83, which makes 253 bytes, as one more would
    // give 256.
    while (QFile::encodeName(letter + name).size() <= NAME_MAX) {
      name.prepend(letter);
    }
    SCOPED_TRACE(QFile::encodeName(name).size());
    // Adding the temporary's ending to such a name would exceed the limit, so the export succeeds
    // only if the saver makes room for it.
    exportWhole(name);
    EXPECT_EQ(files(), QStringList{name});
    EXPECT_EQ(readAll(folder.filePath(name)), "the device's bytes");
    // Clears the folder, so that the next round can again expect exactly one file.
    QFile::remove(folder.filePath(name));
  }
}

TEST_F(DirectExportArchiveServiceImplTest, AFolderThatCannotBeWrittenEndsAsSaveFailed) {
  DirectExportRequest unwritable = request("cam.mp4");
  // The folder "missing" does not exist. The stream is still created, and the failure comes when
  // the file header asks for a saver.
  unwritable.filePath = folder.filePath("missing/cam.mp4");
  auto stream = start(unwritable);
  open(*stream);
  ASSERT_TRUE(waitFinished());
  EXPECT_EQ(finished[0].status, DirectExportArchiveService::kSaveFailed);
  // The header stays unacknowledged, because its file could not be opened.
  EXPECT_EQ(stream->acks(), (std::vector<uint32_t>{0}));
  const std::vector<std::string> lines = log.lines();
  EXPECT_NE(std::ranges::find(lines, "error: Failed to open '" + unwritable.filePath.toStdString() + "' for writing"),
            lines.end());
}

// A disk that takes no more bytes, played by the process's file size limit: the writes past it fail
// as on a full disk. A file the export was to replace stays as it was.
TEST_F(DirectExportArchiveServiceImplTest, AFullDiskEndsAsSaveFailedNeverAsDownloaded) {
  for (const bool overAnOldFile : {false, true}) {
    SCOPED_TRACE(overAnOldFile ? "over an old file" : "into a free name");
    // Starts each round with an empty folder, so that the list of files at the end speaks of this
    // round alone.
    QDir(folder.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    finished.clear();
    if (overAnOldFile) {
      writeFile(folder.filePath("cam.mp4"), "the user's own");
    }
    rlimit original{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &original), 0);
    // By default this signal ends the process when a write passes the limit; ignored, it lets the
    // write fail with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = original;
    // Only the soft limit is lowered, so the process may raise it again afterwards. At 16 KiB, the
    // chunk of 64 KiB below cannot fit.
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    auto stream = start(request("cam.mp4"));
    open(*stream);
    stream->fireChunk(2, std::string(64 * 1024, 'x'));
    stream->fireStatus(State::kDone, Error::kOk);
    // Kept and asserted further down: an assertion here could leave the test with the limit and
    // the signal handler still changed, which would spoil the tests after it.
    const bool ended = waitFinished();
    settle();
    setrlimit(RLIMIT_FSIZE, &original);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_TRUE(ended);
    ASSERT_EQ(finished.size(), 1U);
    EXPECT_EQ(finished[0].status, DirectExportArchiveService::kSaveFailed);
    // The failed temporary is gone in both rounds; only a file that was there before remains.
    EXPECT_EQ(files(), overAnOldFile ? QStringList{"cam.mp4"} : QStringList{});
    if (overAnOldFile) {
      EXPECT_EQ(readAll(folder.filePath("cam.mp4")), "the user's own");
    }
  }
}

TEST_F(DirectExportArchiveServiceImplTest, AFailedExportLeavesTheChosenFileAsItWas) {
  writeFile(folder.filePath("cam.mp4"), "the user's own");
  auto stream = start(request("cam.mp4"));
  open(*stream);
  stream->fireChunk(2, "new bytes");
  // Lets the chunk be handled before the error arrives, so the export fails with new bytes already
  // on their way to the disk.
  settle();
  stream->fireStatus(State::kInProgress, Error::kIoError);
  ASSERT_TRUE(waitFinished());
  EXPECT_EQ(finished[0].status, DirectExportArchiveService::kDownloadFailed);
  EXPECT_EQ(files(), QStringList{"cam.mp4"});
  EXPECT_EQ(readAll(folder.filePath("cam.mp4")), "the user's own");
}

TEST_F(DirectExportArchiveServiceImplTest, AFileRemovedWhileChunksArriveEndsAsSaveFailed) {
  auto stream = start(request("cam.mp4"));
  open(*stream);
  stream->fireChunk(2, "one");
  settle();
  // The bytes wait beside the chosen name until the export is complete.
  ASSERT_EQ(files().size(), 1);
  EXPECT_TRUE(files().front().startsWith("cam.mp4.")) << files().front().toStdString();
  EXPECT_TRUE(files().front().endsWith(".part")) << files().front().toStdString();
  // On a POSIX system, writes to an open file may go on succeeding after its name is removed. So
  // the loss has to be noticed at the latest when the file is put in place.
  ASSERT_TRUE(QFile::remove(folder.filePath(files().front())));
  stream->fireChunk(3, "two");
  stream->fireStatus(State::kDone, Error::kOk);
  ASSERT_TRUE(waitFinished());
  EXPECT_EQ(finished[0].status, DirectExportArchiveService::kSaveFailed);
  EXPECT_EQ(finished[0].filePath, folder.filePath("cam.mp4"));
  EXPECT_EQ(files(), QStringList{});
}

TEST_F(DirectExportArchiveServiceImplTest, ASecondExportOfARunningSourceIsRefused) {
  start(request("cam.mp4"));
  events.clear();
  // Another file name but the same channel, edge and space: these three decide whether a source is
  // busy, not the path.
  EXPECT_FALSE(start(request("again.mp4")));
  EXPECT_TRUE(events.empty());
  const std::vector<std::string> lines = log.lines();
  EXPECT_NE(std::ranges::find(lines, "error: Export start failed"), lines.end());
  EXPECT_TRUE(start(request("other.mp4", "channel-2")));
}

TEST_F(DirectExportArchiveServiceImplTest, NoStreamIsAFailedStartWithNothingStored) {
  driftwing.refuses = true;
  EXPECT_FALSE(start(request("cam.mp4")));
  // The window is not opened and the export not announced, so the service has to ask for the
  // stream before it does either.
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(service.isBusyDownloading("channel-1", "edge-1", "space-1"));
  const std::vector<std::string> lines = log.lines();
  EXPECT_NE(std::ranges::find(lines, "error: Create stream failed. Ch='channel-1'"), lines.end());
}

TEST_F(DirectExportArchiveServiceImplTest, CancelLeavesNoPartOfTheFileAndFreesTheSource) {
  auto stream = start(request("cam.mp4"));
  open(*stream);
  stream->fireChunk(2, "partial");
  settle();
  service.cancelExport("channel-1", "edge-1", "space-1");
  // Checked without running the event loop: cancelling lets go of the stream and frees the source
  // before it returns.
  EXPECT_TRUE(stream->nullified());
  EXPECT_FALSE(service.isBusyDownloading("channel-1", "edge-1", "space-1"));
  // A cancelled request is forgotten, so it cannot be restarted by its id.
  EXPECT_FALSE(service.restartDirectExport(request("cam.mp4").requestId));
  // The temporary is removed by the saver thread, so this has to be waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return files().isEmpty(); }, 5000));
  // A status that comes after the cancel must not report the export as finished.
  stream->fireStatus(State::kDone, Error::kOk);
  settle();
  EXPECT_TRUE(finished.empty());
  const std::vector<std::string> lines = log.lines();
  EXPECT_NE(std::ranges::find(lines, "info: Cancelled. Ch='channel-1', EdgeId='edge-1', SpaceId='space-1'"),
            lines.end());
}

TEST_F(DirectExportArchiveServiceImplTest, CancellingTheRunningExportForgetsItsOwnRequestNotAnEndedOne) {
  auto first = start(request("first.mp4"));
  // No hello and no file: a final status alone ends the export, which leaves a request that has
  // ended but is still known.
  first->fireStatus(State::kDone, Error::kOk);
  ASSERT_TRUE(waitFinished());
  DirectExportRequest second = request("second.mp4");
  second.requestId = "8d0f3b52-6a1e-4c2f-b7e9-5f4a3c2d1e0b";
  ASSERT_TRUE(start(second));
  service.cancelExport("channel-1", "edge-1", "space-1");
  EXPECT_FALSE(service.isBusyDownloading("channel-1", "edge-1", "space-1"));
  // The ended request of the same source can still be restarted, which shows that the cancel
  // removed only the running one.
  EXPECT_TRUE(service.restartDirectExport(request("first.mp4").requestId));
}

TEST_F(DirectExportArchiveServiceImplTest, CancellingASourceWithoutAnExportDoesNothing) {
  service.cancelExport("channel-9", "edge-1", "space-1");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(DirectExportArchiveServiceImplTest, ARestartRunsTheSameRangesIntoTheSamePathAndCountsAsRunning) {
  auto first = start(request("cam.mp4"));
  open(*first);
  // Longer than the new content, so a restart that wrote over the old bytes without cutting them
  // off would leave a tail.
  first->fireChunk(2, "old bytes, longer");
  first->fireStatus(State::kDone, Error::kOk);
  ASSERT_TRUE(waitFinished());
  EXPECT_FALSE(service.isBusyDownloading("channel-1", "edge-1", "space-1"));

  events.clear();
  ASSERT_TRUE(service.restartDirectExport(request("cam.mp4").requestId));
  // A restart neither opens the window nor announces a new export, unlike startDirectExport.
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(service.isBusyDownloading("channel-1", "edge-1", "space-1"));
  EXPECT_FALSE(start(request("again.mp4")));
  ASSERT_EQ(driftwing.requests.size(), 2U);
  EXPECT_EQ(driftwing.requests[1].exportRanges, driftwing.requests[0].exportRanges);
  // The ranges are the same, but the stream gets an id of its own.
  EXPECT_NE(driftwing.requests[1].id, driftwing.requests[0].id);
  // The restart did not go through start(), so its stream is taken from the double directly.
  auto again = driftwing.streams.back().lock();
  open(*again);
  again->fireChunk(2, "new");
  again->fireStatus(State::kDone, Error::kOk);
  ASSERT_TRUE(waitFinished(2));
  EXPECT_EQ(readAll(folder.filePath("cam.mp4")), "new");
  EXPECT_FALSE(service.isBusyDownloading("channel-1", "edge-1", "space-1"));
  EXPECT_FALSE(service.restartDirectExport("no-such-id"));
}

TEST_F(DirectExportArchiveServiceImplTest, ProgressCarriesTheDevicesPercentAndTheSpeedInMebibytes) {
  auto stream = start(request("cam.mp4"));
  open(*stream);
  // Opening the first file sends a report at once, with percent and speed still at zero.
  ASSERT_EQ(progress.size(), 1U);
  EXPECT_EQ(progress[0].requestId, request("cam.mp4").requestId);
  EXPECT_EQ(progress[0].bitrate, 0.0F);
  EXPECT_EQ(progress[0].progress, 0.0F);
  stream->fireStatus(State::kInProgress, Error::kOk, 42.5F);
  stream->fireChunk(2, std::string(3 * 1024 * 1024, 'x'));
  settle();
  // Moves only the service's clock: 3 MiB in 2 seconds make the 1.5 expected below, however long
  // the test really waits.
  now += 2s;
  // The periodic report, three seconds after the Hello.
  ASSERT_TRUE(QTest::qWaitFor([&] { return progress.size() >= 2; }, 6000));
  EXPECT_EQ(progress[1].progress, 42.5F);
  EXPECT_FLOAT_EQ(progress[1].bitrate, 1.5F);
  EXPECT_EQ(progress[1].filePath, folder.filePath("cam.mp4"));
}

struct ProgressCase {
  const char* name;
  float sent;      // what the edge reports after 42.5 percent
  float reported;  // what the next progress report carries
};

// GoogleTest finds this by its name and argument type and shows the row's name; otherwise it would
// print the struct's raw bytes.
void PrintTo(const ProgressCase& row, std::ostream* out) { *out << row.name; }

class ExportProgressTest : public DirectExportArchiveServiceImplTest,
                           public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ExportProgressTest, ReportsOnlyAPercentBetweenZeroAndHundred) {
  auto stream = start(request("cam.mp4"));
  open(*stream);
  stream->fireStatus(State::kInProgress, Error::kOk, 42.5F);
  // The 42.5 before it is the value to fall back on, so that a percent that was dropped can be
  // told from one that was set to 0.
  stream->fireStatus(State::kInProgress, Error::kOk, GetParam().sent);
  settle();
  // The first report came with the file header, so the second is the periodic one that carries the
  // percent.
  ASSERT_TRUE(QTest::qWaitFor([&] { return progress.size() >= 2; }, 6000));
  EXPECT_EQ(progress[1].progress, GetParam().reported);
}

// Finite values are brought into the range, so -5 becomes 0 and 250 becomes 100. NaN and infinity
// are dropped and the last percent stays.
INSTANTIATE_TEST_SUITE_P(
    Percents, ExportProgressTest,
    ::testing::Values(ProgressCase{"InRange", 57.25F, 57.25F},
                      ProgressCase{"NotANumberKeepsTheLast", std::numeric_limits<float>::quiet_NaN(), 42.5F},
                      ProgressCase{"InfinityKeepsTheLast", std::numeric_limits<float>::infinity(), 42.5F},
                      ProgressCase{"BelowZero", -5.0F, 0.0F},
                      ProgressCase{"AboveHundred", 250.0F, 100.0F}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectExportArchiveServiceImplTest, WithoutAHelloThereAreNoPeriodicReports) {
  // open() is not used here, since it would send the hello.
  auto stream = start(request("cam.mp4"));
  stream->fireStatus(State::kIdle, Error::kOk);
  stream->fireFile(1);
  settle();
  ASSERT_EQ(progress.size(), 1U);
  // The receive timer runs (it re-acknowledges the header); the progress timer never started.
  ASSERT_TRUE(QTest::qWaitFor([&] { return stream->acks().size() >= 6; }, 8000));
  EXPECT_EQ(progress.size(), 1U);
}

// One row: how long the stream is away, and the log line that gives the remaining wait.
struct ReconnectCase {
  const char* name;
  // In microseconds, so that a row can lie half a millisecond before the end of the window.
  std::chrono::microseconds away;
  const char* line;
};

class ReconnectTest : public DirectExportArchiveServiceImplTest,
                      public ::testing::WithParamInterface<ReconnectCase> {};

TEST_P(ReconnectTest, ADisconnectPausesAndTheStreamResumesAfterTheWindow) {
  auto stream = start(request("cam.mp4"));
  stream->fireConnectionStatus(true);  // a connect without a disconnect does nothing
  stream->fireConnectionStatus(false);
  // A second disconnect in a row must neither send another update nor log another warning.
  stream->fireConnectionStatus(false);
  settle();
  ASSERT_EQ(stream->updates().size(), 1U);
  // Pausing sends the same request, with its id and ranges, but with audio and video switched off.
  const Orvo::Driftwing::StreamRequestData paused = stream->updates()[0];
  EXPECT_FALSE(paused.audio);
  EXPECT_FALSE(paused.video);
  EXPECT_EQ(paused.exportRanges, stream->created.exportRanges);
  EXPECT_EQ(paused.id, stream->created.id);
  const std::vector<std::string> lines = log.lines();
  EXPECT_EQ(std::ranges::count(lines, "warning: Stream disconnected. Ch='channel-1'"), 1);

  // Only the service's clock moves, so the wait in the log line is exact and the test takes no
  // longer.
  now += GetParam().away;
  stream->fireConnectionStatus(true);
  settle();
  const std::vector<std::string> after = log.lines();
  EXPECT_NE(std::ranges::find(after, std::string(GetParam().line)), after.end());
}

// The rows fit a window of 18 seconds counted from the disconnect: 5 seconds away leave 13, and 20
// leave none. At 17.9995 seconds half a millisecond is left, which the log shows as 0s.
INSTANTIATE_TEST_SUITE_P(
    Windows, ReconnectTest,
    ::testing::Values(ReconnectCase{"After5s", 5000ms, "info: Reconnecting stream in 13s. Ch='channel-1'"},
                      ReconnectCase{"After20s", 20s, "info: Reconnecting stream in 0s. Ch='channel-1'"},
                      ReconnectCase{"JustBefore", 17999500us, "info: Reconnecting stream in 0s. Ch='channel-1'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectExportArchiveServiceImplTest, AReconnectAfterTheWindowResumesAtOnceWithTheOriginalRequest) {
  auto stream = start(request("cam.mp4"));
  stream->fireConnectionStatus(false);
  settle();
  // Past the window, so nothing is left to wait for and the update comes well within the 2 seconds
  // of real time allowed below.
  now += 20s;
  stream->fireConnectionStatus(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return stream->updates().size() == 2; }, 2000));
  // The first update was the pause; the second switches audio and video on again and keeps the
  // original ranges.
  const Orvo::Driftwing::StreamRequestData resumed = stream->updates()[1];
  EXPECT_TRUE(resumed.audio);
  EXPECT_TRUE(resumed.video);
  EXPECT_EQ(resumed.exportRanges, stream->created.exportRanges);
}

TEST_F(DirectExportArchiveServiceImplTest, ShutdownStopsEverySessionLeavingNoPartialFileAndJoinsTheSaverThread) {
  auto stream = start(request("cam.mp4"));
  open(*stream);
  // 198 chunks, numbers 2 to 199, sent without a pause, so that the saver may still have work to
  // do when shutdown() comes.
  for (uint32_t seqNo = 2; seqNo < 200; ++seqNo) {
    stream->fireChunk(seqNo, std::string(4096, static_cast<char>('a' + seqNo % 26)));
  }
  settle();
  // The saver thread has ended once shutdown returns: the interrupted file is gone already.
  service.shutdown();
  // Neither check waits: shutdown() has to have done all of this by the time it returns. The
  // fixture's destructor calls it once more, so a second call must do no harm.
  EXPECT_TRUE(stream->nullified());
  EXPECT_EQ(files(), QStringList{});
  // The stream is still held by the test, so the device can speak after the shutdown; nothing may
  // be reported any more.
  stream->fireStatus(State::kDone, Error::kOk);
  settle();
  EXPECT_TRUE(finished.empty());
}

}  // namespace
}  // namespace desktop::videowall
