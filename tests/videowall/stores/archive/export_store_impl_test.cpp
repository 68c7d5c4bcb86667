/*
 * Drives ExportStoreImpl from choosing an interval on an archive timeline to the request and the
 * message shown for its answer. The fixture connects the store to a test archive, a direct export
 * fake that records requests, and the real ExportArchiveServiceImpl, whose channel tests point at
 * a scripted cloud. A test hands over the archive with setStore, adds recordings, selects an
 * interval, then starts an export; cloud answers arrive through the event loop and are read from
 * signal spies. A direct export, a cloud success and the tested refusal end export mode, while the
 * exports limit and a failed call keep it open.
 */
#include "videowall/stores/archive/export_store_impl.h"

#include "fake_simultaneous_playback.h"
#include "test_archive_store.h"
#include "../fake_export_services.h"
#include "../request_stores_test_kit.h"
#include "videowall/services/direct_export_archive_service/direct_export_archive_saver.h"
#include "videowall/services/request_services/export_archive_service_impl.h"
#include "videowall/support/qt_message_capture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace desktop::videowall {
namespace {

using test::FakeDirectExportService;
using test::ScriptedCloud;
using test::TestArchiveStore;
using Interval = Timeline::Interval;
using Request = DirectExportArchiveService::DirectExportRequest;

// Space, edge and channel, in that order. The export requests must carry these same values as
// their space, edge and channel ids, so the expected texts below change with them.
const QSourceId kExportSource{"space-1", "edge-1", "3"};
const QString kExportMethod = "VideoEdgeArchiveService/exportArchive";
// The type name and the proto file go together: both are passed to test::decoded to turn the
// recorded request bytes into readable text.
const QString kExportRequestType = "systems.orvo.api.desktop.v2.video.videoedge.archive.ExportArchiveRequest";
const QString kExportRequestFile = "v2/video/videoedge/archive/export_request.proto";

// Shows each plural text with its count, so that the count chosen can be read off the text.
class CountingTranslator : public QTranslator {
public:
  // The {0} is a placeholder for the caller to fill in. A plural text asked for with 59 comes out
  // as "text (59) {0}" and, once filled, "text (59) 59". A text asked for without a count gets n =
  // -1 and keeps its {0}.
  QString translate(const char*, const char* sourceText, const char*, int n) const override {
    return QStringLiteral("%1 (%2) {0}").arg(QString::fromUtf8(sourceText)).arg(n);
  }
  // A translator with no loaded file reports itself empty; this one makes its texts in code, so it
  // has to say that it holds some.
  bool isEmpty() const override { return false; }
};

// Members are destroyed in reverse order, so the spies go first, then the store, then the services
// and the archive it refers to. Keep the store below whatever its constructor takes.
class ExportStoreImplTest : public test::RequestStoreTest {
protected:
  // Zone and locale are pinned so that the expected date texts do not depend on the machine. The
  // shortest export of 3 s is the threshold that the interval cases below are built around.
  ExportStoreImplTest() {
    store.setExportMinDuration(3);
    archive->setTimeZone(QStringLiteral("UTC"));
    archive->setLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    archive->setRange(QSizeF(1, 2));
  }

  // Recordings [50, 120) and [150, 300).
  void record() {
    archive->timeline().add(Interval(50, 120), Timeline::kPermanentRecord);
    archive->timeline().add(Interval(150, 300), Timeline::kPermanentRecord);
    // The intervals are put straight into the timeline, so the update is announced by hand, over a
    // range that covers both recordings.
    Q_EMIT archive->timelineUpdated(Interval(0, 400));
  }

  // The start is set before the end, so between the two calls the store briefly holds the new
  // start with the previous end.
  void select(qint64 start, qint64 end) {
    store.setStartDateTs(start);
    store.setEndDateTs(end);
  }

  // Returns as soon as one of the three spies holds an entry, including one left from earlier. A
  // test that waits more than once must clear the spies or wait for a larger count itself. A
  // timeout marks the test as failed but leaves only this helper, and the caller goes on.
  void waitForAnswer() {
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return showSnackbar.size() + buildSnackbar.size() + dialogs.size() > 0; }, 20000));
  }

  // What the cloud answers to a cloud export of [100, 200) over the recordings.
  void cloudExport(ScriptedCloud& fake) {
    // The channel has to be in place before the export starts, since the request goes out through
    // it. The caller must already have given the store its archive with setStore.
    exportArchive.setChannel(fake.channel());
    record();
    select(100, 200);
    store.openExport(false);
    store.startCloudExport();
    waitForAnswer();
  }

  test::FakeSimultaneousPlayback playback{nullptr};
  // Held by pointer so that a test can destroy the archive while the export store still lives.
  std::unique_ptr<TestArchiveStore> archive =
      std::make_unique<TestArchiveStore>(&root, kExportSource, true, playback);
  FakeDirectExportService directExport{nullptr};
  ExportArchiveServiceImpl exportArchive{cloud.context(), nullptr};
  // The id factory returns a constant, which lets a direct export request be compared as a whole,
  // its id included.
  ExportStoreImpl store{push, directExport, exportArchive, [] { return QStringLiteral("request-1"); }, &root};
  QSignalSpy dialogs{&store, &ExportStore::showDialog};
  QSignalSpy sideBar{&store, &ExportStore::showSideBar};
};

// QML binds to these names: the properties in declaration order, each with its change signal, and
// the operations it calls.
TEST(ExportStoreInterfaceTest, PropertiesAndOperationsAsQmlUsesThem) {
  const QMetaObject& meta = ExportStore::staticMetaObject;
  QStringList properties;
  // Starting at the offset leaves out what is inherited from the base classes, such as QObject's
  // objectName.
  for (int index = meta.propertyOffset(); index < meta.propertyCount(); ++index) {
    const QMetaProperty property = meta.property(index);
    properties << QString::fromLatin1(property.name());
    EXPECT_TRUE(property.isBindable()) << property.name();
    EXPECT_TRUE(property.isWritable()) << property.name();
    EXPECT_EQ(QString::fromLatin1(property.notifySignal().name()), properties.back() + "Changed");
  }
  // The order is compared too, so moving a declaration or inserting a property fails here even
  // when the names stay the same.
  EXPECT_EQ(properties, (QStringList{"exportMode", "startDateString", "endDateString", "endDateTs", "startDateTs",
                                     "withAudio", "inHighQuality", "isRequestPossible", "isEdgeSupportsDirectExport",
                                     "isExportModePossible", "exportMinDuration", "exportMaxDuration", "windowId",
                                     "channelName", "store", "audioBitrate", "mainBitrate", "subBitrate",
                                     "isCloudExport"}));
  QStringList invokable;
  for (int index = meta.methodOffset(); index < meta.methodCount(); ++index) {
    // Signals and slots are methods of the meta-object as well; this keeps just the invokable
    // ones.
    if (meta.method(index).methodType() == QMetaMethod::Method) {
      invokable << QString::fromLatin1(meta.method(index).name());
    }
  }
  EXPECT_EQ(invokable, (QStringList{"startCloudExport", "startDirectExport", "isBusyDownloading", "hasSpaceInStorage",
                                    "isFileNameEmpty", "suggestSaveFile", "requestSeek", "openExport",
                                    "closeExport"}));
  // These counts include inherited members, so equality means the implementation adds no signal,
  // slot, invokable or property of its own to what the interface declares.
  EXPECT_EQ(ExportStoreImpl::staticMetaObject.methodCount(), meta.methodCount());
  EXPECT_EQ(ExportStoreImpl::staticMetaObject.propertyCount(), meta.propertyCount());
}

// 900 s is 15 minutes and 86400 s is 24 hours. The last step shows that a cloud archive goes
// through the cloud even when the edge supports direct export, and the limit follows at once.
TEST_F(ExportStoreImplTest, TheLongestIntervalIsADayDirectlyAndAQuarterHourThroughTheCloud) {
  EXPECT_TRUE(store.isCloudExport());
  EXPECT_EQ(store.exportMaxDuration(), 900);
  store.setIsEdgeSupportsDirectExport(true);
  EXPECT_FALSE(store.isCloudExport());
  EXPECT_EQ(store.exportMaxDuration(), 86400);
  store.setCloudArchive(true);
  EXPECT_TRUE(store.isCloudExport());
  EXPECT_EQ(store.exportMaxDuration(), 900);
}

TEST_F(ExportStoreImplTest, RecordedVideoInsideTheIntervalDecidesWhetherAnExportCanBeAskedFor) {
  struct Case {
    const char* name;
    qint64 start;
    qint64 end;
    bool possible;
  };
  store.setStore(archive.get());
  record();
  // What counts is the recorded part of the selection, not its length. 117 to 130 holds [117,
  // 120), exactly 3 s, while 118 to 130 holds 2 s. 121 to 149 lies in the gap between the
  // recordings. 0 to 100 would hold 50 recorded seconds, but a start of 0 means no start has been
  // chosen.
  for (const Case& entry : {Case{"20 + 50 s", 100, 200, true}, Case{"exactly 3 s", 117, 130, true},
                            Case{"2 s only", 118, 130, false}, Case{"nothing recorded", 121, 149, false},
                            Case{"start after end", 200, 100, false}, Case{"no start", 0, 100, false}}) {
    SCOPED_TRACE(entry.name);
    select(entry.start, entry.end);
    EXPECT_EQ(store.isRequestPossible(), entry.possible);
  }
  select(100, 200);
  const ExportStoreImpl::IntervalSet set = store.getVideoRanges();
  const std::vector<Interval> ranges(set.begin(), set.end());
  // The recordings are cut to the selection and the gap keeps them apart: 20 s and 50 s, not one
  // stretch of 100 s.
  EXPECT_EQ(ranges, (std::vector<Interval>{Interval(100, 120), Interval(150, 200)}));
}

TEST_F(ExportStoreImplTest, OfflineStretchesAndFilteredKindsCountNothing) {
  store.setStore(archive.get());
  // The offline stretch covers the whole selection, so the refusal comes from its kind and not
  // from a lack of intervals.
  archive->timeline().add(Interval(0, 400), Timeline::kOffline);
  select(100, 200);
  Q_EMIT archive->timelineUpdated(Interval(0, 400));
  EXPECT_FALSE(store.isRequestPossible());
  EXPECT_TRUE(store.getVideoRanges().empty());
}

TEST_F(ExportStoreImplTest, ExportModeIsPossibleInsideAnActivityOfAtLeastTheShortestExport) {
  store.setStore(archive.get());
  record();
  archive->timeline().add(Interval(400, 402), Timeline::kPermanentRecord);
  Q_EMIT archive->timelineUpdated(Interval(0, 500));
  // Recordings include their start and exclude their end: 150 is inside, 119.9 is still inside,
  // 130 falls in the gap. 401 is inside a recording, but that one lasts 2 s, below the minimum of
  // 3.
  for (const auto& [position, possible] : std::vector<std::pair<double, bool>>{
           {60.5, true}, {119.9, true}, {130, false}, {401, false}, {150, true}}) {
    SCOPED_TRACE(position);
    archive->setPositionTimestamp(position);
    EXPECT_EQ(store.isExportModePossible(), possible);
  }
}

// The fixture's archive exists but is never handed over with setStore. Both start calls must then
// return without a request, and the suggested file has no name.
TEST_F(ExportStoreImplTest, WithoutAnArchiveStoreNothingIsPossibleAndTheChannelCountsAsBusy) {
  select(100, 200);
  EXPECT_FALSE(store.isRequestPossible());
  EXPECT_TRUE(store.isBusyDownloading());
  store.startDirectExport(QUrl::fromLocalFile("/tmp/a.mp4"));
  store.startCloudExport();
  EXPECT_TRUE(directExport.started.empty());
  EXPECT_TRUE(store.suggestSaveFile().fileName().isEmpty());
}

TEST_F(ExportStoreImplTest, AClosedArchiveStoreIsForgotten) {
  store.setStore(archive.get());
  // Destroying the archive must clear the store's pointer to it, after which the store answers as
  // if none had been set.
  archive.reset();
  EXPECT_EQ(store.store(), nullptr);
  EXPECT_TRUE(store.isBusyDownloading());
}

TEST_F(ExportStoreImplTest, TheEndsReadAsDayMonthAndTimeInTheLocaleOfTheArchive) {
  store.setStore(archive.get());
  select(1709820309, 1709821200);  // 2024-03-07 14:05:09 and 14:20:00 UTC
  EXPECT_EQ(store.startDateString(), "7 March, 14:05:09");
  EXPECT_EQ(store.endDateString(), "7 March, 14:20:00");
  // The interval is not selected again: the text follows the archive's clock setting when it is
  // read.
  archive->setUseAmPm(true);
  EXPECT_EQ(store.startDateString(), "7 March, 02:05:09 PM");
}

TEST_F(ExportStoreImplTest, ClosingRestoresTheSideBarAsItWasAndClearsTheInterval) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden);
    sideBar.clear();
    store.openExport(hidden);
    select(100, 200);
    store.closeExport();
    ASSERT_EQ(sideBar.size(), 1);
    // The signal carries whether to show the bar, the opposite of the hidden flag given to
    // openExport.
    EXPECT_EQ(sideBar.front().front().toBool(), !hidden);
    EXPECT_EQ(store.startDateTs(), 0);
    EXPECT_EQ(store.endDateTs(), 0);
  }
  // Closing when no export is open emits nothing, so the count stays at the one signal from the
  // loop's last round.
  store.closeExport();
  EXPECT_EQ(sideBar.size(), 1);
}

TEST_F(ExportStoreImplTest, PreferencesStartFromWhatThePlayerShows) {
  store.setStore(archive.get());
  archive->setMuteAudio(false);
  archive->setHasAccessToSound(true);
  archive->setQuality(QStringLiteral("HQ"));
  store.openExport(false);
  EXPECT_TRUE(store.withAudio());
  EXPECT_TRUE(store.inHighQuality());
  // The preferences keep following the player while export mode is open: lower quality and lost
  // sound access show without opening it again.
  archive->setQuality(QStringLiteral("LQ"));
  archive->setHasAccessToSound(false);
  EXPECT_FALSE(store.inHighQuality());
  EXPECT_FALSE(store.withAudio());
}

TEST_F(ExportStoreImplTest, SeeksAtOnceThenOnceMoreToTheLastEndWhenTheThrottleEnds) {
  store.setStore(archive.get());
  select(100, 200);
  // True seeks to the start of the interval and false to its end. The first call seeks to 100 at
  // once; the later ones fall within the throttle, where the newest replaces the one before. So
  // the end at 200 is never sought, and one further seek goes to the moved start, 110.
  store.requestSeek(true);
  store.requestSeek(false);
  store.requestSeek(true);
  EXPECT_EQ(archive->seeks, (std::vector<double>{100}));
  store.setStartDateTs(110);
  store.requestSeek(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return archive->seeks.size() == 2; }, 5000));
  EXPECT_EQ(archive->seeks.back(), 110);
}

TEST_F(ExportStoreImplTest, TheSuggestedNameHasNoSeparatorsAndLiesInTheLastExportFolder) {
  store.setStore(archive.get());
  store.setChannelName(QStringLiteral("Garage 1/2"));
  select(1709820309, 1709821200);
  directExport.lastExportFolder = QStringLiteral("/exports");
  const QUrl url = store.suggestSaveFile();
  EXPECT_EQ(QFileInfo(url.toLocalFile()).absolutePath(), "/exports");
  const QString name = url.fileName();
  // A slash in the channel name would be read as a folder and a colon is not allowed in Windows
  // file names, so both become underscores: "Garage 1/2" gives "Garage 1_2" and 14:05 gives 14_05.
  EXPECT_TRUE(name.startsWith("Garage 1_2 07_03_2024 14_05")) << name.toStdString();
  EXPECT_TRUE(name.endsWith(".mp4")) << name.toStdString();
  EXPECT_FALSE(name.contains(':')) << name.toStdString();
  EXPECT_TRUE(name.contains(" - 07_03_2024 14_20")) << name.toStdString();
}

// The account of a person whose home is `home`, while it lives: no folder of theirs named elsewhere.
class Account {
public:
  // Qt on Linux looks for the user's folders in user-dirs.dirs under XDG_CONFIG_HOME, or under
  // .config in HOME when that is unset. With both redirected, an entry in the real account cannot
  // name another videos folder. The change is process-wide while the object lives.
  explicit Account(const QString& home) {
    for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
      _saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    qputenv("HOME", home.toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
  }
  ~Account() {
    for (const auto& [name, value] : _saved) {
      // An empty optional stands for a variable that was not set, which differs from one set to an
      // empty text, so it is removed again rather than restored as empty.
      value ? qputenv(name, *value) : qunsetenv(name);
    }
  }

private:
  std::vector<std::pair<const char*, std::optional<QByteArray>>> _saved;
};

// An account without a videos folder (a minimal install) gets one for the suggestion, and the export
// is written there; where none can be made (a file of that name), the home folder is offered. The
// space check then reads the suggested folder's own volume.
TEST_F(ExportStoreImplTest, AMissingVideosFolderIsMadeElseHomeIsOfferedAndTheFileIsWrittenThere) {
  store.setStore(archive.get());
  store.setChannelName(QStringLiteral("Garage"));
  record();
  for (const bool blocked : {false, true}) {
    // Each export ends export mode, which clears the interval.
    select(100, 200);
    QTemporaryDir home;
    // Declared after the temporary folder, so the environment is restored before that folder is
    // deleted.
    const Account account(home.path());
    if (blocked) {
      // A plain file named Videos occupies the path, so no folder can be created there. It stays
      // on disk after the QFile closes at the end of this block.
      QFile blocker(QDir(home.path()).filePath(QStringLiteral("Videos")));
      ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const QString expectedFolder = blocked ? home.path() : QDir(home.path()).filePath(QStringLiteral("Videos"));
    const QUrl suggested = store.suggestSaveFile();
    EXPECT_EQ(QFileInfo(suggested.toLocalFile()).absolutePath(), QDir(expectedFolder).absolutePath()) << blocked;

    store.setInHighQuality(true);
    store.setMainBitrate(4'000'000'000U);  // 500,000 MB/s: far beyond any test volume
    // Over 70 recorded seconds this rate needs about 35 million MB. The refusal also shows that
    // the folder's volume could be read, since an unreadable one would be accepted.
    EXPECT_FALSE(store.hasSpaceInStorage(suggested)) << blocked;

    store.openExport(false);
    store.startDirectExport(suggested);
    ASSERT_EQ(directExport.started.size(), 1u) << blocked;
    // The path is copied out before the list is cleared; the list is emptied so that the next
    // round again finds exactly one request.
    const QString written = directExport.started.front().filePath;
    directExport.started.clear();
    EXPECT_EQ(written, suggested.toLocalFile()) << blocked;
    // The test runs the saver itself on the path the store passed on, to show that a file can
    // really be created and filled there.
    std::unique_ptr<DirectExportArchiveSaver> saver = DirectExportArchiveSaver::create(written, true);
    ASSERT_TRUE(saver) << blocked;
    saver->processChunk("the device's bytes");
    EXPECT_TRUE(saver->done(true)) << blocked;
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << blocked;
    EXPECT_EQ(file.readAll(), "the device's bytes") << blocked;
  }
}

TEST_F(ExportStoreImplTest, ABlankNameIsEmpty) {
  EXPECT_TRUE(store.isFileNameEmpty(QUrl::fromLocalFile("/videos/  .mp4")));
  // The percent-encoded spaces must be decoded before the name is judged, otherwise "%20%20" would
  // count as a name.
  EXPECT_TRUE(store.isFileNameEmpty(QUrl("file:///videos/%20%20.mp4")));
  EXPECT_FALSE(store.isFileNameEmpty(QUrl::fromLocalFile("/videos/Garage 2.mp4")));
}

TEST_F(ExportStoreImplTest, SpaceIsTheBitratesOverTheRecordedSecondsAgainstTheVolume) {
  store.setStore(archive.get());
  record();
  select(100, 200);  // 70 recorded seconds
  QTemporaryDir folder;
  const QUrl file = QUrl::fromLocalFile(folder.filePath("a.mp4"));
  store.setInHighQuality(true);
  store.setMainBitrate(1000);  // 0.125 MB/s: about 9 MB
  EXPECT_TRUE(store.hasSpaceInStorage(file));
  store.setMainBitrate(4'000'000'000U);  // 500,000 MB/s: far beyond any test volume
  EXPECT_FALSE(store.hasSpaceInStorage(file));
  // The main bitrate is still the huge one, so this passes only if low quality is reckoned with
  // the sub bitrate.
  store.setInHighQuality(false);
  store.setSubBitrate(1000);
  EXPECT_TRUE(store.hasSpaceInStorage(file));
  // A folder whose volume cannot be read is not a reason to refuse.
  store.setInHighQuality(true);
  // High quality brings back the huge main bitrate, so a positive answer can come only from the
  // volume being unreadable.
  EXPECT_TRUE(store.hasSpaceInStorage(QUrl::fromLocalFile("/no/such/folder/a.mp4")));
}

TEST_F(ExportStoreImplTest, ADirectExportAsksTheServiceForTheRecordedRangesIntoTheChosenFile) {
  store.setStore(archive.get());
  store.setWindowId(QStringLiteral("window-1"));
  record();
  select(100, 200);
  archive->setQuality(QStringLiteral("HQ"));
  store.openExport(false);
  store.startDirectExport(QUrl::fromLocalFile("/videos/cam.mp4"));
  ASSERT_EQ(directExport.started.size(), 1u);
  Request expected;
  expected.requestId = "request-1";
  expected.windowId = "window-1";
  expected.channelGuid = "3";
  expected.edgeId = "edge-1";
  expected.spaceId = "space-1";
  expected.inHighQuality = true;
  expected.filePath = "/videos/cam.mp4";
  expected.ranges = {{std::chrono::seconds(100), std::chrono::seconds(120)},
                     {std::chrono::seconds(150), std::chrono::seconds(200)}};
  expected.status = DirectExportArchiveService::kDownloading;
  // The whole request is compared. The ranges are the two recordings cut to [100, 200) and the
  // quality is the one taken from the player, HQ.
  EXPECT_EQ(directExport.started.front(), expected);
  EXPECT_FALSE(store.exportMode());

  directExport.busy = true;
  EXPECT_TRUE(store.isBusyDownloading());
  // The service is asked about the full source, with space and edge, not just the channel.
  EXPECT_EQ(directExport.busyAsked, kExportSource);
}

// The file the user confirmed in the dialog is the one written, characters the suggested name avoids included.
TEST_F(ExportStoreImplTest, ADirectExportWritesTheChosenFileAsItIsNamed) {
  store.setStore(archive.get());
  record();
  select(100, 200);
  store.openExport(false);
  store.startDirectExport(QUrl::fromLocalFile("/videos/a:b.mp4"));
  ASSERT_EQ(directExport.started.size(), 1u);
  EXPECT_EQ(directExport.started.front().filePath, "/videos/a:b.mp4");
}

TEST_F(ExportStoreImplTest, TheFactoryIdentifiersAreBracelessUuids) {
  const QString id = ExportStoreImpl::createUUID();
  // Anchored at both ends, so braces or anything else around the 36 characters would fail.
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$").match(id).hasMatch())
      << id.toStdString();
  EXPECT_NE(id, ExportStoreImpl::createUUID());
}

TEST_F(ExportStoreImplTest, TheCloudReadsTheRequestAsTheCloudArchiveSubStreamWithSecondsOnly) {
  ScriptedCloud fake({"--answer", "VideoEdgeArchiveService=success { export_id: \"e\" }"});
  store.setStore(archive.get());
  store.setWindowId(QStringLiteral("window-1"));
  store.setCloudArchive(true);
  archive->setQuality(QStringLiteral("LQ"));
  cloudExport(fake);

  ASSERT_EQ(fake.events("call", kExportMethod).size(), 1u);
  // The whole text is compared, so a nanos value in a range or an unexpected field would fail too.
  // LQ gives ST_SUB, and setCloudArchive decides the video source type.
  EXPECT_EQ(test::decoded(fake.events("call", kExportMethod).front(), kExportRequestType, kExportRequestFile),
            "video_edge_id: \"edge-1\"\n"
            "channel_id: \"3\"\n"
            "export_ranges {\n  min_value {\n    seconds: 100\n  }\n  max_value {\n    seconds: 120\n  }\n}\n"
            "export_ranges {\n  min_value {\n    seconds: 150\n  }\n  max_value {\n    seconds: 200\n  }\n}\n"
            "stream_type: ST_SUB\n"
            "video_source_type: VIDEO_SOURCE_TYPE_CLOUD_ARCHIVE\n"
            "space_locator {\n  space_id: \"space-1\"\n}\n");
  ASSERT_EQ(showSnackbar.size(), 1);
  EXPECT_EQ(showSnackbar.front(),
            (QVariantList{"preparing_download_title", "preparing_download_descr", true, "window-1"}));
  EXPECT_FALSE(store.exportMode());
}

// One cloud export at a time: a second one asked for while the first runs is refused, the first still shows
// its answer and ends export mode, and the next one afterwards runs.
TEST_F(ExportStoreImplTest, ASecondCloudExportWhileTheFirstRunsIsRefused) {
  ScriptedCloud fake({"--answer", "VideoEdgeArchiveService=success { export_id: \"e\" }"});
  test::QtMessageCapture messages;
  store.setStore(archive.get());
  store.setWindowId(QStringLiteral("window-1"));
  exportArchive.setChannel(fake.channel());
  record();
  store.openExport(false);
  select(100, 200);
  store.startCloudExport();
  // Called with no turn of the event loop in between, so the first export cannot have been
  // answered yet.
  store.startCloudExport();
  waitForAnswer();
  EXPECT_EQ(showSnackbar.size(), 1);
  EXPECT_FALSE(store.exportMode());
  EXPECT_EQ(fake.events("call", kExportMethod).size(), 1u);
  EXPECT_TRUE(std::ranges::any_of(messages.messages(), [](const test::QtMessageCapture::Message& message) {
    return message.type == QtWarningMsg && message.text == "A cloud export is already running";
  }));

  // The finished export ended export mode, which clears the interval, so both have to be set up
  // again.
  store.openExport(false);
  select(100, 200);
  store.startCloudExport();
  // waitForAnswer would return at once here because the first answer is still in the spy, so the
  // wait is for the second entry.
  ASSERT_TRUE(QTest::qWaitFor([&] { return showSnackbar.size() == 2; }, 20000));
  EXPECT_EQ(fake.events("call", kExportMethod).size(), 2u);
  EXPECT_FALSE(store.exportMode());
}

TEST_F(ExportStoreImplTest, ARefusalIsShownByItsCaseAndEndsExportMode) {
  ScriptedCloud fake({"--answer", "VideoEdgeArchiveService=failure { video_edge_is_offline {} }"});
  store.setStore(archive.get());
  store.setWindowId(QStringLiteral("window-1"));
  cloudExport(fake);
  ASSERT_EQ(buildSnackbar.size(), 1);
  EXPECT_EQ(buildSnackbar.front(), (QVariantList{"kVideoEdgeIsOffline", false, "window-1"}));
  EXPECT_FALSE(store.exportMode());
  const std::string text =
      test::decoded(fake.events("call", kExportMethod).front(), kExportRequestType, kExportRequestFile);
  // Without setCloudArchive the same call names the video edge as its source.
  EXPECT_NE(text.find("video_source_type: VIDEO_SOURCE_TYPE_VIDEO_EDGE\n"), std::string::npos) << text;
}

TEST_F(ExportStoreImplTest, TheExportsLimitOpensItsDialogWithTheWaitAndKeepsExportMode) {
  struct Case {
    int seconds;
    QString message;
  };
  CountingTranslator translator;
  QCoreApplication::installTranslator(&translator);
  // The wait is rounded up. 3540 s is exactly 59 minutes; 3541 s rounds up to 60 and is told as 1
  // hour; 7201 s is one second past 2 hours and becomes 3.
  for (const Case& entry : {Case{3540, "exports_limit_exceeded_descr_min (59) 59"},
                            Case{3541, "exports_limit_exceeded_descr_hours (1) 1"},
                            Case{7201, "exports_limit_exceeded_descr_hours (3) 3"}}) {
    SCOPED_TRACE(entry.seconds);
    // Without this, waitForAnswer would be satisfied by the previous round's dialog.
    dialogs.clear();
    ScriptedCloud fake({"--answer", QStringLiteral("VideoEdgeArchiveService=failure { exports_limit_exceeded { "
                                                   "timeout { seconds: %1 } } }")
                                        .arg(entry.seconds)});
    store.setStore(archive.get());
    cloudExport(fake);
    ASSERT_EQ(dialogs.size(), 1);
    // The title is translated without a count, hence -1 and its untouched {0}; in the message the
    // store has put the number in.
    EXPECT_EQ(dialogs.front(), (QVariantList{"exports_limit_exceeded (-1) {0}", entry.message}));
    EXPECT_TRUE(store.exportMode());
  }
  QCoreApplication::removeTranslator(&translator);
}

TEST_F(ExportStoreImplTest, AFailedCallIsLoggedAndShownAndLeavesExportModeOpen) {
  ScriptedCloud fake({"--answer", "VideoEdgeArchiveService=status:UNAVAILABLE"});
  test::QtMessageCapture messages;
  store.setStore(archive.get());
  store.setWindowId(QStringLiteral("window-1"));
  cloudExport(fake);
  ASSERT_EQ(buildSnackbar.size(), 1);
  // The call ended with a status and no response, so there is no refusal case to name and the
  // snackbar gets ERROR_NOT_SET.
  EXPECT_EQ(buildSnackbar.front(), (QVariantList{"ERROR_NOT_SET", false, "window-1"}));
  EXPECT_TRUE(store.exportMode());
  EXPECT_TRUE(std::ranges::any_of(messages.messages(), [](const test::QtMessageCapture::Message& message) {
    // Only the start of the text is matched, because the rest depends on the error of the call.
    return message.type == QtCriticalMsg && message.category == "export_store" &&
           message.text.startsWith("Cloud export failed:");
  }));
}

}  // namespace
}  // namespace desktop::videowall
