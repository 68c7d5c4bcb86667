#include "videowall/services/rtsp_service/pulling_audio_output.h"
#include "videowall/services/rtsp_service/rtsp_test_server.h"

#include "init_logger.h"
#include "videowall/support/spdlog_capture.h"
#include "videowall/services/rtsp_service/rtsp_service_impl.h"
#include "videowall/utils/audio/sink_impl.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace desktop::videowall {
namespace {

using namespace std::chrono_literals;
using rtsp::Stream;
using State = rtsp::Stream::State;
using test::PullingAudioOutput;
using test::RtspTestServer;
using test::SpdlogCapture;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class ApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override { _application = std::make_unique<QCoreApplication>(_argc, _argv); }
  void TearDown() override { _application.reset(); }

private:
  int _argc = 1;
  char _name[5] = "test";
  char* _argv[2] = {_name, nullptr};
  std::unique_ptr<QCoreApplication> _application;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

// What a stream reports, recorded from its threads.
class Recorder {
public:
  std::function<void(State)> stateCallback() {
    return [this](State state) {
      std::lock_guard lock(_mutex);
      _states.push_back(state);
      _changed.notify_all();
    };
  }
  std::function<void(std::shared_ptr<AVFrame>)> frameCallback() {
    return [this](std::shared_ptr<AVFrame> frame) {
      std::lock_guard lock(_mutex);
      ++_frames;
      _width = frame->width;
      _height = frame->height;
      _changed.notify_all();
    };
  }
  bool waitForState(State state, std::chrono::milliseconds timeout = 20s) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout, [&] { return !_states.empty() && _states.back() == state; });
  }
  bool waitForFrames(int count, std::chrono::milliseconds timeout = 20s) {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, timeout, [&] { return _frames >= count; });
  }
  std::vector<State> states() {
    std::lock_guard lock(_mutex);
    return _states;
  }
  std::pair<int, int> frameSize() {
    std::lock_guard lock(_mutex);
    return {_width, _height};
  }

private:
  std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<State> _states;
  int _frames = 0;
  int _width = 0;
  int _height = 0;
};

// Polls condition for up to 30 s.
bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(10ms);
  }
  return condition();
}

class RtspServiceTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The pipeline's loggers write where the program's default logger writes, not into one test's capture.
    for (const char* name : {"video_decoder", "video_sink", "audio_decoder", "audio_sink"}) {
      namedLogger(name);
    }
    server = std::make_unique<RtspTestServer>();
  }
  static void TearDownTestSuite() { server.reset(); }

  // The stream logger is made anew from each test's capture.
  RtspServiceTest() { spdlog::drop("rtsp_stream"); }
  ~RtspServiceTest() override { spdlog::drop("rtsp_stream"); }

  bool logged(const std::string& line) const {
    const std::vector<std::string> lines = capture.lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  bool loggedContaining(const std::string& text) const {
    const std::vector<std::string> lines = capture.lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }

  // Audio goes to a device-less output that pulls like a device.
  static rtsp::StreamImpl::AudioSinkMaker pullingAudio(std::shared_ptr<PullingAudioOutput::State> state) {
    return [state] {
      return std::make_shared<orvo::desktop::utils::audio::SinkImpl>(std::make_unique<PullingAudioOutput>(state));
    };
  }

  static inline std::unique_ptr<RtspTestServer> server;
  SpdlogCapture capture;
};

struct RefusedAddress {
  std::string url;
  std::string line;
};

TEST_F(RtspServiceTest, RefusesEmptyAndNonRtspAddressesWithoutAStream) {
  const std::vector<RefusedAddress> table{
      {"", "error: createStream: Stream URL is empty"},
      {"rtsps://127.0.0.1:322/video", "error: createStream: Stream URL is not RTSP"},
      {"http://127.0.0.1/video", "error: createStream: Stream URL is not RTSP"},
      {"file:///etc/passwd", "error: createStream: Stream URL is not RTSP"},
      {"/etc/passwd", "error: createStream: Stream URL is not RTSP"},
      {"rtspx://127.0.0.1/video", "error: createStream: Stream URL is not RTSP"},
  };
  RtspServiceImpl service(nullptr);
  for (const RefusedAddress& row : table) {
    SpdlogCapture rowCapture;
    EXPECT_EQ(service.createStream(row.url), nullptr) << row.url;
    EXPECT_THAT(rowCapture.lines(), ElementsAre(row.line)) << row.url;
  }
}

TEST_F(RtspServiceTest, PlaysVideoWithoutAudio) {
  RtspServiceImpl service(nullptr);
  Recorder recorder;
  std::shared_ptr<Stream> stream = service.createStream(server->url("/video"));
  ASSERT_NE(stream, nullptr);
  stream->setFrameCallback(recorder.frameCallback());
  stream->setStateCallback(recorder.stateCallback());

  ASSERT_TRUE(recorder.waitForFrames(5));
  EXPECT_THAT(recorder.states(), ElementsAre(State::kStreamConnecting, State::kStreamConnected));
  EXPECT_EQ(recorder.frameSize(), std::make_pair(RtspTestServer::kWidth, RtspTestServer::kHeight));
  EXPECT_TRUE(stream->isConnected());
  EXPECT_FALSE(stream->hasAudio());
  EXPECT_TRUE(logged("warning: Open Input warning: No Audio Stream"));
  EXPECT_TRUE(logged("info: open: The stream is opened, url [" + server->url("/video") + "]"));
  EXPECT_TRUE(logged("info: open: Connected"));
}

// Each picture's lateness behind the camera, recorded from the stream's frame callback: the camera sends the
// file's first picture at the start it tells, and each later one its presentation time after.
class Lateness {
public:
  explicit Lateness(std::function<std::optional<double>()> cameraStart) : _cameraStart(std::move(cameraStart)) {}

  std::function<void(std::shared_ptr<AVFrame>)> frameCallback() {
    return [this](std::shared_ptr<AVFrame> frame) {
      const double at = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
      std::lock_guard lock(_mutex);
      if (!_firstPts) {
        _firstPts = frame->pts;
      }
      _pictures.push_back({at, static_cast<double>(frame->pts - *_firstPts) / kRtpVideoClockRate});
    };
  }
  // The least lateness of a picture so far, in seconds; none before the camera told its start.
  std::optional<double> least() {
    const std::optional<double> start = _cameraStart();
    std::lock_guard lock(_mutex);
    if (!start || _pictures.empty()) {
      return std::nullopt;
    }
    double least = std::numeric_limits<double>::infinity();
    for (const Picture& picture : _pictures) {
      least = std::min(least, picture.at - (*start + picture.sinceFirst));
    }
    return least;
  }
  std::size_t pictures() {
    std::lock_guard lock(_mutex);
    return _pictures.size();
  }

private:
  static constexpr double kRtpVideoClockRate = 90000;
  struct Picture {
    double at;
    double sinceFirst;
  };
  std::function<std::optional<double>()> _cameraStart;
  std::mutex _mutex;
  std::optional<std::int64_t> _firstPts;
  std::vector<Picture> _pictures;
};

// A camera's video for the test camera to send: 20 s of a moving test picture at 30 fps, a key frame every
// keyFrameInterval pictures and never between them, with up to bFrames pictures in a row sent after a later one
// that they refer to.
bool makeCameraFile(const QString& file, int keyFrameInterval, int bFrames = 0) {
  QProcess ffmpeg;
  ffmpeg.start(QStringLiteral("ffmpeg"),
               {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=30", "-t", "20",
                "-c:v", "libx264", "-bf", QString::number(bFrames), "-g", QString::number(keyFrameInterval),
                "-sc_threshold", "0", "-pix_fmt", "yuv420p", file});
  return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

// Opening a stream reads its first pictures (about a second of them) before it returns: the stream's clock must
// not start only then, or every picture is shown that much after the camera sent it, for as long as it plays.
TEST(RtspLiveLatencyTest, PicturesOfALiveCameraAreShownSoonAfterItSendsThem) {
  QTemporaryDir media;
  const QString file = media.filePath(QStringLiteral("camera.mp4"));
  ASSERT_TRUE(makeCameraFile(file, 30));
  RtspTestServer camera(file);
  Lateness lateness([&camera]() -> std::optional<double> {
    const std::vector<QJsonObject> starts = camera.events(QStringLiteral("file_start"));
    if (starts.empty()) {
      return std::nullopt;
    }
    return starts.back().value("start").toDouble() / 1e9;
  });
  RtspServiceImpl service(nullptr);
  std::shared_ptr<Stream> stream = service.createStream(camera.url("/file/1"));
  ASSERT_NE(stream, nullptr);
  stream->setFrameCallback(lateness.frameCallback());

  // A quarter of a second is several times what decoding and the loopback take, and a fraction of the opening's
  // reading; the wait ends once the stream has run about as long as the file, which is when a late stream
  // would still be behind.
  constexpr double kBound = 0.25;
  EXPECT_TRUE(eventually([&] {
    const std::optional<double> least = lateness.least();
    return (least && *least < kBound) || lateness.pictures() >= 15 * 30;
  }));
  const std::optional<double> least = lateness.least();
  ASSERT_TRUE(least.has_value()) << "no picture, or the camera did not tell its start";
  EXPECT_LT(*least, kBound) << "of " << lateness.pictures() << " pictures";
}

// Whether each picture a stream shows was decoded whole (FFmpeg's decoder marks a picture decoded without the
// pictures it refers to, or with errors), and its time, in the order shown.
class Wholeness {
public:
  std::function<void(std::shared_ptr<AVFrame>)> frameCallback() {
    return [this](std::shared_ptr<AVFrame> frame) {
      std::lock_guard lock(_mutex);
      _whole.push_back((frame->flags & AV_FRAME_FLAG_CORRUPT) == 0 && frame->decode_error_flags == 0);
      _times.push_back(frame->pts);
      _changed.notify_all();
    };
  }
  // The first count pictures shown, once shown.
  std::vector<bool> first(std::size_t count, std::chrono::milliseconds timeout = 30s) {
    std::unique_lock lock(_mutex);
    _changed.wait_for(lock, timeout, [&] { return _whole.size() >= count; });
    return {_whole.begin(), _whole.begin() + static_cast<std::ptrdiff_t>(std::min(count, _whole.size()))};
  }
  std::vector<std::int64_t> times() {
    std::lock_guard lock(_mutex);
    return _times;
  }

private:
  std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<bool> _whole;
  std::vector<std::int64_t> _times;
};

struct FirstPictureCase {
  const char* name;
  int bFrames;
};

void PrintTo(const FirstPictureCase& firstPictureCase, std::ostream* out) {
  *out << firstPictureCase.name;
}

class RtspFirstPictureTest : public ::testing::TestWithParam<FirstPictureCase> {};

// FFmpeg's RTSP demuxer gives a camera's first picture, its key frame, without a time: every picture until the
// camera's next key frame refers to it. Here the camera sends a key frame only at its start. Pictures sent before
// the ones they follow are shown in their order all the same.
TEST_P(RtspFirstPictureTest, TheFirstPicturesOfACameraAreDecodedWhole) {
  QTemporaryDir media;
  const QString file = media.filePath(QStringLiteral("camera.mp4"));
  ASSERT_TRUE(makeCameraFile(file, 1000, GetParam().bFrames));
  RtspTestServer camera(file);
  Wholeness wholeness;
  RtspServiceImpl service(nullptr);
  std::shared_ptr<Stream> stream = service.createStream(camera.url("/file/1"));
  ASSERT_NE(stream, nullptr);
  stream->setFrameCallback(wholeness.frameCallback());

  EXPECT_EQ(wholeness.first(10), std::vector<bool>(10, true));
  const std::vector<std::int64_t> times = wholeness.times();
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end(), std::less_equal<>()))
      << ::testing::PrintToString(times);
}

INSTANTIATE_TEST_SUITE_P(Cameras, RtspFirstPictureTest,
                         ::testing::Values(FirstPictureCase{"InOrder", 0}, FirstPictureCase{"BFrames", 3}),
                         [](const ::testing::TestParamInfo<FirstPictureCase>& info) {
                           return std::string(info.param.name);
                         });

// When each picture a stream shows is shown, in order.
class ShownPictures {
public:
  std::function<void(std::shared_ptr<AVFrame>)> frameCallback() {
    return [this](std::shared_ptr<AVFrame>) {
      std::lock_guard lock(_mutex);
      _shown.push_back(std::chrono::steady_clock::now());
      _changed.notify_all();
    };
  }
  // Waits until count pictures are shown, or until the deadline that the first picture sets: a stream shown at
  // its camera's pace has shown them by then.
  std::vector<std::chrono::steady_clock::time_point> first(std::size_t count, double rate) {
    std::unique_lock lock(_mutex);
    _changed.wait_for(lock, 30s, [&] { return !_shown.empty(); });
    if (!_shown.empty()) {
      const auto deadline =
          _shown.front() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                               std::chrono::duration<double>(static_cast<double>(count) / rate + 2.0));
      _changed.wait_until(lock, deadline, [&] { return _shown.size() >= count; });
    }
    return _shown;
  }

private:
  std::mutex _mutex;
  std::condition_variable _changed;
  std::vector<std::chrono::steady_clock::time_point> _shown;
};

struct CameraClockCase {
  const char* name;
  RtspTestServer::CameraClock clock;
  double seconds;  // of pictures looked at
};

void PrintTo(const CameraClockCase& cameraClockCase, std::ostream* out) {
  *out << cameraClockCase.name;
}

class RtspCameraClockTest : public ::testing::TestWithParam<CameraClockCase> {};

// A live camera sends 15 pictures a second whatever its clock says; each is shown at most a second after the
// pace of the first one shown: a step of the camera's clock neither freezes the picture nor leaves it behind,
// and a clock that runs fast does not leave it ever further behind.
TEST_P(RtspCameraClockTest, PicturesKeepTheCamerasPace) {
  constexpr double kRate = 15.0;
  constexpr double kBound = 1.0;
  RtspTestServer camera(GetParam().clock);
  ShownPictures shown;
  RtspServiceImpl service(nullptr);
  std::shared_ptr<Stream> stream = service.createStream(camera.retimedUrl("/video15/interleaved"));
  ASSERT_NE(stream, nullptr);
  stream->setFrameCallback(shown.frameCallback());

  const auto count = static_cast<std::size_t>(GetParam().seconds * kRate);
  const std::vector<std::chrono::steady_clock::time_point> times = shown.first(count, kRate);
  ASSERT_GE(times.size(), count) << "pictures fell over 2 s behind the camera's pace, or stopped coming";
  double latest = 0.0;
  std::size_t latestAt = 0;
  for (std::size_t index = 0; index < count; ++index) {
    const double lateness =
        std::chrono::duration<double>(times[index] - times.front()).count() - static_cast<double>(index) / kRate;
    if (lateness > latest) {
      latest = lateness;
      latestAt = index;
    }
  }
  EXPECT_LT(latest, kBound) << "picture " << latestAt << " of " << count;
  if (GetParam().clock.jump != 0.0) {
    EXPECT_FALSE(camera.events(QStringLiteral("jumped")).empty()) << "the camera's clock did not jump";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, RtspCameraClockTest,
    ::testing::Values(CameraClockCase{"JumpsForward", {10.0, 3.0, 1.0}, 8.0},
                      CameraClockCase{"JumpsBack", {-10.0, 3.0, 1.0}, 8.0},
                      // Far faster than a camera's clock would run (the camera timeline's table has those), to
                      // fall seconds behind in a short test: 25 % fast, a second behind every 4 s but for the
                      // moves of the clock on, whose pictures left behind are caught up with, none passed over.
                      // Those read while the demuxer probes the stream (about 3 s with this server) start ahead of
                      // their pace: shown as they are decoded, or passed over behind a later one due too.
                      CameraClockCase{"RunsFast", {0.0, 0.0, 1.25}, 24.0}),
    [](const ::testing::TestParamInfo<CameraClockCase>& info) { return std::string(info.param.name); });

TEST_F(RtspServiceTest, AcceptsTheSchemeInCapitals) {
  RtspServiceImpl service(nullptr);
  Recorder recorder;
  std::string url = server->url("/video");
  url.replace(0, 4, "RTSP");
  std::shared_ptr<Stream> stream = service.createStream(url);
  ASSERT_NE(stream, nullptr);
  stream->setFrameCallback(recorder.frameCallback());
  EXPECT_TRUE(recorder.waitForFrames(1));
}

TEST_F(RtspServiceTest, KeepsCredentialsOutOfTheLog) {
  RtspServiceImpl service(nullptr);
  Recorder recorder;
  std::string url = server->url("/video");
  url.insert(7, "viewer:s3cr3t@");
  std::shared_ptr<Stream> stream = service.createStream(url);
  ASSERT_NE(stream, nullptr);
  stream->setStateCallback(recorder.stateCallback());
  ASSERT_TRUE(recorder.waitForState(State::kStreamConnected));

  std::string shown = server->url("/video");
  shown.insert(7, "<redacted>@");
  EXPECT_TRUE(logged("info: open: The stream is opened, url [" + shown + "]"));
  EXPECT_FALSE(loggedContaining("s3cr3t"));
}

TEST_F(RtspServiceTest, PlaysAudioWhenTheStreamHasItAndMutesIt) {
  auto audio = std::make_shared<PullingAudioOutput::State>();
  RtspServiceImpl service(nullptr, pullingAudio(audio));
  Recorder recorder;
  std::shared_ptr<Stream> stream = service.createStream(server->url("/av"));
  ASSERT_NE(stream, nullptr);
  stream->setFrameCallback(recorder.frameCallback());
  stream->setStateCallback(recorder.stateCallback());
  ASSERT_TRUE(recorder.waitForFrames(1));

  EXPECT_TRUE(stream->hasAudio());
  EXPECT_TRUE(audio->started);
  EXPECT_FALSE(stream->isAudioMuted());
  stream->muteAudio(true);
  EXPECT_TRUE(stream->isAudioMuted());
  EXPECT_EQ(audio->volume, 0.0f);
  stream->muteAudio(false);
  EXPECT_EQ(audio->volume, 1.0f);
  EXPECT_FALSE(logged("warning: Open Input warning: No Audio Stream"));
}

// Once a stream's sound has caught up with its clock, the device is given sound at (nearly) every pull. A sound
// packet arrives at the earliest its own length (here an eighth of a second) after its time: a clock that ran
// ahead of what the camera sends would keep the sink squeezing each sound it gets and then waiting in silence,
// for as long as the stream plays. A camera may also send nothing for a while after it answers PLAY.
TEST_F(RtspServiceTest, PlaysItsSoundWithoutGapsOnceCaughtUp) {
  for (const std::string& path : {server->url("/av"), server->lateUrl("/av/interleaved")}) {
    auto audio = std::make_shared<PullingAudioOutput::State>();
    RtspServiceImpl service(nullptr, pullingAudio(audio));
    std::shared_ptr<Stream> stream = service.createStream(path);
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(eventually([&] { return audio->pulls > audio->silentPulls; })) << path << ": no sound";
    // Five seconds of pulls from the first sound are past a catch-up of the first second's sound read as the
    // stream was opened; two more are the figure.
    const int heard = audio->pulls;
    ASSERT_TRUE(eventually([&] { return audio->pulls >= heard + 500; })) << path;
    const int pulls = audio->pulls;
    const int silent = audio->silentPulls;
    ASSERT_TRUE(eventually([&] { return audio->pulls >= pulls + 200; })) << path;
    EXPECT_LE(audio->silentPulls - silent, 4) << path << ": silent pulls of " << audio->pulls - pulls;
  }
}

TEST_F(RtspServiceTest, MutedBeforeConnectingStartsMuted) {
  auto audio = std::make_shared<PullingAudioOutput::State>();
  RtspServiceImpl service(nullptr, pullingAudio(audio));
  Recorder recorder;
  std::shared_ptr<Stream> stream = service.createStream(server->url("/av"));
  ASSERT_NE(stream, nullptr);
  stream->muteAudio(true);
  stream->setStateCallback(recorder.stateCallback());
  ASSERT_TRUE(recorder.waitForState(State::kStreamConnected));
  ASSERT_TRUE(stream->hasAudio());
  // The reader applies the choice right after it reports the connection.
  EXPECT_TRUE(eventually([&] { return audio->volume == 0.0f; }));
  EXPECT_TRUE(stream->isAudioMuted());
}

TEST_F(RtspServiceTest, AStateCallbackSetOnARunningStreamHearsConnectedAtOnce) {
  RtspServiceImpl service(nullptr);
  Recorder first;
  std::shared_ptr<Stream> stream = service.createStream(server->url("/video"));
  ASSERT_NE(stream, nullptr);
  stream->setStateCallback(first.stateCallback());
  ASSERT_TRUE(first.waitForState(State::kStreamConnected));

  Recorder second;
  stream->setStateCallback(second.stateCallback());
  EXPECT_THAT(second.states(), ElementsAre(State::kStreamConnected));
}

TEST_F(RtspServiceTest, ARefusedConnectionBreaksTheStreamForGood) {
  RtspServiceImpl service(nullptr);
  Recorder recorder;
  std::shared_ptr<Stream> stream =
      service.createStream("rtsp://127.0.0.1:" + std::to_string(test::closedTcpPort()) + "/video");
  ASSERT_NE(stream, nullptr);
  stream->setStateCallback(recorder.stateCallback());
  ASSERT_TRUE(recorder.waitForState(State::kStreamBrokenConnection));
  // A refusal may come before the callback is set: then the callback hears the final state at once.
  EXPECT_THAT(recorder.states(), ::testing::AnyOf(ElementsAre(State::kStreamConnecting, State::kStreamBrokenConnection),
                                                  ElementsAre(State::kStreamBrokenConnection)));
  EXPECT_FALSE(stream->isConnected());
  EXPECT_FALSE(stream->hasAudio());
  EXPECT_TRUE(loggedContaining("error: open: Open Input: "));
}

TEST_F(RtspServiceTest, ASilentServerBreaksTheStreamAfterTheNetworkTimeout) {
  test::SilentTcpServer silent;
  RtspServiceImpl service(nullptr);
  Recorder recorder;
  std::shared_ptr<Stream> stream =
      service.createStream("rtsp://127.0.0.1:" + std::to_string(silent.port()) + "/video");
  ASSERT_NE(stream, nullptr);
  stream->setStateCallback(recorder.stateCallback());
  EXPECT_THAT(recorder.states(), ElementsAre(State::kStreamConnecting));
  ASSERT_TRUE(recorder.waitForState(State::kStreamBrokenConnection, 20s));
  EXPECT_THAT(recorder.states(), ElementsAre(State::kStreamConnecting, State::kStreamBrokenConnection));
  EXPECT_TRUE(loggedContaining("error: open: Open Input: "));
}

TEST_F(RtspServiceTest, ReleasingAConnectingStreamInterruptsIt) {
  test::SilentTcpServer silent;
  Recorder recorder;
  {
    RtspServiceImpl service(nullptr);
    std::shared_ptr<Stream> stream =
        service.createStream("rtsp://127.0.0.1:" + std::to_string(silent.port()) + "/video");
    ASSERT_NE(stream, nullptr);
    stream->setStateCallback(recorder.stateCallback());
    // Released while the stream waits for the server's answer.
    ASSERT_TRUE(silent.waitForClient(20s));
  }
  // The release cut the callback off before the stream broke: it heard nothing more.
  EXPECT_THAT(recorder.states(), ElementsAre(State::kStreamConnecting));
  EXPECT_TRUE(loggedContaining("error: open: Open Input: "));
}

TEST_F(RtspServiceTest, TheLastReleaseOnTheMainThreadLeavesTheTeardownToAPoolThreadThatTheServiceAwaits) {
  auto audio = std::make_shared<PullingAudioOutput::State>();
  auto service = std::make_unique<RtspServiceImpl>(nullptr, pullingAudio(audio));
  Recorder recorder;
  std::shared_ptr<Stream> stream = service->createStream(server->url("/av"));
  ASSERT_NE(stream, nullptr);
  stream->setFrameCallback(recorder.frameCallback());
  ASSERT_TRUE(recorder.waitForFrames(1));
  ASSERT_TRUE(stream->hasAudio());

  // The teardown is held at the audio device until the test lets it go.
  audio->setGate(false);
  stream.reset();
  ASSERT_TRUE(audio->waitClosing(20s));
  EXPECT_FALSE(audio->closed);
  EXPECT_EQ(audio->volume, 0.0f);

  // Pacing only: the gate opens while the service's end most likely waits for it; opened earlier,
  // the end still has to find the teardown done.
  std::thread opener([&] {
    std::this_thread::sleep_for(200ms);
    audio->setGate(true);
  });
  service.reset();
  EXPECT_TRUE(audio->closed);
  opener.join();
}

TEST_F(RtspServiceTest, TheLastReleaseOnAnotherThreadTearsDownThere) {
  auto audio = std::make_shared<PullingAudioOutput::State>();
  RtspServiceImpl service(nullptr, pullingAudio(audio));
  Recorder recorder;
  std::shared_ptr<Stream> stream = service.createStream(server->url("/av"));
  ASSERT_NE(stream, nullptr);
  stream->setFrameCallback(recorder.frameCallback());
  ASSERT_TRUE(recorder.waitForFrames(1));
  ASSERT_TRUE(stream->hasAudio());

  // The teardown is held at the audio device: the release waits for it there.
  audio->setGate(false);
  std::atomic<bool> released{false};
  std::thread releaser([&, owned = std::move(stream)]() mutable {
    owned.reset();
    released = true;
  });
  ASSERT_TRUE(audio->waitClosing(20s));
  // The release must not end over this span while the teardown is held.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(released);
  audio->setGate(true);
  releaser.join();
  EXPECT_TRUE(audio->closed);
}

}  // namespace
}  // namespace desktop::videowall
