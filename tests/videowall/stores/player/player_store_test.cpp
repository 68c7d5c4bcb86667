/*
 * Checks the core of PlayerStore: which source and quality it picks, how frames and previews reach
 * the sink, and when it loads, mutes, fails or sleeps. A test prepares the repository and the
 * persisted entries, makes the player, and calls init(), which selects a source; openLive() then
 * starts the fake live store. From there the test acts as the stream, with deliver(), fail() or
 * emitted signals, and as the sources, by editing the repository and emitting updated(). Tests of
 * real pictures have ffmpeg generate them and compare what arrives in a QVideoSink.
 */
#include "../archive/fake_simultaneous_playback.h"
#include "../fake_player_sources_repository.h"
#include "player_store_fixture.h"
#include "recording_power_management_service.h"
#include "videowall/services/power_management_service/power_management_service_impl.h"
#include "videowall/stores/gui_application.h"
#include "videowall/support/qt_message_capture.h"
#include "support/cut_jpeg.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QVideoFrame>
#include <QVideoSink>

#include <gmock/gmock.h>
#include <qt_asio/execution_context.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace desktop::videowall {
namespace {

using test::FakeLiveStore;
using test::FakePlayerSourcesRepository;
using test::makeSource;
using test::QtMessageCapture;
using test::RecordingPowerManagementService;
using ::testing::ElementsAre;

// The edge-1 and channel-1 pair is the channel every init() in the fixture asks for; the nvr pair
// is the recorder that can show the same camera.
const QString kSpace = QStringLiteral("space-1");
const QString kEdge = QStringLiteral("edge-1");
const QString kChannel = QStringLiteral("channel-1");
const QString kNvr = QStringLiteral("nvr-1");
const QString kNvrChannel = QStringLiteral("nvr-channel-1");

// Compares the start of the text and the severity, so messages that go on with ids or details can
// still be matched.
bool logged(const QtMessageCapture& messages, QtMsgType type, const QString& start) {
  return std::any_of(messages.messages().begin(), messages.messages().end(),
                     [&](const QtMessageCapture::Message& m) { return m.type == type && m.text.startsWith(start); });
}

// Keeps making and initialising the player apart, so a test can set persisted entries or player
// options in between.
class PlayerStoreTest : public ::testing::Test {
protected:
  void makePlayer(PowerManagementService* power = nullptr) {
    player = program.makePlayer(power);
    // The newest live store is the one made during this player's construction; the defaults test
    // confirms it by its parent.
    live = program.liveStores.back();
  }

  void init(std::optional<IPlayerStore::PlayerStartOptions> options = std::nullopt) {
    player->init(kSpace.toStdString(), kEdge, kChannel, repository, std::move(options));
  }

  // A player made and started on the given sources, by default the camera's own channel alone.
  void startPlayer(QList<PlayerSourceData> sources = {makeSource(1, kEdge, kChannel)}) {
    // The sources have to be in the repository before init(), which picks one of them straight
    // away.
    repository->sources = std::move(sources);
    makePlayer();
    init();
  }

  // Generates count pictures of ffmpeg's test pattern and reads them back as frames. The raw file
  // carries no size, so the same width and height go to both sides; a 320x240 picture takes 320 *
  // 240 * 3 / 2 = 115200 bytes.
  std::vector<std::shared_ptr<AVFrame>> testFrames(int width, int height, int count) {
    const QString size = QString::number(width) + u'x' + QString::number(height);
    test::runFfmpeg(media, {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=25", "-frames:v",
                            QString::number(count), "-pix_fmt", "yuv420p", "-f", "rawvideo", "frames.yuv"});
    return test::readYuv420pFrames(media.filePath(QStringLiteral("frames.yuv")), width, height);
  }

  QtAsio::ExecutionContext executionContext{QThread::currentThread()};
  test::PlayerStoreProgram program;
  std::shared_ptr<FakePlayerSourcesRepository> repository = std::make_shared<FakePlayerSourcesRepository>();
  std::unique_ptr<PlayerStore> player;
  FakeLiveStore* live = nullptr;
  QTemporaryDir media;
};

TEST_F(PlayerStoreTest, ANewStoreShowsTheDefaultsAndIsLoading) {
  // No init() here: these are the values of a player that has not been given any source yet.
  makePlayer();
  EXPECT_EQ(player->channelName(), "Fake Camera");
  EXPECT_EQ(player->mode(), "live");
  EXPECT_EQ(player->quality(), "LQ");
  EXPECT_EQ(player->visibility(), "windowed");
  EXPECT_TRUE(player->muteAudio());
  EXPECT_TRUE(player->muteMicrophone());
  EXPECT_TRUE(player->isLoading());
  EXPECT_TRUE(player->isCodecSupported());
  EXPECT_EQ(player->liveStore(), live);
  // The live store is a child of the player and so is destroyed along with it.
  EXPECT_EQ(live->parent(), player.get());
  EXPECT_FALSE(player->uniquePlayerId().isEmpty());
  // The video-wall application type (1) offers no access request unless its factory says so.
  EXPECT_FALSE(player->isAccessRequestPossible());
}

// Quality follows how large the cell is shown.
struct QualityCase {
  // One row of the quality table: the source's abilities, the grid setting, and a sequence of
  // sizes with the quality expected after each.
  const char* name;
  bool hasSubStream;
  // True for a cell that stands alone and may use the main stream at windowed size; false for a
  // cell in a grid.
  bool mainStreamInWindowed;
  std::vector<std::pair<QString, QString>> steps;  // visibility set, quality expected after it
};

// GoogleTest finds this by overload lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const QualityCase& c, std::ostream* os) {
  *os << c.name;
}

class QualityTest : public PlayerStoreTest, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(QualityTest, FollowsTheVisibility) {
  const QualityCase& c = GetParam();
  PlayerSourceData primary = makeSource(1, kEdge, kChannel);
  primary.hasSubStream = c.hasSubStream;
  startPlayer({primary});
  player->setMainStreamInWindowed(c.mainStreamInWindowed);
  for (const auto& [visibility, expected] : c.steps) {
    player->setVisibility(visibility);
    EXPECT_EQ(player->quality(), expected) << visibility.toStdString();
    // The choice has to arrive at the live store too, as that is what requests the stream.
    EXPECT_EQ(live->quality(), expected);
    // Figures are muted at windowed size and shown at the others, whatever the quality is.
    EXPECT_EQ(player->muteFigures(), visibility == "windowed");
  }
}

// Fullscreen keeps the quality the cell had before. Coming from expanded it stays "AQ"; coming
// straight from a windowed grid cell it stays "LQ"; and a lone cell already had "AQ" while
// windowed. Without a sub-stream there is nothing to choose, so it is "HQ" at each size.
INSTANTIATE_TEST_SUITE_P(
    Cells, QualityTest,
    ::testing::Values(
        QualityCase{"WindowedAlone", true, true, {{"expanded", "AQ"}, {"windowed", "AQ"}}},
        QualityCase{"WindowedInAGrid", true, false, {{"expanded", "AQ"}, {"windowed", "LQ"}}},
        QualityCase{"ExpandedThenFullscreenStays", true, false, {{"expanded", "AQ"}, {"fullscreen", "AQ"}}},
        QualityCase{"NoSubStream", false, false, {{"expanded", "HQ"}, {"windowed", "HQ"}, {"fullscreen", "HQ"}}},
        QualityCase{"StraightToFullscreenInAGrid", true, false, {{"fullscreen", "LQ"}}},
        QualityCase{"StraightToFullscreenAlone", true, true, {{"fullscreen", "AQ"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStoreTest, TheWindowedSizeDecidesTheStreamWhileWindowed) {
  startPlayer();
  player->setMainStreamInWindowed(true);
  EXPECT_EQ(player->quality(), "AQ");
  player->setMainStreamInWindowed(false);
  EXPECT_EQ(player->quality(), "LQ");
  player->setVisibility(QStringLiteral("expanded"));
  // Switched on and off again while expanded: the setting is for the windowed size and must leave
  // the current quality alone.
  player->setMainStreamInWindowed(true);
  player->setMainStreamInWindowed(false);
  EXPECT_EQ(player->quality(), "AQ");
}

// Which source a player starts on.
struct WalkCase {
  // One row of the selection table: what was saved, what the caller asks for, whether the recorder
  // is online, and the source expected from that.
  const char* name;
  std::optional<std::array<std::string, 3>> persisted;  // edge, channel, type text
  std::optional<IPlayerStore::PlayerStartOptions> startOptions;
  // Applies to nvr-1. The other recorder in the list, nvr-0, is offline in each case.
  bool recorderOnline;
  QString edge, channel, type;
  // Whether the search is expected to give up and log a critical line before it takes the first
  // source.
  bool critical;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.name;
}

class SourceWalkTest : public PlayerStoreTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(SourceWalkTest, SelectsTheSourceByTheWalk) {
  const WalkCase& c = GetParam();
  // The offline nvr-0 comes ahead of nvr-1 and has the same channel id, so the search must look at
  // the online state and the edge, not at the first recorder or the channel alone.
  repository->sources = {makeSource(1, kEdge, kChannel), makeSource(2, QStringLiteral("nvr-0"), kNvrChannel, false),
                         makeSource(2, kNvr, kNvrChannel, c.recorderOnline)};
  if (c.persisted) {
    auto* entry = program.addPersisted(kEdge, kChannel);
    entry->set_source_video_edge_id((*c.persisted)[0]);
    entry->set_source_channel_id((*c.persisted)[1]);
    entry->set_source_type((*c.persisted)[2]);
  }
  makePlayer();
  // Capturing starts after construction, so it holds just the messages of the selection.
  QtMessageCapture messages;
  init(c.startOptions);

  EXPECT_EQ(player->edgeID(), c.edge);
  EXPECT_EQ(player->channelGUID(), c.channel);
  EXPECT_EQ(player->getSourceType(), c.type);
  EXPECT_EQ(logged(messages, QtCriticalMsg, QStringLiteral(" Correct source was not found")), c.critical);
  ASSERT_EQ(player->availableSources().size(), 3);
  EXPECT_EQ(player->availableSources().at(2).toMap(),
            (QVariantMap{{"name", "nvr-1 name"}, {"edgeID", kNvr}, {"channelGUID", kNvrChannel},
                         {"isEdgeOnline", c.recorderOnline}, {"type", "nvr_source"}}));
  // The selection is remembered for the primary channel.
  const auto* entry = program.persisted(0);
  EXPECT_EQ(entry->video_edge_id(), kEdge.toStdString());
  EXPECT_EQ(entry->source_video_edge_id(), c.edge.toStdString());
  EXPECT_EQ(entry->source_channel_id(), c.channel.toStdString());
  EXPECT_EQ(entry->source_type(), c.type.toStdString());
}

// The order is start options, then the saved source, then an online recorder, then the first in
// the list. A saved type that is not recognised ("primary") counts as nothing saved and leads
// quietly to the recorder. A saved source that is well formed but not listed (nvr-9) does not: it
// goes to the first source with a critical line, although nvr-1 is online.
INSTANTIATE_TEST_SUITE_P(
    Sources, SourceWalkTest,
    ::testing::Values(
        WalkCase{"PersistedSource", std::array<std::string, 3>{"edge-1", "channel-1", "primary_source"}, {}, true, kEdge,
                 kChannel, "primary_source", false},
        WalkCase{"PersistedTypeUnknown", std::array<std::string, 3>{"edge-1", "channel-1", "primary"}, {}, true, kNvr,
                 kNvrChannel, "nvr_source", false},
        WalkCase{"StartOptionsWinOverPersisted", std::array<std::string, 3>{"nvr-1", "nvr-channel-1", "nvr_source"},
                 IPlayerStore::PlayerStartOptions{kEdge, kChannel, 1}, true, kEdge, kChannel, "primary_source", false},
        WalkCase{"OnlineRecorder", {}, {}, true, kNvr, kNvrChannel, "nvr_source", false},
        WalkCase{"FallbackToTheFirst", {}, {}, false, kEdge, kChannel, "primary_source", true},
        WalkCase{"PersistedSourceGone", std::array<std::string, 3>{"nvr-9", "nvr-channel-1", "nvr_source"}, {}, true,
                 kEdge, kChannel, "primary_source", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStoreTest, WithSourceSaveDisabledThePersistedEntryStaysAsItWas) {
  repository->sources = {makeSource(1, kEdge, kChannel), makeSource(2, kNvr, kNvrChannel)};
  auto* entry = program.addPersisted(kEdge, kChannel);
  entry->set_source_video_edge_id("edge-1");
  entry->set_source_channel_id("channel-1");
  entry->set_source_type("primary_source");
  makePlayer();
  // Has to come before init(), because init() itself selects a source and would save it.
  player->setDisableSourceSave(true);
  init();
  player->openLive();
  // Index 1 is the recorder. Live was already open on the camera, so the switch starts a second
  // play.
  player->selectSource(1);

  EXPECT_EQ(player->edgeID(), kNvr);
  EXPECT_EQ(entry->source_video_edge_id(), "edge-1");
  EXPECT_EQ(entry->source_channel_id(), "channel-1");
  EXPECT_EQ(entry->source_type(), "primary_source");
  ASSERT_EQ(live->plays.size(), 2u);
  EXPECT_EQ(live->plays.back(), (FakeLiveStore::Play{kSpace, kNvr, kNvrChannel, QString()}));
}

TEST_F(PlayerStoreTest, TheSelectedRecorderDisappearingSelectsAgain) {
  startPlayer({makeSource(1, kEdge, kChannel), makeSource(2, kNvr, kNvrChannel)});
  player->openLive();
  // The recorder was chosen by the search, being online with nothing saved, and that choice was
  // then saved. This is why the search after its removal looks for it and fails.
  ASSERT_EQ(player->edgeID(), kNvr);
  QSignalSpy edges(player.get(), &IPlayerStore::edgeIDChanged);

  repository->sources = {makeSource(1, kEdge, kChannel)};
  QtMessageCapture messages;
  Q_EMIT repository->updated();

  // Cleared first, then the persisted recorder is not found and the first source is taken.
  ASSERT_EQ(edges.size(), 2);
  EXPECT_EQ(edges.at(0).at(0).toString(), QString());
  EXPECT_EQ(player->edgeID(), kEdge);
  EXPECT_TRUE(logged(messages, QtCriticalMsg, QStringLiteral(" Correct source was not found")));
  // Live was open when the source vanished, so the player starts it again on the new one without
  // being asked.
  EXPECT_EQ(live->plays.back(), (FakeLiveStore::Play{kSpace, kEdge, kChannel, QString()}));
}

TEST_F(PlayerStoreTest, FramesReachARealSinkAndMainStreamFramesSetTheAspectRatio) {
  const auto frames = testFrames(320, 240, 3);
  ASSERT_EQ(frames.size(), 3u);
  startPlayer();
  QVideoSink sink;
  player->setVideoSink(&sink);
  player->openLive();
  QSignalSpy shown(&sink, &QVideoSink::videoFrameChanged);

  // The second picture rather than the first, so the byte comparison below is tied to one
  // particular frame.
  live->deliver(frames[1]);
  ASSERT_EQ(shown.size(), 1);
  QVideoFrame frame = sink.videoFrame();
  ASSERT_TRUE(frame.isValid());
  EXPECT_EQ(frame.size(), QSize(320, 240));
  EXPECT_EQ(frame.pixelFormat(), QVideoFrameFormat::Format_YUV420P);
  // The planes of a QVideoFrame can be read only while it is mapped; unmap() follows once the rows
  // are compared.
  ASSERT_TRUE(frame.map(QVideoFrame::ReadOnly));
  // The luma plane is ffmpeg's second picture, row by row.
  bool same = true;
  for (int row = 0; row < 240; ++row) {
    // Both sides may pad their rows differently, so each row is found by its own stride and just
    // the 320 picture bytes are compared.
    same = same && std::memcmp(frame.bits(0) + row * frame.bytesPerLine(0),
                               frames[1]->data[0] + row * frames[1]->linesize[0], 320) == 0;
  }
  frame.unmap();
  EXPECT_TRUE(same);
  EXPECT_TRUE(player->hasCurrentFrame());
  EXPECT_FALSE(player->isLoading());
  // Sub-stream frames leave the shape as the sources give it (unknown: 14 x 9).
  EXPECT_EQ(player->aspectRatio(), QSize(14, 9));

  // The second argument marks the frame as coming from the main stream, the kind that may set the
  // cell's shape.
  live->deliver(frames[2], true);
  EXPECT_EQ(player->aspectRatio(), QSize(320, 240));
  // The size is saved as well, so a later player can have the right shape before its first frame.
  EXPECT_EQ(program.persisted(0)->main_stream_width(), 320u);
  EXPECT_EQ(program.persisted(0)->main_stream_height(), 240u);
}

TEST_F(PlayerStoreTest, WithoutASinkFramesAreDroppedWithACriticalLine) {
  const auto frames = testFrames(64, 48, 1);
  startPlayer();
  player->openLive();
  QtMessageCapture messages;
  // Sent as a main-stream frame on purpose: it would have changed the shape to 64x48 had it not
  // been dropped.
  live->deliver(frames[0], true);
  EXPECT_TRUE(logged(messages, QtCriticalMsg, QStringLiteral("no video sink")));
  EXPECT_EQ(player->aspectRatio(), QSize(14, 9));
}

// The picture shape before any main-stream frame.
struct ShapeCase {
  // One row of the shape table: the size the source reports, the size saved earlier, and the shape
  // expected from the two.
  const char* name;
  QSize source;
  QSize persisted;
  QSize expected;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
  *os << c.name;
}

class AspectRatioTest : public PlayerStoreTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(AspectRatioTest, ComesFromThePersistedSizeOrTheSource) {
  const ShapeCase& c = GetParam();
  PlayerSourceData primary = makeSource(1, kEdge, kChannel);
  primary.mainResolution = c.source;
  repository->sources = {primary};
  auto* entry = program.addPersisted(kEdge, kChannel);
  // The entry stores unsigned numbers while QSize holds signed ones; the sizes in the table are
  // zero or more, so the casts keep their value.
  entry->set_main_stream_width(static_cast<std::uint32_t>(c.persisted.width()));
  entry->set_main_stream_height(static_cast<std::uint32_t>(c.persisted.height()));
  makePlayer();
  init();
  EXPECT_EQ(player->aspectRatio(), c.expected);
}

// A saved size counts if both of its numbers are set: 640x480 wins over the source, while 640x0 is
// ignored and 1280x720 is used. When the source has no width either, the shape is 14 x 9.
INSTANTIATE_TEST_SUITE_P(Shapes, AspectRatioTest,
                         ::testing::Values(ShapeCase{"NoWidth", QSize(0, 1080), QSize(0, 0), QSize(14, 9)},
                                           ShapeCase{"FromTheSource", QSize(1920, 1080), QSize(0, 0), QSize(1920, 1080)},
                                           ShapeCase{"PersistedWins", QSize(1920, 1080), QSize(640, 480), QSize(640, 480)},
                                           ShapeCase{"HalfPersisted", QSize(1280, 720), QSize(640, 0), QSize(1280, 720)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStoreTest, AStalledStreamShowsLoadingUntilTheNextFrame) {
  const auto frames = testFrames(64, 48, 2);
  startPlayer();
  QVideoSink sink;
  player->setVideoSink(&sink);
  player->openLive();
  EXPECT_TRUE(player->isLoading());  // connecting
  live->deliver(frames[0]);
  EXPECT_FALSE(player->isLoading());

  // No frame for 2.5 s: the next check, at most 3 s later, shows loading.
  QElapsedTimer waited;
  waited.start();
  // The worst case is 2.5 s of silence plus 3 s until the next check, 5.5 s in all, so 8 s leaves
  // room for a slow machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return player->isLoading(); }, 8000));
  // The lower bound matters too: a check that falls earlier must not call a short pause a stall.
  EXPECT_GE(waited.elapsed(), 2500);
  live->deliver(frames[1]);
  EXPECT_FALSE(player->isLoading());

  // Stopping the live store ends loading too.
  live->deliver(frames[0]);
  player->stop();
  EXPECT_FALSE(player->isLoading());
}

// A live stream that failed shows its error, not loading for ever; once the stream is back the cell
// loads and plays as before.
TEST_F(PlayerStoreTest, AFailedLiveStreamShowsItsErrorInsteadOfLoading) {
  startPlayer();
  player->openLive();
  EXPECT_TRUE(player->isLoading());
  EXPECT_FALSE(player->hasLiveError());
  QSignalSpy errors(player.get(), &IPlayerStore::hasLiveErrorChanged);

  // Loading and the error exclude each other: the failure ends the first and raises the second
  // with one signal.
  live->fail();
  EXPECT_FALSE(player->isLoading());
  EXPECT_TRUE(player->hasLiveError());
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors.at(0).at(0), true);

  // Connected again: waiting for the first frame is loading again.
  live->failed = false;
  live->connecting = true;
  EXPECT_FALSE(player->hasLiveError());
  EXPECT_TRUE(player->isLoading());

  live->fail();
  // Stopping clears a failed state as well, so a closed cell shows neither an error nor loading.
  player->stop();
  EXPECT_FALSE(player->hasLiveError());
  EXPECT_FALSE(player->isLoading());
}

// Frames that neither Qt nor a conversion can show (here a hardware surface without its frames) make the cell
// say that its video cannot be shown, not stay black as if it played; a frame that can be shown again (a decoder
// back on memory frames) plays again with its sound, instead of the cell saying so until the stream is renegotiated.
TEST_F(PlayerStoreTest, FramesNothingCanShowMakeTheVideoUnsupportedUntilOneCanBeShown) {
  const auto frames = testFrames(64, 48, 2);
  startPlayer();
  QVideoSink sink;
  player->setVideoSink(&sink);
  player->openLive();
  // The sound is turned on first; a player that is still muted by default could not show that the
  // bad frame mutes it.
  player->setMute(false);
  live->deliver(frames[0]);
  ASSERT_TRUE(sink.videoFrame().isValid());

  // Has a hardware format and a size but no data behind them, so there is nothing to convert. The
  // deleter frees it like a decoded frame.
  std::shared_ptr<AVFrame> surface(av_frame_alloc(), VideoWall::Components::VideoProcessing::AVFrameDeleter{});
  surface->format = AV_PIX_FMT_VAAPI;
  surface->width = 64;
  surface->height = 48;
  QtMessageCapture messages;
  live->deliver(surface);
  EXPECT_FALSE(player->isCodecSupported());
  // The earlier good picture is removed from the sink as well, so no old image remains under the
  // message.
  EXPECT_FALSE(sink.videoFrame().isValid());
  EXPECT_TRUE(player->muteAudio());
  EXPECT_TRUE(logged(messages, QtWarningMsg, QStringLiteral("Unsupported pixel format of the live video: vaapi")));

  live->deliver(frames[1]);
  EXPECT_TRUE(player->isCodecSupported());
  EXPECT_TRUE(sink.videoFrame().isValid());
  // Nobody called setMute() in between: the player remembered that the sound was on and restored
  // it.
  EXPECT_FALSE(player->muteAudio());
}

TEST_F(PlayerStoreTest, ANewSinkGetsTheLastFrameAtOnce) {
  const auto frames = testFrames(64, 48, 1);
  startPlayer();
  auto first = std::make_unique<QVideoSink>();
  player->setVideoSink(first.get());
  player->openLive();
  live->deliver(frames[0]);

  QVideoSink second;
  // No frame is delivered after this line, so the picture in the new sink can only be the one the
  // player kept.
  player->setVideoSink(&second);
  EXPECT_TRUE(second.videoFrame().isValid());
  EXPECT_EQ(second.videoFrame().size(), QSize(64, 48));

  // A sink that goes away leaves the player without one.
  player->setVideoSink(first.get());
  // Destroyed while still set on the player, which has to notice and return null instead of a
  // dangling pointer.
  first.reset();
  EXPECT_EQ(player->videoSink(), nullptr);
}

// There are two levels of mute: what the user chose, kept by the player, and what the live store
// is told, which also depends on the window. Losing focus touches the second, so the choice is
// intact when focus returns.
TEST_F(PlayerStoreTest, LosingFocusMutesTheLiveStoreButNotThePlayer) {
  startPlayer();
  player->setInActiveWindow(true);
  player->setMute(false);
  EXPECT_FALSE(live->muteAudio());
  player->setInActiveWindow(false);
  EXPECT_TRUE(live->muteAudio());
  EXPECT_FALSE(player->muteAudio());
  player->setInActiveWindow(true);
  EXPECT_FALSE(live->muteAudio());
}

TEST_F(PlayerStoreTest, TheStoredPreviewShowsBeforeTheFirstFrame) {
  test::runFfmpeg(media, {"-f", "lavfi", "-i", "testsrc=size=160x90", "-frames:v", "1", "preview.jpg"});
  QFile jpeg(media.filePath(QStringLiteral("preview.jpg")));
  ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
  ChannelPreviewService::Preview preview;
  preview.thumbnail.set_format(orvo::video::v1::metadata::Thumbnail::JPEG);
  preview.thumbnail.set_data(jpeg.readAll().toStdString());
  // The recorder source has no preview of its own: the primary channel's is shown.
  program.previews->store(kSpace, kEdge, kChannel, preview);
  // The online recorder becomes the selected source, which is what makes the player look for a
  // preview under the recorder's ids first.
  startPlayer({makeSource(1, kEdge, kChannel), makeSource(2, kNvr, kNvrChannel)});
  QVideoSink sink;
  player->setVideoSink(&sink);
  player->openLive();

  // Polled, because the preview is decoded on another thread and reaches the sink through the
  // event loop.
  QTRY_VERIFY(sink.videoFrame().isValid());
  EXPECT_EQ(sink.videoFrame().size(), QSize(160, 90));
  // The preview is ffmpeg's picture: compare a pixel of a colour bar with the decoded JPEG.
  const QImage expected(media.filePath(QStringLiteral("preview.jpg")));
  const QImage shown = sink.videoFrame().toImage();
  ASSERT_EQ(shown.size(), expected.size());
  const QColor a = shown.pixelColor(20, 20);
  const QColor b = expected.pixelColor(20, 20);
  // The two images are converted to RGB by different code, so each colour channel may be off by up
  // to 12.
  EXPECT_NEAR(a.red(), b.red(), 12);
  EXPECT_NEAR(a.green(), b.green(), 12);
  EXPECT_NEAR(a.blue(), b.blue(), 12);
  // The order matters: the shown source is asked for first, and the primary channel after that
  // found nothing.
  EXPECT_THAT(program.previews->asked,
              ElementsAre(std::array<QString, 3>{kSpace, kNvr, kNvrChannel}, std::array<QString, 3>{kSpace, kEdge, kChannel}));
}

// A stored preview of a thousand scans, every one read over the whole 4K picture, takes seconds to decode:
// it is decoded off the main thread, which opens the live stream meanwhile, and shown once decoded unless
// the stream's first picture came first.
TEST_F(PlayerStoreTest, AStoredPreviewIsDecodedWhileTheMainThreadRuns) {
  const QSize size(3840, 2160);
  ChannelPreviewService::Preview preview;
  preview.thumbnail.set_format(orvo::video::v1::metadata::Thumbnail::JPEG);
  // A small amount of data that is very slow to decode, which is what separates decoding in the
  // background from decoding inside openLive().
  preview.thumbnail.set_data(mosaiq::test::progressiveJpegOfScans(size, 1000).toStdString());
  program.previews->store(kSpace, kEdge, kChannel, preview);
  startPlayer();
  QVideoSink sink;
  player->setVideoSink(&sink);
  QElapsedTimer opening;
  opening.start();
  player->openLive();
  // Decoding takes longer than this limit, so staying under it shows that openLive() did not wait
  // for the picture.
  EXPECT_LT(opening.elapsed(), 1000);
  EXPECT_EQ(live->plays.size(), 1u);
  // The limit is wide because the decoding time depends on the machine; the wait ends as soon as
  // the picture is there.
  QTRY_VERIFY_WITH_TIMEOUT(sink.videoFrame().isValid(), 60000);
  EXPECT_EQ(sink.videoFrame().size(), size);
}

TEST_F(PlayerStoreTest, WithoutAStoredPreviewThePlayerSaysSo) {
  startPlayer();
  QVideoSink sink;
  player->setVideoSink(&sink);
  QtMessageCapture messages;
  player->openLive();
  EXPECT_TRUE(logged(messages, QtWarningMsg, QStringLiteral("No preview found in storage for")));
  EXPECT_FALSE(sink.videoFrame().isValid());
  // A missing preview is just a warning: the stream is opened all the same.
  EXPECT_EQ(live->plays.size(), 1u);
}

TEST_F(PlayerStoreTest, StatisticsComeOnlyFromTheStoreOfTheCurrentMode) {
  startPlayer();
  player->setHasStatistics(true);
  EXPECT_TRUE(live->hasStatistics());
  const std::string report =
      R"([{"type":"inbound-rtp","kind":"video","framesDecoded":10,"frameWidth":640,"frameHeight":360}])";
  // The same valid report is sent with the last argument false, then true. It is ignored the first
  // time, so that flag decides and not the content.
  Q_EMIT live->statisticsChanged(report, std::string(), 1, false);
  EXPECT_TRUE(player->videoStatistics().isEmpty());
  // Text that is not JSON is dropped even when it comes from the right store, and leaves the
  // statistics empty.
  Q_EMIT live->statisticsChanged("not json", std::string(), 1, true);
  EXPECT_TRUE(player->videoStatistics().isEmpty());
  Q_EMIT live->statisticsChanged(report, std::string(), 1, true);
  EXPECT_FALSE(player->videoStatistics().isEmpty());
  // Switching statistics off also clears the numbers, so that old ones don't appear when they are
  // switched on again.
  player->setHasStatistics(false);
  EXPECT_TRUE(player->videoStatistics().isEmpty());
}

TEST_F(PlayerStoreTest, AnUnsupportedCodecClearsTheSinkAndMutes) {
  const auto frames = testFrames(64, 48, 1);
  startPlayer();
  QVideoSink sink;
  player->setVideoSink(&sink);
  // Set before the codec report, so that the mute below is caused by the report and not by the
  // default.
  player->setMute(false);
  player->openLive();
  live->deliver(frames[0]);
  Q_EMIT live->codecSupportChanged(Orvo::Driftwing::CodecSupport::kNotSupported);
  EXPECT_FALSE(player->isCodecSupported());
  EXPECT_FALSE(sink.videoFrame().isValid());
  EXPECT_TRUE(player->muteAudio());
  Q_EMIT live->codecSupportChanged(Orvo::Driftwing::CodecSupport::kSupported);
  EXPECT_TRUE(player->isCodecSupported());
  // The mute was a temporary one: support coming back restores the sound the user had on.
  EXPECT_FALSE(player->muteAudio());
}

TEST_F(PlayerStoreTest, LiveFollowsTheAccessRight) {
  PlayerSourceData primary = makeSource(1, kEdge, kChannel);
  startPlayer({primary});
  player->openLive();
  // The full list of calls is compared once here; later checks of the last entry build on this
  // start.
  ASSERT_EQ(live->calls, (std::vector<std::string>{"play"}));

  // Edited in the repository's own list; the player learns of it through the updated() signal that
  // follows.
  repository->sources[0].hasAccessToLive = false;
  Q_EMIT repository->updated();
  EXPECT_EQ(live->calls.back(), "reset");
  EXPECT_FALSE(live->isPlaying());
  player->openLive();  // without access: nothing plays, nothing loads
  // The last call is still the earlier "reset", so this openLive() did not get as far as a play.
  EXPECT_EQ(live->calls.back(), "reset");
  EXPECT_FALSE(player->isLoading());

  repository->sources[0].hasAccessToLive = true;
  Q_EMIT repository->updated();
  // The returning right starts the stream without another openLive() call.
  EXPECT_EQ(live->calls.back(), "play");
  EXPECT_TRUE(player->isLoading());
}

TEST_F(PlayerStoreTest, AZombieChannelDoesNotPlay) {
  PlayerSourceData primary = makeSource(1, kEdge, kChannel);
  primary.isZombieChannel = true;
  startPlayer({primary});
  player->openLive();
  // No play at all, not one that was stopped later, and therefore nothing to wait for.
  EXPECT_TRUE(live->plays.empty());
  EXPECT_FALSE(player->isLoading());
}

TEST_F(PlayerStoreTest, APowerManagedEdgeSleepsAndWakesWithTheUser) {
  const auto frames = testFrames(64, 48, 1);
  PlayerSourceData primary = makeSource(1, kEdge, kChannel);
  // Far longer than the test runs, so the sleep below comes from the emitted signal and not from a
  // timer.
  primary.pauseInterval = std::chrono::milliseconds(60000);
  repository->sources = {primary};
  RecordingPowerManagementService power(nullptr);
  makePlayer(&power);
  init();
  // Subscribing is part of init() for a source with a pause interval; it does not wait for the
  // stream to open.
  ASSERT_EQ(power.subscribed.size(), 1u);
  EXPECT_EQ(power.subscribed[0], (QSourceId{kSpace, kEdge, kChannel}));
  QVideoSink sink;
  player->setVideoSink(&sink);
  player->openLive();
  live->deliver(frames[0]);
  // The order is checked as well: sleeping is scheduled first, and the countdown starts after
  // that.
  EXPECT_EQ(power.subscription->calls, (std::vector<std::string>{"scheduleSleeping", "startSleepCountdown"}));

  Q_EMIT power.subscription->sleep();
  EXPECT_TRUE(player->isEdgeSleeping());
  // A sleeping cell has no stream on purpose, so it must not look as if it were waiting for one.
  EXPECT_FALSE(player->isLoading());
  EXPECT_EQ(live->calls.back(), "reset");

  player->setMute(false);  // the user turns the sound on
  EXPECT_FALSE(player->isEdgeSleeping());
  EXPECT_EQ(live->calls.back(), "play");
}

// The real sleep countdown: an unwatched power-managed edge sleeps after its pause interval and the
// service's wake-up brings the live picture back.
TEST_F(PlayerStoreTest, ThePowerManagementServiceSendsTheEdgeToSleepAndWakesIt) {
  const auto frames = testFrames(64, 48, 1);
  PlayerSourceData primary = makeSource(1, kEdge, kChannel);
  // The real service counts this down, so it is kept short against the five seconds the wait
  // allows.
  primary.pauseInterval = std::chrono::milliseconds(300);
  repository->sources = {primary};
  repository->state = PlayerStateClass::kLoaded;
  PowerManagementServiceImpl power(nullptr);
  makePlayer(&power);
  init();
  QVideoSink sink;
  player->setVideoSink(&sink);
  player->openLive();
  live->deliver(frames[0]);

  ASSERT_TRUE(QTest::qWaitFor([&] { return player->isEdgeSleeping(); }, 5000));
  EXPECT_EQ(live->calls.back(), "reset");
  EXPECT_FALSE(player->isLoading());

  // Addressed by space, edge and channel, the same triple the player's source has; the wake-up
  // comes from the service, not from a call on the player.
  power.wakeUpSubscription(QSourceId{kSpace, kEdge, kChannel});
  EXPECT_FALSE(player->isEdgeSleeping());
  EXPECT_EQ(live->calls.back(), "play");
  // The old picture does not count after waking: the cell loads until a new frame arrives.
  EXPECT_TRUE(player->isLoading());
}

TEST_F(PlayerStoreTest, SimultaneousPlaybackIsSupportedOnlyWithTheServiceAndNotDisabled) {
  repository->sources = {makeSource(1, kEdge, kChannel), makeSource(2, kNvr, kNvrChannel)};
  test::FakeSimultaneousPlayback simultaneous(nullptr);
  // Built by hand because the fixture's player is made without this service; otherwise it uses the
  // same program and root.
  PlayerStore withService(program.previews, nullptr, program.settings, nullptr, &simultaneous, nullptr, nullptr,
                          nullptr, std::chrono::milliseconds(30000), &program.root);
  withService.init(kSpace.toStdString(), kEdge, kChannel, repository, std::nullopt);
  EXPECT_TRUE(withService.isSimultaneousPlaybackSupported());
  withService.setDisableSimultaneousPlayback(true);
  // Another source is selected before the check, so the switch is shown to hold across a change of
  // source.
  withService.selectSource(0);
  EXPECT_FALSE(withService.isSimultaneousPlaybackSupported());

  makePlayer();  // without the service
  init();
  EXPECT_FALSE(player->isSimultaneousPlaybackSupported());
}

TEST_F(PlayerStoreTest, DestructionSaysWhichChannelGoes) {
  startPlayer();
  // Debug output of this category has to be enabled for the line to be captured. The rules apply
  // to the whole process, so they are reset right after the player is gone.
  QLoggingCategory::setFilterRules(QStringLiteral("player_store.debug=true"));
  QtMessageCapture messages;
  player.reset();
  QLoggingCategory::setFilterRules(QString());
  // The quotes belong to the message: Qt's debug stream puts them around a QString.
  EXPECT_TRUE(logged(messages, QtDebugMsg, QStringLiteral("Player store dtor \"channel-1\"")));
}

}  // namespace
}  // namespace desktop::videowall
