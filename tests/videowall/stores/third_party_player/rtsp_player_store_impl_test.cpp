#include "videowall/services/rtsp_service/pulling_audio_output.h"
#include "videowall/services/rtsp_service/rtsp_service_impl.h"
#include "videowall/services/rtsp_service/rtsp_test_server.h"
#include "videowall/services/screenshot_service/screenshot_service_impl.h"
#include "videowall/services/service_container.h"
#include "videowall/services/settings_service/settings_service_impl.h"
#include "videowall/services/store_context_service/store_context_service_impl.h"
#include "videowall/stores/gui_application.h"
#include "videowall/stores/third_party_player/rtsp_player_store.h"
#include "videowall/stores/video_widget/video_widget_third_party_content_store.h"
#include "videowall/support/fake_user_settings_service.h"
#include "videowall/support/qt_message_capture.h"
#include "videowall/utils/audio/sink_impl.h"

#include "orvo/desktop/videowall/v1/settings/settings.pb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QVideoFrame>
#include <QVideoSink>

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

using test::PullingAudioOutput;
using test::QtMessageCapture;
using test::RtspTestServer;

constexpr int kWait = 20000;

// The services an RTSP window stands on, as the program has them, with audio going to a device-less
// output and screenshots suggested in a temporary pictures folder.
struct Program {
  QTemporaryDir pictures;
  std::shared_ptr<PullingAudioOutput::State> audio = std::make_shared<PullingAudioOutput::State>();
  QObject application;
  ServiceContainer container;
  std::shared_ptr<SQLite::Database> database =
      std::make_shared<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);

  // With a camera service of the test's instead of the program's.
  explicit Program(RtspService* rtsp = nullptr) {
    auto* userSettings = new test::FakeUserSettingsService(&application);
    userSettings->setLocale(QStringLiteral("en_US"));
    container.registerService(userSettings);
    auto* settings = new SettingsServiceImpl(database, &application);
    container.registerService(settings);
    container.registerService(new ScreenshotServiceImpl(settings, pictures.path(), &application));
    if (rtsp != nullptr) {
      rtsp->setParent(&application);
      container.registerService(rtsp);
    } else {
      container.registerService(new RtspServiceImpl(&application, [state = audio] {
        return std::make_shared<orvo::desktop::utils::audio::SinkImpl>(std::make_unique<PullingAudioOutput>(state));
      }));
    }
    container.registerService(new StoreContextServiceImpl(container, Application::kKordelApp, &application));
  }

  std::shared_ptr<VideoWidgetThirdPartyContentStore> window() {
    return std::make_shared<VideoWidgetThirdPartyContentStore>(
        container.get<StoreContextService>()->getStoreContext());
  }
};

class RtspPlayerStoreImplTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { server = std::make_unique<RtspTestServer>(); }
  static void TearDownTestSuite() { server.reset(); }

  RtspPlayerStore* open(const std::string& path) {
    content->openRtsp(QStringLiteral("Front door"), QString::fromStdString(server->url(path)));
    return qobject_cast<RtspPlayerStore*>(content->playerStore());
  }
  // Frames the sink has received so far.
  int shownFrames() const { return frames; }

  static inline std::unique_ptr<RtspTestServer> server;
  Program program;
  std::shared_ptr<VideoWidgetThirdPartyContentStore> content = program.window();
  QVideoSink sink;
  int frames = 0;
  QMetaObject::Connection counting = QObject::connect(&sink, &QVideoSink::videoFrameChanged, [this](const QVideoFrame&) {
    ++frames;
  });
};

TEST_F(RtspPlayerStoreImplTest, PlaysTheCameraIntoTheVideoSink) {
  RtspPlayerStore* player = open("/video");
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(player->aspectRatio(), QSize(14, 9));
  // The stream's states reach the store through its event loop.
  QSignalSpy loading(player, &ThirdPartyPlayerStore::isLoadingChanged);
  player->setVideoSink(&sink);

  ASSERT_TRUE(QTest::qWaitFor([&] { return shownFrames() >= 3; }, kWait));
  ASSERT_FALSE(loading.isEmpty());
  EXPECT_TRUE(loading.front().front().toBool());
  EXPECT_FALSE(loading.back().front().toBool());
  EXPECT_FALSE(player->hasAudio());
  EXPECT_EQ(player->aspectRatio(), QSize(RtspTestServer::kWidth, RtspTestServer::kHeight));
  EXPECT_EQ(sink.videoSize(), QSize(RtspTestServer::kWidth, RtspTestServer::kHeight));
  EXPECT_FALSE(content->hasError());
}

TEST_F(RtspPlayerStoreImplTest, PauseStopsTheFramesAndPlayResumesThem) {
  RtspPlayerStore* player = open("/video");
  ASSERT_NE(player, nullptr);
  player->setVideoSink(&sink);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownFrames() >= 1; }, kWait));

  QSignalSpy playing(player, &ThirdPartyPlayerStore::isPlayingChanged);
  player->pause();
  EXPECT_FALSE(player->isPlaying());
  ASSERT_EQ(playing.count(), 1);
  // Frames already posted may still land; after that nothing comes.
  QTest::qWait(200);
  const int paused = shownFrames();
  QTest::qWait(500);
  EXPECT_EQ(shownFrames(), paused);

  player->play();
  EXPECT_TRUE(player->isPlaying());
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownFrames() > paused + 2; }, kWait));
  EXPECT_FALSE(player->isLoading());
}

TEST_F(RtspPlayerStoreImplTest, MutesTheCamerasAudio) {
  RtspPlayerStore* player = open("/av");
  ASSERT_NE(player, nullptr);
  player->setVideoSink(&sink);
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->hasAudio(); }, kWait));
  EXPECT_TRUE(program.audio->started);
  EXPECT_EQ(program.audio->volume, 1.0f);

  player->setIsMuted(true);
  EXPECT_EQ(program.audio->volume, 0.0f);
  player->setIsMuted(false);
  EXPECT_EQ(program.audio->volume, 1.0f);
}

TEST_F(RtspPlayerStoreImplTest, AMutedPlayerStartsItsNextStreamMuted) {
  RtspPlayerStore* player = open("/av");
  ASSERT_NE(player, nullptr);
  player->setIsMuted(true);
  player->pause();
  player->play();
  ASSERT_TRUE(QTest::qWaitFor([&] { return player->hasAudio(); }, kWait));
  EXPECT_TRUE(QTest::qWaitFor([&] { return program.audio->volume == 0.0f; }, kWait));
}

TEST_F(RtspPlayerStoreImplTest, ThreeBreaksInARowAreAnErrorOfTheWindow) {
  QtMessageCapture capture;
  content->openRtsp(QStringLiteral("Gate"),
                    QStringLiteral("rtsp://127.0.0.1:%1/video").arg(test::closedTcpPort()));
  auto* player = qobject_cast<RtspPlayerStore*>(content->playerStore());
  ASSERT_NE(player, nullptr);
  QSignalSpy errors(player, &ThirdPartyPlayerStore::errorOccurred);
  QSignalSpy playing(player, &ThirdPartyPlayerStore::isPlayingChanged);
  QSignalSpy loading(player, &ThirdPartyPlayerStore::isLoadingChanged);
  QPointer<RtspPlayerStore> watched(player);

  ASSERT_TRUE(QTest::qWaitFor([&] { return content->hasError(); }, kWait));
  EXPECT_EQ(errors.count(), 1);
  // It stopped playing and loading before the window let it go.
  ASSERT_FALSE(playing.isEmpty());
  EXPECT_FALSE(playing.back().front().toBool());
  ASSERT_FALSE(loading.isEmpty());
  EXPECT_FALSE(loading.back().front().toBool());
  EXPECT_EQ(content->playerStore(), nullptr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, kWait));
  const auto& messages = capture.messages();
  const auto broken = std::count_if(messages.begin(), messages.end(), [](const QtMessageCapture::Message& m) {
    return m.text == "RTSP stream state changed to kStreamBrokenConnection";
  });
  EXPECT_EQ(broken, 3);
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QtMessageCapture::Message& m) {
    return m.type == QtWarningMsg && m.text == "Error occurred in player store";
  }));
}

TEST_F(RtspPlayerStoreImplTest, AnAddressThatIsNotRtspIsAnErrorOfTheWindow) {
  QtMessageCapture capture;
  content->openRtsp(QStringLiteral("Gate"), QStringLiteral("http://viewer:s3cr3t@example.com/camera"));
  EXPECT_TRUE(content->hasError());
  EXPECT_EQ(content->playerStore(), nullptr);
  const auto& messages = capture.messages();
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QtMessageCapture::Message& m) {
    return m.type == QtWarningMsg && m.category == "third_party_player" &&
           m.text == "Failed to start RTSP stream for URL: http://<redacted>@example.com/camera";
  }));
  EXPECT_TRUE(std::none_of(messages.begin(), messages.end(),
                           [](const QtMessageCapture::Message& m) { return m.text.contains("s3cr3t"); }));
}

TEST_F(RtspPlayerStoreImplTest, OpeningASecondTimeChangesNothing) {
  RtspPlayerStore* player = open("/video");
  ASSERT_NE(player, nullptr);
  content->openRtsp(QStringLiteral("Other"), QStringLiteral("rtsp://127.0.0.1:1/other"));
  EXPECT_EQ(content->playerStore(), player);
  EXPECT_EQ(content->cameraName(), "Front door");
}

TEST_F(RtspPlayerStoreImplTest, SavesTheShownFrameAsAScreenshotAlsoWhilePaused) {
  RtspPlayerStore* player = open("/video");
  ASSERT_NE(player, nullptr);
  QSignalSpy dialogs(player, &ThirdPartyPlayerStore::openScreenshotFileDialog);
  {
    QtMessageCapture capture;
    player->prepareScreenshot(QStringLiteral("Front door"));
    EXPECT_EQ(dialogs.count(), 0);
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages().front().text, "Invalid frame for screenshot");
  }

  player->setVideoSink(&sink);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownFrames() >= 1; }, kWait));
  player->pause();
  player->prepareScreenshot(QStringLiteral("Front door"));
  ASSERT_EQ(dialogs.count(), 1);
  const QUrl suggested = dialogs.front().front().toUrl();
  ASSERT_TRUE(suggested.isLocalFile());
  const QFileInfo suggestedFile(suggested.toLocalFile());
  EXPECT_EQ(suggestedFile.absolutePath(), QDir(program.pictures.path()).absolutePath());
  EXPECT_TRUE(suggestedFile.fileName().startsWith("Front door "));
  EXPECT_TRUE(suggestedFile.fileName().endsWith(".png"));

  QTemporaryDir chosen;
  QSignalSpy failed(player, &ThirdPartyPlayerStore::screenshotFailed);
  const QString file = QDir(chosen.path()).filePath(QStringLiteral("door.png"));
  player->saveScreenshot(QUrl::fromLocalFile(file));
  QThreadPool::globalInstance()->waitForDone();
  const QImage image(file);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(RtspTestServer::kWidth, RtspTestServer::kHeight));
  QCoreApplication::processEvents();
  EXPECT_EQ(failed.count(), 0);


  // The screenshot frame went with the save; the next one needs a new prepare.
  QtMessageCapture capture;
  player->saveScreenshot(QUrl::fromLocalFile(QDir(chosen.path()).filePath(QStringLiteral("again.png"))));
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_EQ(capture.messages().front().text, "Invalid frame for screenshot");

  // The next suggestion lies in the folder chosen last.
  player->prepareScreenshot(QStringLiteral("Front door"));
  ASSERT_EQ(dialogs.count(), 2);
  EXPECT_EQ(QFileInfo(dialogs.back().front().toUrl().toLocalFile()).absolutePath(),
            QDir(chosen.path()).absolutePath());

  // A file in a folder that is not there cannot be written: that is told.
  player->saveScreenshot(QUrl::fromLocalFile(QDir(chosen.path()).filePath(QStringLiteral("gone/door.png"))));
  ASSERT_TRUE(failed.wait(kWait));
}

// What ffprobe reads of a camera or file: "codec,pixel format" of its video.
std::string probed(const QString& address) {
  QProcess ffprobe;
  ffprobe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_name,pix_fmt",
                            "-of", "csv=p=0", address});
  if (!ffprobe.waitForFinished(30000)) {
    return {};
  }
  return ffprobe.readAllStandardOutput().trimmed().toStdString();
}

// An H.264 file of ffmpeg's colour bars in the pixel format, made by ffmpeg's libx264.
QString colourBarsFile(const QTemporaryDir& folder, const QString& pixelFormat) {
  const QString path = folder.filePath(pixelFormat + QStringLiteral(".mp4"));
  const QString bars =
      QStringLiteral("smptebars=size=%1x%2:rate=25").arg(RtspTestServer::kWidth).arg(RtspTestServer::kHeight);
  QProcess ffmpeg;
  ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", bars, "-t", "20", "-c:v", "libx264", "-g", "25",
                          "-pix_fmt", pixelFormat, path});
  return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 ? path : QString();
}

// The colours in the middle of the seven bars across the picture's upper part.
std::vector<QColor> barColours(const QImage& image) {
  std::vector<QColor> colours;
  for (int bar = 0; bar < 7; ++bar) {
    colours.push_back(image.pixelColor(image.width() * (2 * bar + 1) / 14, image.height() / 4));
  }
  return colours;
}

// The picture a window shows of the camera once a few frames have reached its video sink: the camera starts with a
// key frame, so its first pictures are whole.
QImage shownPicture(Program& program, const std::string& url) {
  auto window = program.window();
  window->openRtsp(QStringLiteral("Camera"), QString::fromStdString(url));
  auto* player = qobject_cast<RtspPlayerStore*>(window->playerStore());
  if (player == nullptr) {
    return {};
  }
  QVideoSink pictureSink;
  int frames = 0;
  QObject::connect(&pictureSink, &QVideoSink::videoFrameChanged, [&](const QVideoFrame&) { ++frames; });
  player->setVideoSink(&pictureSink);
  if (!QTest::qWaitFor([&] { return frames >= 3; }, kWait)) {
    return {};
  }
  const QVideoFrame frame = pictureSink.videoFrame();
  EXPECT_TRUE(frame.isValid());
  player->setVideoSink(nullptr);
  return frame.toImage();
}

struct PictureCase {
  const char* name;
  const char* camera;   // a path of the test server, or the pixel format of an H.264 file it serves
  const char* control;  // the same picture in 4:2:0
  bool file;
  const char* probedAs;
};

void PrintTo(const PictureCase& pictureCase, std::ostream* out) {
  *out << pictureCase.name;
}

class RtspPlayerStorePictureTest : public RtspPlayerStoreImplTest, public ::testing::WithParamInterface<PictureCase> {};

// Cameras that send other pictures than 8-bit 4:2:0 show them as the 4:2:0 control does, not black.
TEST_P(RtspPlayerStorePictureTest, ShowsThePictureAsItsFourTwoZeroControlDoes) {
  const PictureCase& c = GetParam();
  QTemporaryDir folder;
  std::unique_ptr<RtspTestServer> cameraServer;
  std::unique_ptr<RtspTestServer> controlServer;
  std::string camera = server->url(c.camera);
  std::string control = server->url(c.control);
  QString probedAddress = QString::fromStdString(camera);
  if (c.file) {
    const QString cameraFile = colourBarsFile(folder, c.camera);
    const QString controlFile = colourBarsFile(folder, c.control);
    ASSERT_FALSE(cameraFile.isEmpty());
    ASSERT_FALSE(controlFile.isEmpty());
    cameraServer = std::make_unique<RtspTestServer>(cameraFile);
    controlServer = std::make_unique<RtspTestServer>(controlFile);
    camera = cameraServer->url("/file");
    control = controlServer->url("/file");
    probedAddress = cameraFile;
  }
  ASSERT_EQ(probed(probedAddress), c.probedAs);

  const QImage expected = shownPicture(program, control);
  ASSERT_FALSE(expected.isNull()) << "the 4:2:0 control";
  const QImage shown = shownPicture(program, camera);
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.size(), QSize(RtspTestServer::kWidth, RtspTestServer::kHeight));
  const std::vector<QColor> want = barColours(expected);
  const std::vector<QColor> got = barColours(shown);
  for (std::size_t bar = 0; bar < want.size(); ++bar) {
    constexpr int kTolerance = 24;
    EXPECT_NEAR(got[bar].red(), want[bar].red(), kTolerance) << "bar " << bar;
    EXPECT_NEAR(got[bar].green(), want[bar].green(), kTolerance) << "bar " << bar;
    EXPECT_NEAR(got[bar].blue(), want[bar].blue(), kTolerance) << "bar " << bar;
  }
  EXPECT_GT(want[0].lightness(), 128) << "the control's first bar is white";
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, RtspPlayerStorePictureTest,
    ::testing::Values(PictureCase{"MotionJpeg422", "/mjpeg422", "/mjpeg420", false, "mjpeg,yuvj422p"},
                      PictureCase{"H264High10", "yuv420p10le", "yuv420p", true, "h264,yuv420p10le"},
                      PictureCase{"H264High422TenBit", "yuv422p10le", "yuv420p", true, "h264,yuv422p10le"}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

// A connected camera whose frames the test hands over.
class HandedStream : public rtsp::Stream {
public:
  void setStateCallback(std::function<void(State)> callback) override {
    if (callback) {
      callback(State::kStreamConnected);
    }
  }
  void setFrameCallback(std::function<void(std::shared_ptr<AVFrame>)> callback) override {
    std::lock_guard lock(mutex);
    frames = std::move(callback);
  }
  bool isConnected() const override { return true; }
  bool isAudioMuted() const override { return false; }
  void muteAudio(bool) override {}
  bool hasAudio() const override { return audio; }

  // Whether its sound plays on a device.
  std::atomic<bool> audio{false};

  void hand(std::shared_ptr<AVFrame> frame) {
    std::lock_guard lock(mutex);
    if (frames) {
      frames(std::move(frame));
    }
  }

private:
  std::mutex mutex;
  std::function<void(std::shared_ptr<AVFrame>)> frames;
};

class HandedStreams : public RtspService {
public:
  HandedStreams() : RtspService(nullptr) {}
  std::shared_ptr<rtsp::Stream> createStream(std::string) override {
    last = std::make_shared<HandedStream>();
    return last;
  }
  std::shared_ptr<HandedStream> last;
};

// A black picture of the test camera's size that Qt shows as it is.
std::shared_ptr<AVFrame> blackPicture() {
  std::shared_ptr<AVFrame> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = RtspTestServer::kWidth;
  frame->height = RtspTestServer::kHeight;
  if (av_frame_get_buffer(frame.get(), 0) < 0) {
    return nullptr;
  }
  for (int plane = 0; plane < 3; ++plane) {
    const int rows = plane == 0 ? frame->height : (frame->height + 1) / 2;
    std::memset(frame->data[plane], plane == 0 ? 16 : 128, static_cast<std::size_t>(frame->linesize[plane]) * rows);
  }
  return frame;
}

// The sound's device lost (its sound server restarting) and back while the pictures go on: the window shows
// sound only while it plays.
TEST(RtspPlayerStoreSoundTest, TheWindowShowsSoundOnlyWhileItPlays) {
  auto* streams = new HandedStreams;
  Program program(streams);
  auto content = program.window();
  content->openRtsp(QStringLiteral("Gate"), QStringLiteral("rtsp://127.0.0.1:1/camera"));
  auto* player = qobject_cast<RtspPlayerStore*>(content->playerStore());
  ASSERT_NE(player, nullptr);
  QVideoSink sink;
  player->setVideoSink(&sink);
  ASSERT_TRUE(streams->last);
  for (const bool audio : {true, false, true}) {
    streams->last->audio = audio;
    streams->last->hand(blackPicture());
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->hasAudio() == audio; }, kWait)) << "sound plays: " << audio;
  }
  EXPECT_FALSE(content->hasError());
}

// Frames that neither Qt nor a conversion can show (here a hardware surface without its frames) make the
// window show its error, not a black picture under a connected camera.
TEST(RtspPlayerStoreFormatTest, FramesNothingCanShowAreAnErrorOfTheWindow) {
  auto* streams = new HandedStreams;
  Program program(streams);
  auto content = program.window();
  QtMessageCapture capture;
  content->openRtsp(QStringLiteral("Gate"), QStringLiteral("rtsp://127.0.0.1:1/camera"));
  auto* player = qobject_cast<RtspPlayerStore*>(content->playerStore());
  ASSERT_NE(player, nullptr);
  QVideoSink sink;
  player->setVideoSink(&sink);
  ASSERT_TRUE(streams->last);
  std::shared_ptr<AVFrame> frame(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  frame->format = AV_PIX_FMT_VAAPI;
  frame->width = RtspTestServer::kWidth;
  frame->height = RtspTestServer::kHeight;
  streams->last->hand(frame);
  ASSERT_TRUE(QTest::qWaitFor([&] { return content->hasError(); }, kWait));
  EXPECT_FALSE(sink.videoFrame().isValid());
  const auto& messages = capture.messages();
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QtMessageCapture::Message& m) {
    return m.type == QtWarningMsg && m.text == "Unsupported pixel format of the RTSP stream: vaapi";
  }));
}

TEST_F(RtspPlayerStoreImplTest, AnEzvizWindowShowsItsErrorWithoutAnEzvizService) {
  QtMessageCapture capture;
  EzvizStreamData data;
  data.serial = "C123";
  content->openEzviz(QStringLiteral("Yard"), data);
  EXPECT_TRUE(content->hasError());
  EXPECT_EQ(content->playerStore(), nullptr);
  EXPECT_EQ(content->cameraName(), "Yard");
  const auto& messages = capture.messages();
  EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const QtMessageCapture::Message& m) {
    return m.type == QtWarningMsg &&
           m.text == "Failed to create Ezviz player store: Store factory not found in container";
  }));
}

}  // namespace
}  // namespace desktop::videowall
