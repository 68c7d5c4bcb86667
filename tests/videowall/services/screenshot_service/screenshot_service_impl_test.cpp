/*
 * Checks the screenshot service from suggested file name to finished PNG, with real files in
 * temporary folders and settings over an in-memory database. Frames are built by hand in YUV,
 * handed to save, and written on the global thread pool, so a test must wait for the pool before
 * it looks at the file, the log or the stored folder. An answer to the caller also needs the
 * caller's events processed, which saveAndHear does. Failures are provoked with a folder in the
 * file's place, a missing folder, a null frame, addresses that are not local, and a limit on file
 * size.
 */
#include "videowall/services/screenshot_service/screenshot_service_impl.h"
#include "videowall/services/settings_service/settings_service_impl.h"
#include "videowall/support/qt_message_capture.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <climits>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace desktop::videowall {
namespace {

using test::QtMessageCapture;

// A memory frame of one colour, given in limited-range BT.601 YUV.
std::shared_ptr<AVFrame> solidFrame(AVPixelFormat format, int width, int height, int y, int u, int v) {
  // av_frame_free takes the address of a pointer and clears it; here that is the deleter's own
  // copy.
  std::shared_ptr<AVFrame> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  frame->format = format;
  frame->width = width;
  frame->height = height;
  // The buffers are sized from format, width and height, so these are set first. Alignment 0 lets
  // FFmpeg choose, and a failure gives the caller a null pointer.
  if (av_frame_get_buffer(frame.get(), 0) < 0) {
    return {};
  }
  // Rows are found by linesize, not by width: alignment may pad a line, and stepping by width
  // would then slant the picture.
  for (int row = 0; row < height; ++row) {
    std::fill_n(frame->data[0] + row * frame->linesize[0], width, static_cast<std::uint8_t>(y));
  }
  // Both formats are 4:2:0, with one U and one V for each 2 by 2 block: a 64 by 48 picture has 32
  // by 24 of each. The halves round down, so sizes have to be even for the last row and column to
  // be filled.
  for (int row = 0; row < height / 2; ++row) {
    // NV12 keeps both colours in one plane as U, V, U, V; YUV420P has a plane for each.
    if (format == AV_PIX_FMT_NV12) {
      std::uint8_t* line = frame->data[1] + row * frame->linesize[1];
      for (int column = 0; column < width / 2; ++column) {
        line[2 * column] = static_cast<std::uint8_t>(u);
        line[2 * column + 1] = static_cast<std::uint8_t>(v);
      }
    } else {
      std::fill_n(frame->data[1] + row * frame->linesize[1], width / 2, static_cast<std::uint8_t>(u));
      std::fill_n(frame->data[2] + row * frame->linesize[2], width / 2, static_cast<std::uint8_t>(v));
    }
  }
  return frame;
}

// A frame of noise, whose picture no PNG encoder can make much smaller than its pixels.
std::shared_ptr<AVFrame> noisyFrame(int width, int height) {
  std::shared_ptr<AVFrame> frame = solidFrame(AV_PIX_FMT_YUV420P, width, height, 128, 128, 128);
  // The fixed seed gives the same picture, and so the same file size, in each run.
  std::mt19937 noise(7);
  for (int plane = 0; plane < 3; ++plane) {
    const int rows = plane == 0 ? height : height / 2;
    const int columns = plane == 0 ? width : width / 2;
    for (int row = 0; row < rows; ++row) {
      // The remainder is 0 to 219, so samples run from 16 to 235, inside the limited range.
      std::generate_n(frame->data[plane] + row * frame->linesize[plane], columns,
                      [&] { return static_cast<std::uint8_t>(16 + noise() % 220); });
    }
  }
  return frame;
}

// A disk with only `room` bytes for a file, played by the process's file size limit while it lives:
// writes past it fail as they do on a full disk.
class RoomForAFile {
public:
  // SIGXFSZ would by default kill the process at the first write past the limit. Ignored, it
  // leaves the write to fail with an error, so it is ignored before the limit is lowered.
  explicit RoomForAFile(rlim_t room) : _previousHandler(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &_original);
    rlimit small = _original;
    // Only the soft limit goes down. The hard one stays, so the destructor may raise the soft one
    // again without privileges.
    small.rlim_cur = room;
    // The limit holds for the whole process, and so for the pool thread that writes the picture
    // too.
    _applied = setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~RoomForAFile() {
    // In reverse order: the limit is lifted while the signal is still ignored.
    setrlimit(RLIMIT_FSIZE, &_original);
    std::signal(SIGXFSZ, _previousHandler);
  }
  bool applied() const { return _applied; }

private:
  void (*_previousHandler)(int);
  rlimit _original{};
  bool _applied = false;
};

// A file that is missing or cannot be opened reads as empty, which the full-disk test uses to tell
// that nothing was left under the name.
QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test its own folders, database and service, so a folder stored by one is not seen by
// another.
class ScreenshotServiceImplTest : public ::testing::Test {
protected:
  // Members are built in the order they are declared: the settings need the database, and the
  // service needs the settings and the path of the pictures folder. Moving a declaration below its
  // user would hand over something not yet built.
  ScreenshotServiceImplTest()
      : database(std::make_shared<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE)),
        settings(database, nullptr),
        service(&settings, pictures.path(), nullptr) {}

  std::string storedFolder() { return settings.persistedSettings()->ui().screenshot_save_path(); }
  void setStoredFolder(const QString& folder) {
    settings.persistedSettings()->mutable_ui()->set_screenshot_save_path(folder.toStdString());
  }
  // Asks through path, so it sees the folder the user would be offered, which can differ from
  // storedFolder when the stored one is gone.
  QString suggestedFolder(const QString& name = QStringLiteral("Cam")) {
    const QUrl url = service.path(name, QLocale(QLocale::English, QLocale::UnitedStates), QDateTime::currentDateTime(),
                                  QStringLiteral("png"));
    return QFileInfo(url.toLocalFile()).absolutePath();
  }
  // Waits for everything in the global pool, not just for this service's work.
  static void waitForWrites() { QThreadPool::globalInstance()->waitForDone(); }
  // Answers are collected in a list rather than a flag, so that a missing or a second answer shows
  // as well as a wrong one.
  struct Heard {
    std::vector<bool> answers;
    bool onCallersThread = true;
  };
  // What the caller hears of saving frame at url, and whether on its own thread.
  Heard saveAndHear(std::shared_ptr<AVFrame> frame, const QUrl& url) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    // Queued calls to this thread need an application object. One is made only when the process
    // has none, since Qt allows a single one, and it is declared after argc and argv so that it
    // goes before them.
    std::unique_ptr<QCoreApplication> application;
    if (QCoreApplication::instance() == nullptr) {
      application = std::make_unique<QCoreApplication>(argc, argv);
    }
    Heard heard;
    const QThread* caller = QThread::currentThread();
    // The callback writes to the local result by reference, so it has to run before this function
    // returns.
    service.save(std::move(frame), url, [&](bool written) {
      heard.answers.push_back(written);
      heard.onCallersThread = heard.onCallersThread && QThread::currentThread() == caller;
    });
    // The write ends first, so that an answer queued from the pool is already waiting when the
    // events are processed. The other way round it could be missed.
    waitForWrites();
    QCoreApplication::processEvents();
    return heard;
  }
  // Every entry of the folder, hidden ones included.
  static std::string entries(const QString& folder) {
    // Hidden and system entries count too: a temporary file left behind may begin with a dot, and
    // QDir lists broken links as system entries. Sorting by name makes two listings comparable as
    // text.
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(QStringLiteral(", "))
        .toStdString();
  }
  // Type, category and the whole text have to match; a message that merely contains the text does
  // not count.
  static bool logged(const QtMessageCapture& capture, QtMsgType type, const QString& text) {
    return std::any_of(capture.messages().begin(), capture.messages().end(), [&](const QtMessageCapture::Message& m) {
      return m.type == type && m.category == "screenshot_service" && m.text == text;
    });
  }

  // The folders come before the service, which is given the path of the first, and are removed
  // after it.
  QTemporaryDir pictures;
  QTemporaryDir chosen;
  std::shared_ptr<SQLite::Database> database;
  SettingsServiceImpl settings;
  ScreenshotServiceImpl service;
};

TEST_F(ScreenshotServiceImplTest, SuggestsThePicturesFolderWhileNoneWasChosen) {
  EXPECT_EQ(suggestedFolder(), QDir(pictures.path()).absolutePath());
}

TEST_F(ScreenshotServiceImplTest, NamesTheFileAfterTheCameraAndTheTimeWithoutSeparators) {
  QtMessageCapture capture;
  const QLocale locale(QLocale::English, QLocale::UnitedStates);
  const QDateTime time(QDate(2026, 12, 15), QTime(9, 5));
  const QUrl url = service.path(QStringLiteral("Front door"), locale, time, QStringLiteral("png"));

  ASSERT_TRUE(url.isLocalFile());
  QString expected = QStringLiteral("Front door ") + time.toString(locale.dateTimeFormat(QLocale::ShortFormat));
  // The short US format has slashes and a colon: 12/15/26 9:05 becomes 12_15_26 9_05. A slash left
  // in would make folders out of the date.
  expected.replace('/', '_').replace(':', '_');
  EXPECT_EQ(QFileInfo(url.toLocalFile()).fileName(), expected + ".png");
  // Spelled out as well, since the expected name above comes from the same locale calls and would
  // follow them into a mistake.
  EXPECT_TRUE(QFileInfo(url.toLocalFile()).fileName().startsWith(QStringLiteral("Front door 12_15_26 9_05")));
  EXPECT_TRUE(logged(capture, QtInfoMsg, "Screenshots save path: " + url.toLocalFile()));
}

TEST_F(ScreenshotServiceImplTest, ANameNeverLeadsOutOfTheFolder) {
  setStoredFolder(chosen.path());
  // Two dots and slashes could climb out of the folder or start from the root; the third name is
  // two dots alone, and the last has both characters that are replaced.
  for (const QString& name : {QStringLiteral("../../etc/passwd"), QStringLiteral("/tmp/x"), QStringLiteral(".."),
                             QStringLiteral("a:b/c")}) {
    const QUrl url = service.path(name, QLocale::c(), QDateTime::currentDateTime(), QStringLiteral("jpg"));
    const QFileInfo file(url.toLocalFile());
    // Had a slash survived, the part before it would show up here as another folder.
    EXPECT_EQ(file.absolutePath(), QDir(chosen.path()).absolutePath()) << name.toStdString();
    EXPECT_FALSE(file.fileName().contains('/')) << name.toStdString();
    EXPECT_FALSE(file.fileName().contains(':')) << name.toStdString();
    EXPECT_TRUE(file.fileName().endsWith(".jpg"));
  }
}

struct FrameCase {
  AVPixelFormat format;
  int width;
  int height;
};

TEST_F(ScreenshotServiceImplTest, WritesMemoryFramesAsPngFilesOfTheirOwnSize) {
  // Limited-range BT.601 for a strong red.
  for (const FrameCase& row : {FrameCase{AV_PIX_FMT_YUV420P, 64, 48}, FrameCase{AV_PIX_FMT_NV12, 320, 240}}) {
    QtMessageCapture capture;
    // Named by width, so the second format does not overwrite the first one's file.
    const QString file = QDir(chosen.path()).filePath(QStringLiteral("shot %1.png").arg(row.width));
    // With no callback to answer, the file and the log tell the outcome.
    service.save(solidFrame(row.format, row.width, row.height, 81, 90, 240), QUrl::fromLocalFile(file), {});
    waitForWrites();

    QImage image(file);
    ASSERT_FALSE(image.isNull()) << file.toStdString();
    EXPECT_EQ(image.size(), QSize(row.width, row.height));
    // Y 81, U 90, V 240 gives red 1.164 * 65 + 1.596 * 112 = 254 and leaves green and blue near 0.
    // The wide margins allow for rounding in the conversion, yet swapped U and V would fail.
    const QColor pixel = image.pixelColor(row.width / 2, row.height / 2);
    EXPECT_GT(pixel.red(), 200);
    EXPECT_LT(pixel.green(), 60);
    EXPECT_LT(pixel.blue(), 60);
    EXPECT_TRUE(logged(capture, QtInfoMsg, "Screenshot successfully saved: " + QDir::toNativeSeparators(file)));
    EXPECT_EQ(storedFolder(), QDir(chosen.path()).absolutePath().toStdString());
  }
}

TEST_F(ScreenshotServiceImplTest, RemembersTheFolderEvenWhenTheFileCannotBeWritten) {
  QtMessageCapture capture;
  // A folder where the file should be: writing fails.
  const QString file = QDir(chosen.path()).filePath(QStringLiteral("taken.png"));
  ASSERT_TRUE(QDir(chosen.path()).mkdir(QStringLiteral("taken.png")));
  service.save(solidFrame(AV_PIX_FMT_YUV420P, 16, 16, 81, 90, 240), QUrl::fromLocalFile(file), {});
  waitForWrites();

  EXPECT_TRUE(logged(capture, QtWarningMsg, "Failed to save screenshot " + QDir::toNativeSeparators(file)));
  // The folder of the failed file is offered next time: remembering it does not depend on the
  // write.
  EXPECT_EQ(suggestedFolder(), QDir(chosen.path()).absolutePath());
}

// With a null frame there is nothing to encode, so the warning names no file and none is created,
// but the user's choice of folder still counts.
TEST_F(ScreenshotServiceImplTest, ANullFrameIsLoggedAndStillMovesTheFolder) {
  QtMessageCapture capture;
  service.save(nullptr, QUrl::fromLocalFile(QDir(chosen.path()).filePath(QStringLiteral("none.png"))), {});
  waitForWrites();

  EXPECT_TRUE(logged(capture, QtWarningMsg, "Failed to save screenshot: null AVFrame"));
  EXPECT_FALSE(QFileInfo::exists(QDir(chosen.path()).filePath(QStringLiteral("none.png"))));
  EXPECT_EQ(storedFolder(), QDir(chosen.path()).absolutePath().toStdString());
}

TEST_F(ScreenshotServiceImplTest, AVanishedFolderFallsBackToPicturesButStaysStored) {
  // The path is never created. The fallback affects only the suggestion; the setting is not
  // overwritten, so the folder is offered again once it is back.
  const QString gone = QDir(chosen.path()).filePath(QStringLiteral("gone"));
  setStoredFolder(gone);
  EXPECT_EQ(suggestedFolder(), QDir(pictures.path()).absolutePath());
  EXPECT_EQ(storedFolder(), gone.toStdString());
}

TEST_F(ScreenshotServiceImplTest, RefusesFilesThatAreNotLocal) {
  setStoredFolder(chosen.path());
  // Besides other schemes, this covers an empty address, one without a scheme, and a file address
  // whose path is relative and so names no certain folder.
  for (const QUrl& url : {QUrl(QStringLiteral("http://example.com/shot.png")), QUrl(),
                         QUrl(QStringLiteral("rtsp://example.com/shot.png")), QUrl(QStringLiteral("shot.png")),
                         QUrl::fromLocalFile(QStringLiteral("shot.png"))}) {
    QtMessageCapture capture;
    service.save(solidFrame(AV_PIX_FMT_YUV420P, 16, 16, 81, 90, 240), url, {});
    waitForWrites();
    // One message for each refusal, and no second one from a write that went ahead.
    EXPECT_EQ(capture.messages().size(), 1u) << url.toString().toStdString();
    EXPECT_EQ(storedFolder(), chosen.path().toStdString()) << url.toString().toStdString();
  }
}

TEST_F(ScreenshotServiceImplTest, UpdatingTheFolderCreatesTheUiPart) {
  // Starts without the ui message, so the update has to create it instead of relying on one being
  // there.
  settings.persistedSettings()->clear_ui();
  // Takes the path of a file, which need not exist, and stores its folder.
  service.updateDefaultSavePath(QDir(chosen.path()).filePath(QStringLiteral("picture.jpg")));
  ASSERT_TRUE(settings.persistedSettings()->has_ui());
  EXPECT_EQ(storedFolder(), QDir(chosen.path()).absolutePath().toStdString());
}

// The caller hears on its own thread, once, whether the file was written: a failure is never silent.
TEST_F(ScreenshotServiceImplTest, TellsTheCallerWhetherTheFileWasWritten) {
  // A folder under the file's name makes the write of the second row fail.
  ASSERT_TRUE(QDir(chosen.path()).mkdir(QStringLiteral("taken.png")));
  struct Row {
    const char* name;
    bool frame;
    QUrl url;
    bool written;
  };
  const std::vector<Row> rows{
      {"Written", true, QUrl::fromLocalFile(QDir(chosen.path()).filePath(QStringLiteral("shot.png"))), true},
      {"FolderInTheWay", true, QUrl::fromLocalFile(QDir(chosen.path()).filePath(QStringLiteral("taken.png"))), false},
      {"MissingFolder", true, QUrl::fromLocalFile(QDir(chosen.path()).filePath(QStringLiteral("gone/shot.png"))), false},
      {"NullFrame", false, QUrl::fromLocalFile(QDir(chosen.path()).filePath(QStringLiteral("none.png"))), false},
      {"NotLocal", true, QUrl(QStringLiteral("http://example.com/shot.png")), false},
  };
  for (const Row& row : rows) {
    const Heard heard =
        saveAndHear(row.frame ? solidFrame(AV_PIX_FMT_YUV420P, 16, 16, 81, 90, 240) : nullptr, row.url);
    // Equal only when there is exactly one answer and it is the expected one.
    EXPECT_EQ(heard.answers, std::vector<bool>{row.written}) << row.name;
    EXPECT_TRUE(heard.onCallersThread) << row.name;
  }
}

// A disk with less room than the picture: short by a byte (the last write fails), by 6 KB, by half of
// it. The caller hears that nothing was saved, and the folder is as it was: nothing under the name,
// no temporary, and a picture the new one was to replace still whole.
TEST_F(ScreenshotServiceImplTest, APictureTheDiskHasNoRoomForIsNotSavedAndLeavesTheFolderAsItWas) {
  // Noise over 320 by 240 pixels is 115,200 samples in 4:2:0, which compress badly, so the file
  // stays large enough to cut short in several places.
  const std::shared_ptr<AVFrame> frame = noisyFrame(320, 240);
  QTemporaryDir measure;
  const QString measured = QDir(measure.path()).filePath(QStringLiteral("whole.png"));
  // writeScreenshot is called directly on this thread, without any limit, to learn the size of the
  // whole file.
  ASSERT_TRUE(ScreenshotServiceImpl::writeScreenshot(frame, measured));
  const qint64 size = QFileInfo(measured).size();
  // Keeps the limits below well above zero, so that each write begins and then fails on the way.
  ASSERT_GT(size, 64 * 1024);
  const QString oldPicture = QDir(measure.path()).filePath(QStringLiteral("old.png"));
  ASSERT_TRUE(ScreenshotServiceImpl::writeScreenshot(solidFrame(AV_PIX_FMT_YUV420P, 16, 16, 81, 90, 240), oldPicture));
  const QByteArray oldBytes = contents(oldPicture);
  ASSERT_FALSE(oldBytes.isEmpty());

  struct Row {
    const char* name;
    // The limit is the whole size less this number: with 1, all but the last byte fits.
    qint64 missing;
    bool overAnOldPicture;
  };
  const std::vector<Row> rows{
      {"AByteShort", 1, false},           {"SixKilobytesShort", 6 * 1024, false}, {"HalfShort", size / 2, false},
      {"AByteShortOverAnOldPicture", 1, true}, {"SixKilobytesShortOverAnOldPicture", 6 * 1024, true},
  };
  for (const Row& row : rows) {
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("Gate 12_30_26 9_05 PM.png"));
    if (row.overAnOldPicture) {
      ASSERT_TRUE(QFile::copy(oldPicture, file)) << row.name;
    }
    // Listed after the old picture is in place, so it belongs to what must remain.
    const std::string before = entries(folder.path());
    QtMessageCapture capture;
    Heard heard;
    {
      // The limit lives just for this block. saveAndHear waits for the pool, so the whole write
      // falls under it, and the checks after it run without it.
      const RoomForAFile room(static_cast<rlim_t>(size - row.missing));
      ASSERT_TRUE(room.applied()) << row.name;
      heard = saveAndHear(frame, QUrl::fromLocalFile(file));
    }
    EXPECT_EQ(heard.answers, std::vector<bool>{false}) << row.name;
    EXPECT_EQ(entries(folder.path()), before) << row.name;
    // Without an old picture both sides are empty. Hex keeps a mismatch readable in the test's
    // output.
    EXPECT_EQ(contents(file).toHex().toStdString(), (row.overAnOldPicture ? oldBytes : QByteArray()).toHex().toStdString())
        << row.name;
    EXPECT_TRUE(logged(capture, QtWarningMsg, "Failed to save screenshot " + QDir::toNativeSeparators(file))) << row.name;
    EXPECT_FALSE(logged(capture, QtInfoMsg, "Screenshot successfully saved: " + QDir::toNativeSeparators(file)))
        << row.name;
  }
}

// An account without a pictures folder (a minimal install) gets one for the suggestion; where none can be
// made, the home folder is offered: the dialog never opens on a folder that is not there.
TEST_F(ScreenshotServiceImplTest, AMissingPicturesFolderIsMadeElseHomeIsOffered) {
  // Two levels are missing, home and Pictures, so the parent has to be made too.
  const QString missing = QDir(chosen.path()).filePath(QStringLiteral("home/Pictures"));
  ScreenshotServiceImpl made(&settings, missing, nullptr);
  const QUrl suggested = made.path(QStringLiteral("Cam"), QLocale::c(), QDateTime::currentDateTime(), QStringLiteral("png"));
  EXPECT_EQ(QFileInfo(suggested.toLocalFile()).absolutePath(), QDir(missing).absolutePath());
  EXPECT_TRUE(QDir(missing).exists());

  // An ordinary file stands where a parent folder is needed, so no folder can be made below it,
  // whatever rights the test runs with.
  QFile blocker(QDir(chosen.path()).filePath(QStringLiteral("file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  ScreenshotServiceImpl blocked(&settings, QDir(chosen.path()).filePath(QStringLiteral("file/Pictures")), nullptr);
  const QUrl offered = blocked.path(QStringLiteral("Cam"), QLocale::c(), QDateTime::currentDateTime(), QStringLiteral("png"));
  EXPECT_EQ(QFileInfo(offered.toLocalFile()).absolutePath(), QDir::home().absolutePath());
}

// Any name the folder takes is written whole under that name, however long, whatever its letters,
// and a link at the name is followed to the picture it names, as writing in place followed it.
TEST_F(ScreenshotServiceImplTest, EveryNameTheFolderTakesIsWrittenUnderIt) {
  // With a NAME_MAX of 255 this is 251 letters and the 4 of the ending. A temporary named by
  // adding to this name would be too long for the folder.
  const QString longest = QString(NAME_MAX - 4, QLatin1Char('n')) + QStringLiteral(".png");
  // The limit counts encoded bytes, not characters; these letters take one byte each.
  ASSERT_EQ(QFile::encodeName(longest).size(), NAME_MAX);
  struct Row {
    const char* name;
    QString file;
  };
  const std::vector<Row> rows{
      {"TheLongestName", longest},
      {"SpacesAndLetters", QStringLiteral("Gate \u00e9t\u00e9 \u6771\u4eac 12_30_26.png")},
  };
  for (const Row& row : rows) {
    const QString file = QDir(chosen.path()).filePath(row.file);
    const Heard heard = saveAndHear(solidFrame(AV_PIX_FMT_YUV420P, 16, 16, 81, 90, 240), QUrl::fromLocalFile(file));
    EXPECT_EQ(heard.answers, std::vector<bool>{true}) << row.name;
    EXPECT_EQ(QImage(file).size(), QSize(16, 16)) << row.name;
    // The picture is the folder's only entry, so no temporary stayed behind.
    EXPECT_EQ(entries(chosen.path()), row.file.toStdString()) << row.name;
    // Leaves the folder empty for the next row's listing.
    QFile::remove(file);
  }
}

TEST_F(ScreenshotServiceImplTest, ALinkAtTheNameIsFollowedToThePictureItNames) {
  const QString target = QDir(pictures.path()).filePath(QStringLiteral("target.png"));
  const QString link = QDir(chosen.path()).filePath(QStringLiteral("link.png"));
  // The link points to a file that does not exist yet, in another folder, so the save has to
  // create it there.
  ASSERT_TRUE(QFile::link(target, link));
  const Heard heard = saveAndHear(solidFrame(AV_PIX_FMT_YUV420P, 16, 16, 81, 90, 240), QUrl::fromLocalFile(link));
  EXPECT_EQ(heard.answers, std::vector<bool>{true});
  // Moving a finished file over the name would have replaced the link by an ordinary file.
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(QImage(target).size(), QSize(16, 16));
}

}  // namespace
}  // namespace desktop::videowall
