/*
 * Drives a real PlayerStore through its side panels and one-off actions: PTZ, automation, access
 * request, microphone, figures, screenshots, export and power saving. The fixture registers
 * factories that record the panel stores they make, then start() builds the player and initialises
 * it on a list of sources. Tests push changes in through the fake repository, the fake live store
 * or the player's setters, and read the result from the player, from signal spies and from the
 * recorders. Panel stores go by deferred delete, so a test flushes those events before it checks
 * that a store is gone.
 */
#include "../fake_player_sources_repository.h"
#include "player_store_fixture.h"
#include "videowall/services/power_management_service/power_management_service_impl.h"
#include "videowall/services/screenshot_service/screenshot_service_impl.h"
#include "videowall/services/system_permissions_service/i_system_permissions_service.h"
#include "videowall/stores/gui_application.h"
#include "videowall/stores/player/figures_store.h"
#include "videowall/stores/player/ptz_store.h"
#include "videowall/stores/player/request_access_in_space_store.h"
#include "videowall/support/environment_value.h"
#include "videowall/support/qt_message_capture.h"

#include <orvo/video/v1/metadata/metadata.pb.h>

#include <google/protobuf/text_format.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QVideoSink>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

namespace desktop::videowall {
namespace {

using test::EnvironmentValue;
using test::FakeLiveStore;
using test::FakePlayerSourcesRepository;
using test::RecordingExportStore;
using test::makeSource;

// start() initialises the player with kSpace, kEdge and kChannel, which makes that pair the cell's
// primary camera. The two nvr values serve as a second source in the same list.
const QString kSpace = QStringLiteral("space-1");
const QString kEdge = QStringLiteral("edge-1");
const QString kChannel = QStringLiteral("channel-1");
const QString kNvr = QStringLiteral("nvr-1");
const QString kNvrChannel = QStringLiteral("nvr-channel-1");

// Splits a permission request from its answer, so a test decides when the user replies, even after
// the player has been destroyed.
class FakePermissions : public ISystemPermissionsService {
public:
  FakePermissions() : ISystemPermissionsService(nullptr) {}
  // Calls nothing back here. The callback waits in pending until a test runs it, and a second
  // request replaces the first.
  void requestMicrophonePermission(const std::function<void()>& onGranted) override { pending = onGranted; }
  bool hasMicrophonePermission() override { return granted; }

  // Independent of pending: running the callback does not set this flag, so a test that wants
  // later checks to succeed has to set it itself.
  bool granted = false;
  std::function<void()> pending;
};

// Keeps what the player asks of its PTZ store.
class RecordingPtzStore : public PtzStore {
public:
  using PtzStore::PtzStore;

  // The overrides that tests don't look at return empty values or do nothing; init() is the one
  // that records.
  QString getFilter() const override { return {}; }
  void setFilter(QString) override {}
  QAbstractListModel* getPresets() override { return nullptr; }
  // Writes its arguments as one line of text, so a test compares a whole binding in a single
  // expectation. bitset::to_string puts the highest bit first and keeps leading zeros: 0b000110
  // becomes "000110".
  void init(const std::string& spaceLocator, const std::string& videoEdgeId, const std::string& channelId,
            const QString& windowId, std::bitset<6> capabilities, int presetsLimit) override {
    // The call with five strings fills %1 to %5 together, which leaves %6 for the preset limit in
    // the second call.
    inits << QStringLiteral("%1 %2 %3 %4 %5 %6")
                 .arg(QString::fromStdString(spaceLocator), QString::fromStdString(videoEdgeId),
                      QString::fromStdString(channelId), windowId,
                      QString::fromStdString(capabilities.to_string()))
                 .arg(presetsLimit);
  }
  void pantilt(int, int) override {}
  void focus(int) override {}
  void zoom(int) override {}
  void stop() override {}
  void triggerAutoFocus() override {}
  void removePreset(QString, QString) override {}
  void addPreset(QString) override {}
  void goToPreset(QString, QString) override {}
  void savePreset(QString, QString) override {}
  void goHome() override {}
  void saveHome() override {}
  bool hideOnboarding() override { return true; }
  QString createPresetName() const override { return {}; }

  // One entry per init() call, oldest first. A store that is bound again to another source
  // therefore has more than one.
  QStringList inits;
};

// Keeps what the player asks of its access-request popup.
class RecordingAccessRequestStore : public RequestAccessInSpaceStore {
public:
  using RequestAccessInSpaceStore::RequestAccessInSpaceStore;

  QAbstractItemModel* getChannels() override { return nullptr; }
  // The recorded order is window, space, edge, channel, which differs from the PTZ recorder, where
  // the window comes fourth.
  void init(const QString& windowId, const std::string& spaceId, const QString& edgeId,
            const QString& channelGuid) override {
    inits << QStringList{windowId, QString::fromStdString(spaceId), edgeId, channelGuid}.join(' ');
  }
  int getSelectedCamerasAmount() const override { return 0; }
  bool compareSelectedCameras() const override { return false; }
  QVariantList getFullySelectedSections() const override { return {}; }
  void selectCamera(int) override {}
  void saveSelectedCameras() override {}
  void discardRecentlySelectedCameras() override {}
  void sectionCamerasSelection(const QString&, bool) override {}
  QObject* subscribeToPreview(QString, QString) const override { return nullptr; }
  // Emits the closing signal at once, as if the request had already finished. The player reacts
  // while this function is still on the stack, so the store must not be deleted directly from that
  // reaction.
  void sendRequest() override { Q_EMIT closeAccessRequestPopup(); }

  QStringList inits;
};

// Holds the services a player borrows and the recorders of the panels it opens. The player is
// declared after the program, permissions and screenshot service, so it is destroyed before them.
class PlayerStorePanelsTest : public ::testing::Test {
protected:
  // The factories are registered before a player exists, so whatever panel store it asks the
  // context for is a recording one.
  PlayerStorePanelsTest() {
    program.context->registerFactory<PtzStore>([this](AbstractStore* parent) -> PtzStore* {
      auto* store = new RecordingPtzStore(parent);
      // The new store is noted here and also handed to the player, so the size of the list tells
      // how many stores were made, closed ones included.
      ptzStores.push_back(store);
      return store;
    });
    program.context->registerFactory<RequestAccessInSpaceStore>(
        [this](AbstractStore* parent) -> RequestAccessInSpaceStore* {
          auto* store = new RecordingAccessRequestStore(parent);
          accessStores.push_back(store);
          return store;
        });
  }

  // Builds the player and leaves it initialised but not playing; tests that need a stream call
  // openLive() themselves. A test that passes a power service has to keep it alive as long as the
  // player.
  void start(QList<PlayerSourceData> sources, PowerManagementService* power = nullptr) {
    repository->sources = std::move(sources);
    // The argument after the settings is the permissions fake; the one after it stays null, so
    // these players have no simultaneous playback service.
    player = std::make_unique<PlayerStore>(program.previews, nullptr, program.settings, &permissions, nullptr, nullptr,
                                           &screenshots, power, std::chrono::milliseconds(30000), &program.root);
    // The live store is made while the player is constructed, so the newest one in the list
    // belongs to this player. That also holds when a test calls start() more than once.
    live = program.liveStores.back();
    // Set ahead of init() so that panels opened later are bound to this window; "window-1" shows
    // up in their recorded init lines.
    player->setWindowId(QStringLiteral("window-1"));
    player->init(kSpace.toStdString(), kEdge, kChannel, repository, std::nullopt);
  }

  // A camera with PTZ right, sound and a speaker. Tests copy it and switch off the one ability
  // they are about.
  static PlayerSourceData ptzCamera() {
    PlayerSourceData source = makeSource(1, kEdge, kChannel);
    source.hasAccessToPtz = true;
    // Bits above the sixth are not the PTZ store's.
    source.ptzFlags = 0b1100110;
    // Becomes the last field of the recorded PTZ init line.
    source.ptzMaxPresets = 8;
    // Sound and speaker are separate abilities: the microphone test clears hasSpeaker alone to get
    // a camera that cannot be spoken to.
    source.hasAudio = true;
    source.hasSpeaker = true;
    return source;
  }

  // Selects the listed source of that video edge.
  void selectEdge(const QString& edge) {
    // A copy of the list, so selecting inside the loop cannot disturb the iteration. Positions in
    // it are the indexes that selectSource() takes.
    const QVariantList sources = player->availableSources();
    for (int index = 0; index < sources.size(); ++index) {
      if (sources[index].toMap().value("edgeID").toString() == edge) {
        player->selectSource(index);
      }
    }
    // An edge that is not listed selects nothing and is caught here. A failed ASSERT leaves this
    // helper only; the calling test carries on.
    ASSERT_EQ(player->edgeID(), edge);
  }

  // deleteLater() merely posts an event, and no event loop runs between the lines of a test.
  // Passing a null receiver delivers the pending deletions of all objects in this thread.
  static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  test::PlayerStoreProgram program;
  FakePermissions permissions;
  // Removed with its contents at the end of a test. It is declared before the screenshot service
  // because that service is constructed with its path.
  QTemporaryDir pictures;
  ScreenshotServiceImpl screenshots{program.settings, pictures.path(), nullptr};
  std::shared_ptr<FakePlayerSourcesRepository> repository = std::make_shared<FakePlayerSourcesRepository>();
  std::unique_ptr<PlayerStore> player;
  // Not owned, and dangling once the player is reset; the tests don't touch it after that.
  FakeLiveStore* live = nullptr;
  // Raw pointers that are never removed, so entries of closed panels dangle after the deferred
  // deletes. Tests take a QPointer beforehand when they need to see a store go.
  std::vector<RecordingPtzStore*> ptzStores;
  std::vector<RecordingAccessRequestStore*> accessStores;
};

// Follows one PTZ panel through opening, a change of source, the loss of the right, and two
// refused openings.
TEST_F(PlayerStorePanelsTest, PtzModeMakesAStoreOnlyWithAccessOnAnOnlineChannel) {
  PlayerSourceData camera = ptzCamera();
  PlayerSourceData recorder = makeSource(2, kNvr, kNvrChannel);
  recorder.hasAccessToPtz = true;
  // With a preset limit of 0 and different flags, the recorder's binding cannot be mistaken for
  // the camera's.
  recorder.ptzFlags = 0b000110;
  recorder.ptzMaxPresets = 0;
  start({camera, recorder});
  // An online recorder is preferred when nothing has been saved, so the camera has to be selected
  // explicitly.
  selectEdge(kEdge);
  QSignalSpy changed(player.get(), &IPlayerStore::ptzStoreChanged);

  player->setPtzMode(true);
  ASSERT_EQ(ptzStores.size(), 1u);
  EXPECT_EQ(player->ptzStore(), ptzStores[0]);
  // The flags 0b1100110 have seven bits; the bitset keeps the lower six, which gives "100110". The
  // 8 is the camera's preset limit.
  EXPECT_EQ(ptzStores[0]->inits, QStringList{"space-1 edge-1 channel-1 window-1 100110 8"});
  EXPECT_EQ(changed.count(), 1);

  // Another source: the same store, bound anew.
  selectEdge(kNvr);
  // PTZ mode survives the change of source, so the player calls init() again on the store it has
  // instead of asking the factory for another.
  EXPECT_EQ(player->ptzStore(), ptzStores[0]);
  EXPECT_EQ(ptzStores[0]->inits.last(), "space-1 nvr-1 nvr-channel-1 window-1 000110 0");
  // Back to the camera, because it is the camera's right that is taken away next.
  selectEdge(kEdge);

  // Losing the right closes the panel.
  QPointer<PtzStore> first = ptzStores[0];
  // The variable is a copy. Nothing reaches the player until the repository's list is replaced and
  // updated() is emitted.
  camera.hasAccessToPtz = false;
  repository->sources = {camera, recorder};
  Q_EMIT repository->updated();
  EXPECT_FALSE(player->ptzMode());
  EXPECT_EQ(player->ptzStore(), nullptr);
  // The player has already let go of the store; the object itself disappears when its deferred
  // delete is delivered.
  runDeferredDeletes();
  EXPECT_TRUE(first.isNull());

  // Without the right, or with the channel offline, PTZ mode makes nothing.
  player->setPtzMode(true);
  EXPECT_EQ(ptzStores.size(), 1u);
  camera.hasAccessToPtz = true;
  camera.isChannelOnline = false;
  repository->sources = {camera, recorder};
  Q_EMIT repository->updated();
  // Switched off first, so that the next call is a change to true whatever the refused attempt
  // above left behind.
  player->setPtzMode(false);
  player->setPtzMode(true);
  EXPECT_EQ(ptzStores.size(), 1u);
  EXPECT_EQ(player->ptzStore(), nullptr);
}

// Two ways out of PTZ mode that don't involve the sources: shrinking the cell and leaving live.
TEST_F(PlayerStorePanelsTest, PtzModeEndsWithTheWindowedSizeAndAModeChange) {
  start({ptzCamera()});
  // The cell starts out windowed, so it must be enlarged first for the later step to windowed to
  // be a change.
  player->setVisibility(QStringLiteral("expanded"));
  player->setPtzMode(true);
  ASSERT_NE(player->ptzStore(), nullptr);
  player->setVisibility(QStringLiteral("windowed"));
  EXPECT_EQ(player->ptzStore(), nullptr);
  // Being windowed does not forbid the panel. It is the step down to windowed that closed it, and
  // it can be opened again at that size.
  player->setPtzMode(true);
  ASSERT_NE(player->ptzStore(), nullptr);
  player->setMode(QStringLiteral("archive"));
  EXPECT_EQ(player->ptzStore(), nullptr);
  // One store per opening: the closed one is not brought back for the second.
  EXPECT_EQ(ptzStores.size(), 2u);
}

// The panel can be ended from both sides, by the player changing mode and by the automation store
// reporting that it was disabled.
TEST_F(PlayerStorePanelsTest, AutomationModeOpensAndClosesThePanel) {
  start({ptzCamera()});
  // The player hands out the base type; the cast reaches the counters of the fake the program
  // registered.
  auto* automation = dynamic_cast<test::IdleAutomationControlStore*>(player->automationControlStore());
  ASSERT_NE(automation, nullptr);
  player->setAutomationControlMode(true);
  EXPECT_EQ(automation->opens, 1);
  player->setMode(QStringLiteral("archive"));
  EXPECT_FALSE(player->automationControlMode());
  EXPECT_EQ(automation->closes, 1);
  player->setAutomationControlMode(true);
  // Comes from the store, not from the player's setter. The player has to leave the mode and still
  // close the store, which makes the second close.
  Q_EMIT automation->isEnabledChanged(false);
  EXPECT_FALSE(player->automationControlMode());
  EXPECT_EQ(automation->opens, 2);
  EXPECT_EQ(automation->closes, 2);
}

// The access-request popup exists only while it is open, for the cell's primary camera, and only for
// a user who may ask for access; the request ending closes it.
TEST_F(PlayerStorePanelsTest, TheAccessRequestPopupLivesWhileOpenForThePrimaryCamera) {
  PlayerSourceData recorder = makeSource(2, kNvr, kNvrChannel);
  start({ptzCamera(), recorder});
  // Puts the recorder on screen, so that a popup bound to the shown source instead of the primary
  // camera would record nvr-1.
  selectEdge(kNvr);
  QSignalSpy changed(player.get(), &IPlayerStore::requestAccessInSpaceStoreChanged);

  // With the permission to ask switched off, opening is ignored before the factory is reached,
  // hence no store at all.
  player->setIsAccessRequestPossible(false);
  player->openAccessRequestPopup();
  EXPECT_TRUE(accessStores.empty());
  EXPECT_EQ(player->requestAccessInSpaceStore(), nullptr);

  player->setIsAccessRequestPossible(true);
  player->openAccessRequestPopup();
  ASSERT_EQ(accessStores.size(), 1u);
  EXPECT_EQ(player->requestAccessInSpaceStore(), accessStores[0]);
  EXPECT_EQ(changed.count(), 1);
  // The primary camera, whichever source the cell shows.
  EXPECT_EQ(accessStores[0]->inits, QStringList{"window-1 space-1 edge-1 channel-1"});

  QPointer<RequestAccessInSpaceStore> first = accessStores[0];
  player->closeAccessRequestPopup();
  EXPECT_EQ(player->requestAccessInSpaceStore(), nullptr);
  EXPECT_EQ(changed.count(), 2);
  runDeferredDeletes();
  EXPECT_TRUE(first.isNull());
  // Closing with no popup open must not signal again: the count stays at 2, one for the opening
  // and one for the closing.
  player->closeAccessRequestPopup();
  EXPECT_EQ(changed.count(), 2);

  // Sending the request closes the popup through the store's own signal.
  player->openAccessRequestPopup();
  ASSERT_EQ(accessStores.size(), 2u);
  QPointer<RequestAccessInSpaceStore> second = accessStores[1];
  // Called by name through the meta-object, which works from the base pointer and needs
  // sendRequest to be known to Qt's meta system.
  QMetaObject::invokeMethod(player->requestAccessInSpaceStore(), "sendRequest");
  EXPECT_EQ(player->requestAccessInSpaceStore(), nullptr);
  runDeferredDeletes();
  EXPECT_TRUE(second.isNull());

  // Opened again while open: the newer popup takes the place of the older one.
  player->openAccessRequestPopup();
  player->openAccessRequestPopup();
  // One store from the first opening, one from the second and two from the pair above make four.
  ASSERT_EQ(accessStores.size(), 4u);
  QPointer<RequestAccessInSpaceStore> older = accessStores[2];
  EXPECT_EQ(player->requestAccessInSpaceStore(), accessStores[3]);
  // Flushes the older popup's deletion; the expectations after it show that the newer one is
  // untouched by that.
  runDeferredDeletes();
  EXPECT_TRUE(older.isNull());
  EXPECT_EQ(player->requestAccessInSpaceStore(), accessStores[3]);
}

// A grid cell hidden behind an expanded one saves its mode and stops; shown again it plays once more.
// Without simultaneous playback a saved archive mode comes back as live.
TEST_F(PlayerStorePanelsTest, ARestoredPlayerModePlaysAgainAndASecondRestoreComplains) {
  start({ptzCamera()});
  player->openLive();
  ASSERT_EQ(live->plays.size(), 1u);
  test::QtMessageCapture messages;
  // Filters the captured messages anew at each call, so a later call also sees complaints that
  // came after the earlier one.
  const auto complaints = [&messages] {
    std::vector<test::QtMessageCapture::Message> found;
    std::ranges::copy_if(messages.messages(), std::back_inserter(found),
                         [](const auto& message) { return message.type == QtCriticalMsg; });
    return found;
  };

  player->savePlayerMode();
  player->stop();
  player->restorePlayerMode();
  EXPECT_EQ(player->mode(), "live");
  // One play from openLive() and one from the restore, which starts the stream by itself.
  EXPECT_EQ(live->plays.size(), 2u);
  EXPECT_TRUE(complaints().empty());

  // The saved mode is used once.
  player->restorePlayerMode();
  ASSERT_EQ(complaints().size(), 1u);
  EXPECT_EQ(complaints()[0], (test::QtMessageCapture::Message{QtCriticalMsg, "player_store",
                                                              "There is no saved player mode to restore"}));
  // The restore without a saved mode complains, yet it still starts live playback.
  EXPECT_EQ(live->plays.size(), 3u);

  // A precondition for the rest: a saved archive mode turns into live because this player has no
  // simultaneous playback.
  ASSERT_FALSE(player->isSimultaneousPlaybackSupported());
  player->setMode(QStringLiteral("archive"));
  player->savePlayerMode();
  player->stop();
  player->restorePlayerMode();
  EXPECT_EQ(player->mode(), "live");
  // openLive() and three restores make four plays; the time spent in archive mode added none.
  EXPECT_EQ(live->plays.size(), 4u);
}

// Walks the microphone through its conditions in order: a speaker on the camera, then the
// permission, then plain toggling.
TEST_F(PlayerStorePanelsTest, TheMicrophoneNeedsOneAndThePermission) {
  PlayerSourceData silent = ptzCamera();
  silent.hasSpeaker = false;
  start({silent});
  QSignalSpy asked(player.get(), &IPlayerStore::openRequestMicrophonePermissions);
  player->toggleMicro();
  EXPECT_TRUE(player->muteMicrophone());
  // Without a speaker the toggle stops before the permission question, so the user is not asked
  // for something of no use.
  EXPECT_EQ(asked.count(), 0);

  repository->sources = {ptzCamera()};
  Q_EMIT repository->updated();
  ASSERT_TRUE(player->hasMicrophone());
  // There is a speaker now but no permission, so the toggle asks for it and leaves the microphone
  // muted.
  player->toggleMicro();
  EXPECT_EQ(asked.count(), 1);
  EXPECT_TRUE(player->muteMicrophone());

  // The answer of the permission request turns the microphone on.
  player->requestMicroPermission();
  ASSERT_TRUE(permissions.pending);
  // The player unmutes on the answer itself: granted is still false at this point.
  permissions.pending();
  EXPECT_FALSE(player->muteMicrophone());

  // From here the permission check succeeds, so toggling switches directly and the asked count
  // stays at 1.
  permissions.granted = true;
  player->toggleMicro();
  EXPECT_TRUE(player->muteMicrophone());
  player->toggleMicro();
  EXPECT_FALSE(player->muteMicrophone());
  player->muteMicro();
  EXPECT_TRUE(player->muteMicrophone());
  EXPECT_EQ(asked.count(), 1);

  // An answer that comes after the player is gone finds nothing to change.
  player->requestMicroPermission();
  // The callback now outlives the player that handed it over. Running it must not reach into the
  // destroyed object.
  player.reset();
  permissions.pending();
}

// The figures store exists while the cell is enlarged. It is made on the way up from windowed and
// dropped on the way back.
TEST_F(PlayerStorePanelsTest, FiguresAreShownWhileTheCellIsLargerThanWindowed) {
  start({ptzCamera()});
  EXPECT_EQ(player->figuresStore(), nullptr);
  player->setVisibility(QStringLiteral("expanded"));
  FiguresStore* figures = player->figuresStore();
  ASSERT_NE(figures, nullptr);
  EXPECT_EQ(figures->parent(), player.get());

  // Parsed from text, which keeps the message readable: one object-detector item with an empty
  // rectangle is enough to be listed.
  orvo::video::v1::metadata::Figures message;
  ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(
      "type: OBJECT_DETECTOR duration { seconds: 5 } items { color: C_GREEN rect {} }", &message));
  Q_EMIT live->figuresData(message);
  EXPECT_EQ(figures->objectFigures().size(), 1);
  Q_EMIT live->clearFigures();
  EXPECT_TRUE(figures->objectFigures().isEmpty());

  QPointer<FiguresStore> watched = figures;
  player->setVisibility(QStringLiteral("windowed"));
  EXPECT_EQ(player->figuresStore(), nullptr);
  runDeferredDeletes();
  EXPECT_TRUE(watched.isNull());
}

// Goes through the two steps of a screenshot: prepareScreenshot() keeps the shown frame and
// proposes a file, saveScreenshot() writes that frame and uses it up.
TEST_F(PlayerStorePanelsTest, AScreenshotOfTheShownFrameIsSavedAsAPngOfItsSize) {
  QTemporaryDir media;
  // Raw video has no header, so the reader has to be told the size again. One 64x48 yuv420p
  // picture is 64 * 48 * 3 / 2 = 4608 bytes.
  test::runFfmpeg(media, {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-frames:v", "1", "-pix_fmt", "yuv420p",
                          "-f", "rawvideo", "frames.yuv"});
  const auto frames = test::readYuv420pFrames(media.filePath("frames.yuv"), 64, 48);
  ASSERT_EQ(frames.size(), 1u);
  start({ptzCamera()});
  test::QtMessageCapture messages;

  // Nothing shown yet: nothing to take.
  player->prepareScreenshot();
  ASSERT_EQ(messages.messages().size(), 1u);
  EXPECT_EQ(messages.messages().back().text, "Invalid frame for screenshot");
  EXPECT_FALSE(player->isScreenshotEnabled());

  // A sink is needed before the frame arrives, because the player drops frames it has nowhere to
  // show.
  QVideoSink sink;
  player->setVideoSink(&sink);
  player->openLive();
  live->deliver(frames[0]);
  EXPECT_TRUE(player->isScreenshotEnabled());
  QSignalSpy dialog(player.get(), &IPlayerStore::openScreenshotFileDialog);
  player->prepareScreenshot();
  ASSERT_EQ(dialog.count(), 1);
  // The first argument of the first recorded signal, which is the proposed file.
  const QUrl proposed = dialog.front().front().toUrl();
  EXPECT_TRUE(proposed.isLocalFile());
  EXPECT_TRUE(proposed.toLocalFile().startsWith(pictures.path())) << proposed.toString().toStdString();
  EXPECT_TRUE(proposed.toLocalFile().endsWith(".png"));

  // Deliberately outside the proposed folder: the picture must land where the answer of the dialog
  // says.
  const QString file = media.filePath("shot.png");
  player->saveScreenshot(QUrl::fromLocalFile(file));
  // Written on a worker thread: read it once ffprobe can.
  QString probed;
  // Polls with a separate program. A file that is missing or half written makes ffprobe fail or
  // print nothing, and the next round tries again until ten seconds are over.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        QProcess ffprobe;
        ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                  "stream=codec_name,width,height", "-of", "csv=p=0", file});
        ffprobe.waitForFinished(10000);
        probed = QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
        return ffprobe.exitCode() == 0 && !probed.isEmpty();
      },
      10000));
  EXPECT_EQ(probed, "png,64,48");

  // A file that cannot be written (a folder stands in its place) is told, once; a written one is not.
  QSignalSpy failed(player.get(), &IPlayerStore::screenshotFailed);
  ASSERT_TRUE(QDir(media.path()).mkdir("taken.png"));
  // Prepared again before each save, since the previous save consumed its frame.
  player->prepareScreenshot();
  player->saveScreenshot(QUrl::fromLocalFile(media.filePath("taken.png")));
  ASSERT_TRUE(failed.wait(10000));
  player->prepareScreenshot();
  player->saveScreenshot(QUrl::fromLocalFile(media.filePath("second.png")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(media.filePath("second.png")); }, 10000));
  // Lets the pool's workers finish and then delivers what they queued, so that a wrong second
  // failure would be counted below.
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
  EXPECT_EQ(failed.count(), 1);

  // The frame went with the save; a cancelled dialog or a bad answer drops the pending one.
  player->saveScreenshot(QUrl::fromLocalFile(media.filePath("again.png")));
  EXPECT_EQ(messages.messages().back().text, "Invalid frame for screenshot");
  player->prepareScreenshot();
  // An empty URL stands for a dialog without a usable answer. It writes nothing but still drops
  // the pending frame, so the next save has none.
  player->saveScreenshot(QUrl());
  player->saveScreenshot(QUrl::fromLocalFile(media.filePath("late.png")));
  EXPECT_EQ(messages.messages().back().text, "Invalid frame for screenshot");
  player->prepareScreenshot();
  player->discardScreenshot();
  player->saveScreenshot(QUrl::fromLocalFile(media.filePath("later.png")));
  // Proving that nothing is written needs some waiting: a wrong write on a worker thread gets 300
  // ms to show up.
  QTest::qWait(300);
  EXPECT_FALSE(QFile::exists(media.filePath("again.png")) || QFile::exists(media.filePath("late.png")) ||
               QFile::exists(media.filePath("later.png")));
}

TEST_F(PlayerStorePanelsTest, ExportModeFollowsTheExportStoreAndEndsWithTheExportAccess) {
  PlayerSourceData camera = ptzCamera();
  camera.hasAccessToExportArchive = true;
  start({camera});
  ASSERT_TRUE(player->hasAccessToExportArchive());
  auto* exports = dynamic_cast<RecordingExportStore*>(player->exportStore());
  ASSERT_NE(exports, nullptr);
  // Opened on the export store, not through the player, which has to follow the store's state.
  exports->openExport(false);
  EXPECT_TRUE(player->exportMode());
  player->setHasAccessToExportArchive(false);
  EXPECT_EQ(exports->calls.back(), "closeExport");
  EXPECT_FALSE(player->exportMode());
  // Without export mode, losing the access again closes nothing.
  player->setHasAccessToExportArchive(true);
  player->setHasAccessToExportArchive(false);
  // The second loss of access finds export mode already off, so the single call comes from the
  // first one.
  EXPECT_EQ(exports->calls.count("closeExport"), 1);
}

// While the cell exports, its power-managed edge stays awake; afterwards it may sleep again.
TEST_F(PlayerStorePanelsTest, ExportModeKeepsAPowerManagedEdgeAwake) {
  QTemporaryDir media;
  test::runFfmpeg(media, {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-frames:v", "1", "-pix_fmt", "yuv420p",
                          "-f", "rawvideo", "frames.yuv"});
  const auto frames = test::readYuv420pFrames(media.filePath("frames.yuv"), 64, 48);
  ASSERT_EQ(frames.size(), 1u);
  PlayerSourceData camera = ptzCamera();
  // Short enough for the test to wait out: the 1000 ms below cover it more than three times.
  camera.pauseInterval = std::chrono::milliseconds(300);
  repository->state = PlayerStateClass::kLoaded;
  QVideoSink sink;
  // Set before the service is constructed, and declared ahead of it so that it is still there when
  // the service goes.
  const EnvironmentValue powerSwitch("video_wall_power_management", "True");
  PowerManagementServiceImpl power(nullptr);
  start({camera}, &power);
  player->setVideoSink(&sink);
  player->openLive();
  // Export begins before the first frame, because that frame is what would start the sleep
  // countdown.
  player->exportStore()->openExport(false);
  live->deliver(frames[0]);
  QTest::qWait(1000);
  EXPECT_FALSE(player->isEdgeSleeping());

  player->exportStore()->closeExport();
  // After the export has closed, a fresh frame gives the countdown a new start, and this time it
  // runs out.
  live->deliver(frames[0]);
  EXPECT_TRUE(QTest::qWaitFor([&] { return player->isEdgeSleeping(); }, 5000));
  // The service is local to this test, so the player goes first, while the service it points to
  // still exists.
  player.reset();
}

// A power-managed camera with the real power-management service: a click on the sleeping cell wakes
// it; with the switch anything but "True" nothing sleeps and a click does nothing.
TEST_F(PlayerStorePanelsTest, ASleepingCellWakesOnAClickUnlessPowerManagementIsSwitchedOff) {
  QTemporaryDir media;
  test::runFfmpeg(media, {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-frames:v", "1", "-pix_fmt", "yuv420p",
                          "-f", "rawvideo", "frames.yuv"});
  const auto frames = test::readYuv420pFrames(media.filePath("frames.yuv"), 64, 48);
  ASSERT_EQ(frames.size(), 1u);
  PlayerSourceData camera = ptzCamera();
  camera.pauseInterval = std::chrono::milliseconds(300);
  repository->state = PlayerStateClass::kLoaded;
  QVideoSink sink;

  EnvironmentValue powerSwitch("video_wall_power_management", std::nullopt);
  // The two values differ in case alone, which pins down that the switch is compared exactly.
  for (const char* value : {"True", "true"}) {
    SCOPED_TRACE(value);
    powerSwitch.set(value);
    // Made anew in each pass, after the variable has been set for that pass.
    PowerManagementServiceImpl power(nullptr);
    start({camera}, &power);
    player->setVideoSink(&sink);
    player->openLive();
    if (QByteArray(value) == "True") {
      // The countdown starts with the first frame shown.
      QTest::qWait(600);
      EXPECT_FALSE(player->isEdgeSleeping());
      live->deliver(frames[0]);
      ASSERT_TRUE(QTest::qWaitFor([&] { return player->isEdgeSleeping(); }, 5000));
      EXPECT_EQ(live->calls.back(), "reset");
      player->wakeUpEdge();
      EXPECT_FALSE(player->isEdgeSleeping());
      EXPECT_EQ(live->calls.back(), "play");

      // Turning the sound on or off is the user at the cell as well.
      live->deliver(frames[0]);
      ASSERT_TRUE(QTest::qWaitFor([&] { return player->isEdgeSleeping(); }, 5000));
      // Inverts whatever the mute state is, so the call is a real change in either case.
      player->setMuteAudio(!player->muteAudio());
      EXPECT_FALSE(player->isEdgeSleeping());
      EXPECT_EQ(live->calls.back(), "play");
    } else {
      live->deliver(frames[0]);
      QTest::qWait(1000);
      EXPECT_FALSE(player->isEdgeSleeping());
      // A copy taken before the click, so that comparing it afterwards reveals any call the click
      // caused.
      const auto calls = live->calls;
      player->wakeUpEdge();
      EXPECT_EQ(live->calls, calls);
    }
    // Each pass owns its service, so the player must be gone before the end of the loop body
    // destroys it.
    player.reset();
  }
}

}  // namespace
}  // namespace desktop::videowall
