#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "videowall/support/spdlog_capture.h"
#include "videowall/utils/media_fixture.h"
#include "videowall/utils/master_clock.h"
#include "videowall/utils/video/decoder_impl.h"
#include "videowall/utils/video/get_cpu_frame.h"
#include "videowall/utils/video/sink_impl.h"
#include "hw_video_decoding/test_frames.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/hwcontext.h>
#include <libavutil/log.h>
}

namespace orvo::desktop::utils::video {
namespace {

using namespace std::chrono_literals;
using ::desktop::videowall::test::SpdlogCapture;
using test::Demuxer;
using test::MediaFile;
using testing::Contains;

// Frames the video sink hands over, with their presentation times in seconds.
class FrameCollector {
 public:
  explicit FrameCollector(AVRational timeBase) : timeBase(timeBase) {}

  std::function<void(std::unique_ptr<AVFrame, AVFrameDeleter>)> callback() {
    return [this](std::unique_ptr<AVFrame, AVFrameDeleter> frame) {
      std::lock_guard lock(mutex);
      times.push_back(static_cast<double>(frame->pts) * av_q2d(timeBase));
      sizes.emplace_back(frame->width, frame->height);
      whole.push_back((frame->flags & AV_FRAME_FLAG_CORRUPT) == 0 && frame->decode_error_flags == 0);
      condition.notify_all();
    };
  }

  // Waits (generously: only a broken pipeline takes this long) until `count` frames have come.
  bool waitFor(std::size_t count) {
    std::unique_lock lock(mutex);
    return condition.wait_for(lock, 60s, [&] { return times.size() >= count; });
  }

  std::vector<double> shownTimes() const {
    std::lock_guard lock(mutex);
    return times;
  }

  std::vector<std::pair<int, int>> shownSizes() const {
    std::lock_guard lock(mutex);
    return sizes;
  }

  // Whether each frame shown was decoded whole: FFmpeg's decoder marks one decoded without the frames it refers
  // to, or with errors.
  std::vector<bool> shownWhole() const {
    std::lock_guard lock(mutex);
    return whole;
  }

 private:
  const AVRational timeBase;
  mutable std::mutex mutex;
  std::condition_variable condition;
  std::vector<double> times;
  std::vector<std::pair<int, int>> sizes;
  std::vector<bool> whole;
};

struct VideoCase {
  std::string name;
  std::vector<std::string> encoder;
};

std::vector<std::string> testPattern(int frames, const std::string& size) {
  return {"-f", "lavfi", "-i", "testsrc=size=" + size + ":rate=25", "-frames:v", std::to_string(frames)};
}

std::vector<std::string> concat(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

const std::vector<VideoCase> kVideoCases = {
    {"h264", {"-c:v", "libx264", "-bf", "0", "-g", "10", "-pix_fmt", "yuv420p"}},
    {"hevc", {"-c:v", "libx265", "-x265-params", "bframes=0:keyint=10:log-level=error", "-pix_fmt", "yuv420p"}},
    {"mjpeg", {"-c:v", "mjpeg", "-pix_fmt", "yuvj420p"}},
};

void PrintTo(const VideoCase& videoCase, std::ostream* out) {
  *out << videoCase.name;
}

class VideoPipelineTest : public testing::TestWithParam<VideoCase> {};

constexpr int kFrames = 20;

void expectFramesInOrder(const std::vector<double>& times, std::size_t count) {
  ASSERT_EQ(times.size(), count);
  for (std::size_t i = 0; i < times.size(); ++i) {
    EXPECT_NEAR(times[i], static_cast<double>(i) / 25.0, 1e-9) << "frame " << i;
  }
}

TEST_P(VideoPipelineTest, WithoutAClockEveryFrameIsShownInOrder) {
  MediaFile file("video.mkv", concat(testPattern(kFrames, "160x120"), GetParam().encoder));
  ASSERT_TRUE(file.made());
  Demuxer demuxer(file.path());
  const AVStream* stream = demuxer.stream(AVMEDIA_TYPE_VIDEO);
  ASSERT_NE(stream, nullptr);

  FrameCollector collector(stream->time_base);
  auto clock = std::make_shared<MasterClock>();
  auto sink = std::make_shared<SinkImpl>();
  ASSERT_TRUE(sink->init(clock, collector.callback(), 1ms));
  auto decoder = std::make_shared<DecoderImpl>();
  ASSERT_TRUE(decoder->init(stream, sink));
  if (GetParam().name == "mjpeg") {
    EXPECT_FALSE(decoder->isHardware()) << "only H.264 and H.265 try hardware decoding";
  }
  while (auto packet = demuxer.read()) {
    if (packet->stream_index == stream->index) {
      ASSERT_TRUE(decoder->push(std::move(packet)));
    }
  }
  ASSERT_TRUE(collector.waitFor(kFrames));
  decoder.reset();
  sink.reset();

  expectFramesInOrder(collector.shownTimes(), kFrames);
  for (const auto& [width, height] : collector.shownSizes()) {
    EXPECT_EQ(width, 160);
    EXPECT_EQ(height, 120);
  }
  EXPECT_FALSE(clock->videoTimeValid) << "a clock that does not run takes no video time";
}

TEST_P(VideoPipelineTest, ARunningClockPacesTheFramesAndTakesTheirTimes) {
  MediaFile file("video.mkv", concat(testPattern(kFrames, "160x120"), GetParam().encoder));
  ASSERT_TRUE(file.made());
  Demuxer demuxer(file.path());
  const AVStream* stream = demuxer.stream(AVMEDIA_TYPE_VIDEO);
  ASSERT_NE(stream, nullptr);

  FrameCollector collector(stream->time_base);
  auto clock = std::make_shared<MasterClock>();
  auto sink = std::make_shared<SinkImpl>();
  ASSERT_TRUE(sink->init(clock, collector.callback(), 40ms));
  auto decoder = std::make_shared<DecoderImpl>();
  ASSERT_TRUE(decoder->init(stream, sink));
  startClock(*clock, 0.0);
  while (auto packet = demuxer.read()) {
    if (packet->stream_index == stream->index) {
      ASSERT_TRUE(decoder->push(std::move(packet)));
    }
  }
  ASSERT_TRUE(collector.waitFor(kFrames));
  decoder.reset();
  sink.reset();

  expectFramesInOrder(collector.shownTimes(), kFrames);
  EXPECT_TRUE(clock->videoTimeValid);
  EXPECT_NEAR(clock->videoTime, (kFrames - 1) / 25.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Codecs, VideoPipelineTest, testing::ValuesIn(kVideoCases),
                         [](const testing::TestParamInfo<VideoCase>& info) { return info.param.name; });

// A file of kFrames test-pattern frames, its video decoded into a sink without a running clock (which shows every
// frame as it comes).
class UnpacedPipeline {
 public:
  explicit UnpacedPipeline(const std::vector<std::string>& encoder)
      : file("video.mkv", concat(testPattern(kFrames, "160x120"), encoder)) {
    if (!file.made()) {
      return;
    }
    demuxer.emplace(file.path());
    const AVStream* stream = demuxer->stream(AVMEDIA_TYPE_VIDEO);
    if (stream == nullptr) {
      return;
    }
    collector.emplace(stream->time_base);
    auto sink = std::make_shared<SinkImpl>();
    auto made = std::make_shared<DecoderImpl>();
    if (sink->init(std::make_shared<MasterClock>(), collector->callback(), 1ms) && made->init(stream, sink)) {
      decoder = std::move(made);
    }
  }

  // The file was made and its decoder and sink set up.
  bool ready() const { return decoder != nullptr; }
  // The file's packets in order, then an empty one.
  std::unique_ptr<AVPacket, AVPacketDeleter> read() { return demuxer->read(); }
  bool push(std::unique_ptr<AVPacket, AVPacketDeleter> packet) { return decoder->push(std::move(packet)); }
  // Waits until count frames have been shown, then ends the decoder and with it the sink.
  bool finish(std::size_t count) {
    const bool shown = collector->waitFor(count);
    decoder.reset();
    return shown;
  }
  const FrameCollector& shown() const { return *collector; }
  AVRational timeBase() const { return demuxer->stream(AVMEDIA_TYPE_VIDEO)->time_base; }

 private:
  MediaFile file;
  std::optional<Demuxer> demuxer;
  std::optional<FrameCollector> collector;
  std::shared_ptr<DecoderImpl> decoder;
};

// A packet the decoder cannot decode is logged and skipped; the frames after it still come.
TEST(VideoPipelineErrorTest, ABrokenPacketIsSkipped) {
  SpdlogCapture capture;
  spdlog::drop("video_decoder");
  UnpacedPipeline pipeline(kVideoCases[2].encoder);
  ASSERT_TRUE(pipeline.ready());
  int index = 0;
  while (auto packet = pipeline.read()) {
    if (index++ == kFrames / 2) {
      std::unique_ptr<AVPacket, AVPacketDeleter> broken(av_packet_alloc());
      ASSERT_EQ(av_new_packet(broken.get(), 64), 0);
      std::fill(broken->data, broken->data + 64, std::uint8_t{0x42});
      broken->pts = packet->pts;
      broken->flags = AV_PKT_FLAG_KEY;
      ASSERT_TRUE(pipeline.push(std::move(broken)));
    }
    ASSERT_TRUE(pipeline.push(std::move(packet)));
  }
  ASSERT_TRUE(pipeline.finish(kFrames));
  spdlog::drop("video_decoder");

  expectFramesInOrder(pipeline.shown().shownTimes(), kFrames);
  const std::vector<std::string> lines = capture.lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("warning: decode: avcodec_send_packet failed: ") ||
           line.starts_with("warning: drainFrames: avcodec_receive_frame failed: ");
  }));
}

struct TimelessPacketCase {
  std::string name;
  std::vector<std::string> encoder;  // one key frame, at the start: every later frame refers to the frames before it
  int first;                         // the packets first .. first + count - 1 come without a time
  int count;
};

void PrintTo(const TimelessPacketCase& timelessCase, std::ostream* out) {
  *out << timelessCase.name;
}

class TimelessPacketTest : public testing::TestWithParam<TimelessPacketCase> {};

// A packet without a time (as FFmpeg's RTSP demuxer gives a camera's first key frame) is still decoded, for the
// frames after it that refer to it, but its own frame is not shown: nothing is shown without a time, and every
// frame with one is, whole and in order, also where the decoder reorders frames.
TEST_P(TimelessPacketTest, IsDecodedForTheFramesAfterItButNotShown) {
  const TimelessPacketCase& c = GetParam();
  UnpacedPipeline pipeline(c.encoder);
  ASSERT_TRUE(pipeline.ready());
  std::set<long> timeless;  // the frames' numbers
  int index = 0;
  while (auto packet = pipeline.read()) {
    if (index >= c.first && index < c.first + c.count) {
      timeless.insert(std::lround(static_cast<double>(packet->pts) * av_q2d(pipeline.timeBase()) * 25.0));
      packet->pts = AV_NOPTS_VALUE;
      packet->dts = AV_NOPTS_VALUE;
    }
    ++index;
    ASSERT_TRUE(pipeline.push(std::move(packet)));
  }
  const std::size_t shown = kFrames - static_cast<std::size_t>(c.count);
  // An empty packet ends the stream: the decoder gives the frames it holds back for reordering.
  ASSERT_TRUE(pipeline.push(std::unique_ptr<AVPacket, AVPacketDeleter>(av_packet_alloc())));
  ASSERT_TRUE(pipeline.finish(shown));

  std::vector<double> expected;
  for (int frame = 0; frame < kFrames; ++frame) {
    if (!timeless.contains(frame)) {
      expected.push_back(frame / 25.0);
    }
  }
  ASSERT_EQ(timeless.size(), static_cast<std::size_t>(c.count));
  EXPECT_THAT(pipeline.shown().shownTimes(), testing::Pointwise(testing::DoubleNear(1e-9), expected));
  EXPECT_EQ(pipeline.shown().shownWhole(), std::vector<bool>(shown, true));
}

const std::vector<std::string> kOneKeyFrameH264 = {"-c:v", "libx264", "-bf", "0", "-g", "1000",
                                                   "-sc_threshold", "0", "-pix_fmt", "yuv420p"};
// Up to three frames in a row come after a later one that they refer to: the decoder gives them back reordered.
const std::vector<std::string> kOneKeyFrameH264BFrames = {"-c:v", "libx264", "-bf", "3", "-g", "1000",
                                                          "-sc_threshold", "0", "-pix_fmt", "yuv420p"};
const std::vector<std::string> kOneKeyFrameHevc = {
    "-c:v", "libx265", "-x265-params", "bframes=0:keyint=1000:scenecut=0:log-level=error", "-pix_fmt", "yuv420p"};

INSTANTIATE_TEST_SUITE_P(Packets, TimelessPacketTest,
                         testing::Values(TimelessPacketCase{"key_frame", kOneKeyFrameH264, 0, 1},
                                         TimelessPacketCase{"later_frame", kOneKeyFrameH264, 7, 1},
                                         TimelessPacketCase{"first_five", kOneKeyFrameH264, 0, 5},
                                         TimelessPacketCase{"b_frames_key_frame", kOneKeyFrameH264BFrames, 0, 1},
                                         TimelessPacketCase{"b_frames_later_frames", kOneKeyFrameH264BFrames, 5, 3},
                                         TimelessPacketCase{"hevc_key_frame", kOneKeyFrameHevc, 0, 1}),
                         [](const testing::TestParamInfo<TimelessPacketCase>& info) { return info.param.name; });

// The reader stops while every queue is full and the decoder and sink threads are busy; dropping the decoder
// (which owns the sink) ends all threads.
TEST(VideoPipelineTeardownTest, StopsWhileQueuesAreFull) {
  constexpr int kLongStream = 750;  // more packets than the decoder's queue holds
  MediaFile file("long.mkv", concat(testPattern(kLongStream, "64x48"), kVideoCases[0].encoder));
  ASSERT_TRUE(file.made());
  Demuxer demuxer(file.path());
  const AVStream* stream = demuxer.stream(AVMEDIA_TYPE_VIDEO);
  ASSERT_NE(stream, nullptr);

  FrameCollector collector(stream->time_base);
  auto clock = std::make_shared<MasterClock>();
  auto sink = std::make_shared<SinkImpl>();
  ASSERT_TRUE(sink->init(clock, collector.callback(), 40ms));
  auto decoder = std::make_shared<DecoderImpl>();
  ASSERT_TRUE(decoder->init(stream, sink));
  sink.reset();  // the decoder owns its sink from now on
  startClock(*clock, 0.0);

  std::atomic<bool> stop{false};
  std::atomic<int> pushed{0};
  std::thread reader([&, decoder = std::move(decoder)]() mutable {
    while (!stop) {
      auto packet = demuxer.read();
      if (!packet) {
        break;
      }
      if (packet->stream_index == stream->index && decoder->push(std::move(packet))) {
        ++pushed;
      }
    }
    decoder.reset();  // closes the packet queue, joins the decoder, then the sink
  });
  ASSERT_TRUE(collector.waitFor(3));
  stop = true;
  reader.join();

  const std::vector<double> times = collector.shownTimes();
  EXPECT_LT(times.size(), static_cast<std::size_t>(kLongStream));
  EXPECT_LT(pushed.load(), kLongStream);
  expectFramesInOrder(times, times.size());
}

TEST(VideoDecoderTest, InitChecksItsArgumentsAndRunsOnce) {
  SpdlogCapture capture;
  spdlog::drop("video_decoder");
  MediaFile file("video.mkv", concat(testPattern(2, "64x48"), kVideoCases[2].encoder));
  ASSERT_TRUE(file.made());
  Demuxer demuxer(file.path());
  const AVStream* stream = demuxer.stream(AVMEDIA_TYPE_VIDEO);
  ASSERT_NE(stream, nullptr);
  auto sink = std::make_shared<SinkImpl>();

  DecoderImpl decoder;
  EXPECT_FALSE(decoder.init(nullptr, sink));
  EXPECT_FALSE(decoder.init(stream, nullptr));
  EXPECT_TRUE(decoder.init(stream, sink));
  EXPECT_TRUE(decoder.init(stream, sink));
  spdlog::drop("video_decoder");

  EXPECT_THAT(capture.lines(), Contains("error: init: Stream is not set"));
  EXPECT_THAT(capture.lines(), Contains("error: init: Sink is not set"));
  EXPECT_THAT(capture.lines(), Contains("error: initDecoder: Unsupported video codec: mjpeg"));
  EXPECT_THAT(capture.lines(), Contains("debug: initDecoder: Initialized SW decoder"));
  EXPECT_THAT(capture.lines(), Contains("info: init: Decoder is already inited"));
}

// What FFmpeg logs from inside a hardware device's making or freeing (its AVHWDeviceContext) shows
// when two threads are in there at once: each thread's first such line waits a while for another
// thread's.
class HardwareDeviceOverlap {
 public:
  HardwareDeviceOverlap() {
    current = this;
    av_log_set_callback(&HardwareDeviceOverlap::log);
  }
  ~HardwareDeviceOverlap() {
    av_log_set_callback(av_log_default_callback);
    current = nullptr;
  }
  HardwareDeviceOverlap(const HardwareDeviceOverlap&) = delete;
  HardwareDeviceOverlap& operator=(const HardwareDeviceOverlap&) = delete;

  bool seen() const {
    std::lock_guard lock(mutex);
    return !threads.empty();
  }
  bool overlapped() const {
    std::lock_guard lock(mutex);
    return overlap;
  }

 private:
  static void log(void* object, int, const char*, va_list) {
    const AVClass* logClass = object != nullptr ? *static_cast<const AVClass**>(object) : nullptr;
    if (logClass != nullptr && std::strcmp(logClass->class_name, "AVHWDeviceContext") == 0) {
      current->onDeviceLine();
    }
  }

  void onDeviceLine() {
    std::unique_lock lock(mutex);
    if (!threads.insert(std::this_thread::get_id()).second) {
      return;
    }
    ++inside;
    overlap = overlap || inside > 1;
    condition.notify_all();
    condition.wait_for(lock, 500ms, [&] { return overlap; });
    --inside;
  }

  static inline HardwareDeviceOverlap* current = nullptr;
  mutable std::mutex mutex;
  std::condition_variable condition;
  std::set<std::thread::id> threads;
  int inside = 0;
  bool overlap = false;
};

// The Vulkan loader crashes when one thread looks a device's functions up while another makes or frees
// an instance, separate instances or not: the cameras' decoders, each on its stream's thread, try
// their hardware devices one at a time.
TEST(VideoDecoderTest, DecodersOnSeveralThreadsTryTheirHardwareDevicesOneAtATime) {
  MediaFile file("video.mp4", concat(testPattern(2, "64x48"), kVideoCases[0].encoder));
  ASSERT_TRUE(file.made());
  Demuxer demuxer(file.path());
  const AVStream* stream = demuxer.stream(AVMEDIA_TYPE_VIDEO);
  ASSERT_NE(stream, nullptr);

  HardwareDeviceOverlap overlap;
  constexpr int kDecoders = 3;
  std::atomic<int> ready = 0;
  std::atomic<int> inited = 0;
  std::vector<std::thread> threads;
  for (int index = 0; index < kDecoders; ++index) {
    threads.emplace_back([&] {
      ++ready;
      while (ready.load() < kDecoders) {
        std::this_thread::yield();
      }
      DecoderImpl decoder;
      inited += decoder.init(stream, std::make_shared<SinkImpl>()) ? 1 : 0;
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }

  EXPECT_EQ(inited.load(), kDecoders);
  if (!overlap.seen()) {
    GTEST_SKIP() << "FFmpeg logged nothing from a hardware device here";
  }
  EXPECT_FALSE(overlap.overlapped());
}

TEST(VideoSinkTest, InitChecksItsArgumentsAndRunsOnce) {
  SpdlogCapture capture;
  spdlog::drop("video_sink");
  auto clock = std::make_shared<MasterClock>();
  auto callback = [](std::unique_ptr<AVFrame, AVFrameDeleter>) {};
  {
    SinkImpl sink;
    EXPECT_FALSE(sink.init(nullptr, callback, 10ms));
    EXPECT_FALSE(sink.init(clock, nullptr, 10ms));
    EXPECT_TRUE(sink.init(clock, callback, 10ms));
    EXPECT_TRUE(sink.init(clock, callback, 10ms));
  }
  spdlog::drop("video_sink");
  EXPECT_THAT(capture.lines(), Contains("info: init: Master clock is not set"));
  EXPECT_THAT(capture.lines(), Contains("info: init: Frame callback isn't valid"));
  EXPECT_THAT(capture.lines(), Contains("info: init: Sink is already inited"));
}

// The destructor ends the sink while frames wait far ahead of the clock.
TEST(VideoSinkTest, DestructionDropsFramesThatAreNotDue) {
  auto clock = std::make_shared<MasterClock>();
  startClock(*clock, -1000.0);
  setVideoTime(*clock, -1000.0);
  std::atomic<int> shown{0};
  {
    SinkImpl sink;
    ASSERT_TRUE(sink.init(clock, [&](std::unique_ptr<AVFrame, AVFrameDeleter>) { ++shown; }, 10ms));
    for (int i = 0; i < 4; ++i) {
      sink.push(FrameStamped{std::unique_ptr<AVFrame, AVFrameDeleter>(av_frame_alloc()), 1.0 + i});
    }
  }
  EXPECT_EQ(shown.load(), 0);
}

// The pts of the frames a sink shows, in order, as its show callback records them on the sink's thread.
struct ShownFrames {
  std::mutex mutex;
  std::condition_variable condition;
  std::vector<std::int64_t> shown;

  auto recorder() {
    return [this](std::unique_ptr<AVFrame, AVFrameDeleter> frame) {
      std::lock_guard lock(mutex);
      shown.push_back(frame->pts);
      condition.notify_all();
    };
  }
  template <typename Until>
  bool waitUntil(Until until) {
    std::unique_lock lock(mutex);
    return condition.wait_for(lock, 60s, [&] { return until(std::as_const(shown)); });
  }
  std::vector<std::int64_t> snapshot() {
    std::lock_guard lock(mutex);
    return shown;
  }
};

// `count` frames `spacing` seconds apart from time 0, pts 0 on.
void pushFrames(SinkImpl& sink, int count, double spacing = 1 / 32.0) {
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<AVFrame, AVFrameDeleter> frame(av_frame_alloc());
    frame->pts = i;
    sink.push(FrameStamped{std::move(frame), i * spacing});
  }
}

// With the clock's time in the test's hands: frames up to the master time are shown, a later one waits until the
// clock reaches it.
TEST(VideoSinkTest, FramesWaitForTheClock) {
  std::atomic<double> now{100.0};
  auto clock = std::make_shared<MasterClock>();
  startClock(*clock, 0.0, now);
  now = 100.078125;  // master time 2.5 / 32 s
  ShownFrames frames;
  auto sink = std::make_unique<SinkImpl>([&] { return now.load(); });
  ASSERT_TRUE(sink->init(clock, frames.recorder(), 5ms));
  auto shownCount = [&](std::size_t count) {
    return frames.waitUntil([count](const auto& shown) { return shown.size() >= count; });
  };
  pushFrames(*sink, 4);
  ASSERT_TRUE(shownCount(3));
  std::this_thread::sleep_for(50ms);  // ten refresh periods: the fourth frame is still not due
  EXPECT_EQ(frames.snapshot(), (std::vector<std::int64_t>{0, 1, 2}));
  EXPECT_DOUBLE_EQ(clock->videoTime, 2 / 32.0);

  now = 100.25;
  ASSERT_TRUE(shownCount(4));
  sink.reset();
  EXPECT_EQ(frames.shown, (std::vector<std::int64_t>{0, 1, 2, 3}));
  EXPECT_DOUBLE_EQ(clock->videoTime, 3 / 32.0);
}

struct SlowCameraCase {
  std::string name;
  double spacing;  // between the camera's pictures
  double held;     // the master time held after the first picture is shown, short of the second's time
};

void PrintTo(const SlowCameraCase& slowCameraCase, std::ostream* out) {
  *out << slowCameraCase.name;
}

class VideoSinkSlowCameraTest : public testing::TestWithParam<SlowCameraCase> {};

// A camera below ten pictures a second has the clock more than 0.1 s past its picture shown last well before the
// next one is due: that is its pace, not a picture behind. Each picture waits for the clock to reach it.
TEST_P(VideoSinkSlowCameraTest, EachPictureWaitsForTheClockToReachIt) {
  const SlowCameraCase& c = GetParam();
  std::atomic<double> now{100.0};
  auto clock = std::make_shared<MasterClock>();
  startClock(*clock, 0.0, now);
  ShownFrames frames;
  auto sink = std::make_unique<SinkImpl>([&] { return now.load(); });
  ASSERT_TRUE(sink->init(clock, frames.recorder(), 5ms));
  auto shownCount = [&](std::size_t count) {
    return frames.waitUntil([count](const auto& shown) { return shown.size() >= count; });
  };
  pushFrames(*sink, 4, c.spacing);
  ASSERT_TRUE(shownCount(1));
  now = 100.0 + c.held;
  std::this_thread::sleep_for(50ms);  // ten refresh periods: the second picture is still not due
  EXPECT_EQ(frames.snapshot(), (std::vector<std::int64_t>{0}));

  now = 100.0 + c.spacing;
  ASSERT_TRUE(shownCount(2));
  sink.reset();
  EXPECT_EQ(frames.shown, (std::vector<std::int64_t>{0, 1}));
  EXPECT_DOUBLE_EQ(clock->videoTime, c.spacing);
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, VideoSinkSlowCameraTest,
    testing::Values(SlowCameraCase{"four_a_second_halfway", 1 / 4.0, 1 / 8.0},
                    SlowCameraCase{"four_a_second_three_quarters", 1 / 4.0, 3 / 16.0},
                    SlowCameraCase{"eight_a_second_just_before", 1 / 8.0, 7 / 64.0},
                    SlowCameraCase{"sixteen_a_second_halfway", 1 / 16.0, 1 / 32.0}),
    [](const testing::TestParamInfo<SlowCameraCase>& info) { return info.param.name; });

struct BacklogCase {
  std::string name;
  double master;     // while the sink looks: times are sums of powers of two, exact
  double catchUpTo;  // the clock's: how far a move of it on left pictures to catch up with
  std::vector<std::int64_t> shown;
};

void PrintTo(const BacklogCase& backlogCase, std::ostream* out) {
  *out << backlogCase.name;
}

class VideoSinkBacklogTest : public testing::TestWithParam<BacklogCase> {};

// Four frames, 1/32 s apart, held at once behind the clock (a decoder's burst, the pictures read while the stream
// was probed), with the clock's time held still: a frame more than 0.1 s behind while the next one is due too is
// passed over, so that the picture is back with the clock, and the sound, at once rather than after its backlog
// shown at twice its rate; frames a move of the clock on left behind are shown all the same, none cut.
TEST_P(VideoSinkBacklogTest, FramesFarBehindArePassedOverUnlessAMoveOfTheClockLeftThemBehind) {
  const BacklogCase& c = GetParam();
  constexpr double kStarted = 100.0;
  auto clock = std::make_shared<MasterClock>();
  startClock(*clock, 0.0, kStarted);
  clock->catchUpTo = c.catchUpTo;
  ShownFrames frames;
  auto sink = std::make_unique<SinkImpl>([&] { return kStarted + c.master; });
  // Queued before the sink runs, so that its first look finds all four.
  pushFrames(*sink, 4);
  ASSERT_TRUE(sink->init(clock, frames.recorder(), 5ms));
  // The last frame is due and has none after it: it is shown whatever is passed over.
  ASSERT_TRUE(frames.waitUntil([](const auto& shown) { return !shown.empty() && shown.back() == 3; }));
  sink.reset();
  EXPECT_EQ(frames.shown, c.shown);
  EXPECT_DOUBLE_EQ(clock->videoTime, 3 / 32.0);
}

INSTANTIATE_TEST_SUITE_P(
    Backlogs, VideoSinkBacklogTest,
    testing::Values(
        // Up to 0.5 s behind: only the last, the latest the clock has come to.
        BacklogCase{"far_behind", 0.5, -INFINITY, {3}},
        // 5/32 s and 4/32 s behind are passed over; 3/32 s and less are shown, caught up at twice their rate.
        BacklogCase{"the_first_two_over_a_tenth_behind", 5 / 32.0, -INFINITY, {2, 3}},
        BacklogCase{"all_within_a_tenth", 3 / 32.0, -INFINITY, {0, 1, 2, 3}},
        // A move of the clock on left all four behind: they are caught up with.
        BacklogCase{"a_move_on_left_them_behind", 0.5, 0.5, {0, 1, 2, 3}},
        // A move that left the first two behind only.
        BacklogCase{"a_move_on_left_the_first_two_behind", 0.5, 1 / 32.0, {0, 1, 3}}),
    [](const testing::TestParamInfo<BacklogCase>& info) { return info.param.name; });

// A backlog eight times as long as the sink's queue (a stall's pictures, decoded at once), every picture of it
// more than 0.1 s behind the clock, held still: the decoder waits with the rest while the queue is full, the later
// pictures due behind it. The sink gets to the latest, in order, without waiting out half a refresh period (half a
// second here) after every other queueful, which held the picture that long behind the sound each time (a second
// and a half in all). The bound stays short of that: on a loaded machine the passing over alone took a second.
TEST(VideoSinkTest, ABacklogLongerThanTheQueueIsPassedOverWithoutWaitingForALookAtEachQueueful) {
  constexpr int kFrames = 8 * static_cast<int>(SinkImpl::kQueueCapacity);
  constexpr double kStarted = 100.0;
  auto clock = std::make_shared<MasterClock>();
  startClock(*clock, 0.0, kStarted);
  ShownFrames frames;
  auto sink = std::make_unique<SinkImpl>([] { return kStarted + 2.0; });
  ASSERT_TRUE(sink->init(clock, frames.recorder(), SinkImpl::kLongestRefreshPeriod));
  const auto pushedAt = std::chrono::steady_clock::now();
  std::thread decoder([&] { pushFrames(*sink, kFrames); });
  ASSERT_TRUE(frames.waitUntil([](const auto& shown) { return !shown.empty() && shown.back() == kFrames - 1; }));
  EXPECT_LT(std::chrono::steady_clock::now() - pushedAt, 1.4 * SinkImpl::kLongestRefreshPeriod);
  decoder.join();
  sink.reset();
  EXPECT_TRUE(std::is_sorted(frames.shown.begin(), frames.shown.end()));
}

// Processor time of this whole process, in seconds.
double processCpuSeconds() {
  timespec time{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}

// A refresh period guessed from a frame rate above 1000 fps comes as 0 ms (or less): the idle sink still sleeps
// between its looks at the queue instead of spinning a core.
TEST(VideoSinkTest, AnIdleSinkSleepsAlsoAtAPeriodOfNoMilliseconds) {
  for (const auto period : {0ms, -5ms}) {
    auto clock = std::make_shared<MasterClock>();
    SinkImpl sink;
    ASSERT_TRUE(sink.init(clock, [](std::unique_ptr<AVFrame, AVFrameDeleter>) {}, period));
    const double before = processCpuSeconds();
    std::this_thread::sleep_for(1s);  // the span measured, not a wait for the sink
    EXPECT_LT(processCpuSeconds() - before, 0.2) << period.count() << " ms";
  }
}

// A period of an hour would leave a frame pushed into the idle sink waiting that long: the sink looks again
// after a second at most.
TEST(VideoSinkTest, AnIdleSinkLooksAtItsQueueAtLeastEverySecond) {
  auto clock = std::make_shared<MasterClock>();
  std::mutex mutex;
  std::condition_variable condition;
  bool shown = false;
  SinkImpl sink;
  ASSERT_TRUE(sink.init(
      clock,
      [&](std::unique_ptr<AVFrame, AVFrameDeleter>) {
        std::lock_guard lock(mutex);
        shown = true;
        condition.notify_all();
      },
      std::chrono::hours(1)));
  // Gives the worker time to find the queue empty and go to sleep (should it not, the frame is only shown sooner).
  std::this_thread::sleep_for(50ms);
  sink.push(FrameStamped{std::unique_ptr<AVFrame, AVFrameDeleter>(av_frame_alloc()), 0.0});
  std::unique_lock lock(mutex);
  EXPECT_TRUE(condition.wait_for(lock, 20s, [&] { return shown; }));
}

// A live picture pushed into a sink that has nothing to show is shown as it comes, not at the sink's next look a
// refresh period later (a second here): up to a frame's time of latency at a camera's rate.
TEST(VideoSinkTest, AnIdleSinkShowsAPushedFrameWithoutWaitingOutItsPeriod) {
  auto clock = std::make_shared<MasterClock>();
  std::mutex mutex;
  std::condition_variable condition;
  std::optional<std::chrono::steady_clock::time_point> shownAt;
  SinkImpl sink;
  ASSERT_TRUE(sink.init(
      clock,
      [&](std::unique_ptr<AVFrame, AVFrameDeleter>) {
        std::lock_guard lock(mutex);
        shownAt = std::chrono::steady_clock::now();
        condition.notify_all();
      },
      SinkImpl::kLongestRefreshPeriod));
  // Gives the worker time to find the queue empty and go to sleep (should it not, the frame is only shown sooner).
  std::this_thread::sleep_for(50ms);
  const auto pushedAt = std::chrono::steady_clock::now();
  sink.push(FrameStamped{std::unique_ptr<AVFrame, AVFrameDeleter>(av_frame_alloc()), 0.0});
  std::unique_lock lock(mutex);
  ASSERT_TRUE(condition.wait_for(lock, 20s, [&] { return shownAt.has_value(); }));
  EXPECT_LT(*shownAt - pushedAt, SinkImpl::kLongestRefreshPeriod / 2);
}

struct TestFrameCase {
  std::string name;
  AVCodecID codec;
  const std::uint8_t* data;
  std::size_t size;
};

void PrintTo(const TestFrameCase& testFrameCase, std::ostream* out) {
  *out << testFrameCase.name;
}

class TestFrameTest : public testing::TestWithParam<TestFrameCase> {};

// The built-in access units probe hardware decoders, so they must be valid key frames of their codec.
TEST_P(TestFrameTest, DecodesInSoftware) {
  const TestFrameCase& c = GetParam();
  const AVCodec* codec = avcodec_find_decoder(c.codec);
  ASSERT_NE(codec, nullptr);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  ASSERT_NE(context, nullptr);
  context->flags |= AV_CODEC_FLAG_LOW_DELAY;
  ASSERT_EQ(avcodec_open2(context, codec, nullptr), 0);
  std::unique_ptr<AVPacket, AVPacketDeleter> packet(av_packet_alloc());
  ASSERT_EQ(av_new_packet(packet.get(), static_cast<int>(c.size)), 0);
  std::copy(c.data, c.data + c.size, packet->data);
  packet->flags = AV_PKT_FLAG_KEY;
  std::unique_ptr<AVFrame, AVFrameDeleter> frame(av_frame_alloc());
  EXPECT_EQ(avcodec_send_packet(context, packet.get()), 0);
  int received = avcodec_receive_frame(context, frame.get());
  if (received == AVERROR(EAGAIN)) {
    EXPECT_EQ(avcodec_send_packet(context, nullptr), 0);
    received = avcodec_receive_frame(context, frame.get());
  }
  EXPECT_EQ(received, 0);
  EXPECT_EQ(frame->width, 1280);
  EXPECT_EQ(frame->height, 720);
  EXPECT_EQ(frame->decode_error_flags, 0);
  avcodec_free_context(&context);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, TestFrameTest,
    testing::Values(TestFrameCase{"h264", AV_CODEC_ID_H264, kH264TestFrame.data(), kH264TestFrame.size()},
                    TestFrameCase{"hevc", AV_CODEC_ID_HEVC, kHEVCMainTestFrame.data(), kHEVCMainTestFrame.size()}),
    [](const testing::TestParamInfo<TestFrameCase>& info) { return info.param.name; });

TEST(GetCpuFrameTest, EmptyGivesEmptyAndMemoryFramesAreReturnedAsTheyAre) {
  EXPECT_EQ(getCPUFrame(nullptr), nullptr);
  std::shared_ptr<AVFrame> frame(av_frame_alloc(), AVFrameDeleter{});
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = 16;
  frame->height = 16;
  ASSERT_EQ(av_frame_get_buffer(frame.get(), 32), 0);
  EXPECT_EQ(getCPUFrame(frame), frame);
}

class GetCpuFrameHardwareTest : public testing::TestWithParam<AVPixelFormat> {};

// No device here: the copy fails, and a failed copy gives an empty pointer, never the hardware frame.
TEST_P(GetCpuFrameHardwareTest, AHardwareFrameWithoutItsDeviceGivesEmpty) {
  std::shared_ptr<AVFrame> frame(av_frame_alloc(), AVFrameDeleter{});
  frame->format = GetParam();
  frame->width = 16;
  frame->height = 16;
  EXPECT_EQ(getCPUFrame(frame), nullptr);
}

// A 10-bit frame on a Vulkan device (Mesa's software device where no GPU is present) comes back in its
// frames context's P010, every sample as it was uploaded.
TEST(GetCpuFrameTest, AHardwareFrameComesBackInItsFramesContextsSoftwareFormat) {
  AVBufferRef* device = nullptr;
  if (av_hwdevice_ctx_create(&device, AV_HWDEVICE_TYPE_VULKAN, nullptr, nullptr, 0) < 0) {
    GTEST_SKIP() << "no Vulkan device";
  }
  const std::unique_ptr<AVBufferRef*, void (*)(AVBufferRef**)> deviceOwner(&device, av_buffer_unref);
  AVBufferRef* framesRef = av_hwframe_ctx_alloc(device);
  ASSERT_NE(framesRef, nullptr);
  const std::unique_ptr<AVBufferRef*, void (*)(AVBufferRef**)> framesOwner(&framesRef, av_buffer_unref);
  auto* frames = reinterpret_cast<AVHWFramesContext*>(framesRef->data);
  frames->format = AV_PIX_FMT_VULKAN;
  frames->sw_format = AV_PIX_FMT_P010;
  frames->width = 64;
  frames->height = 32;
  if (av_hwframe_ctx_init(framesRef) < 0) {
    GTEST_SKIP() << "the Vulkan device keeps no P010 frames";
  }

  std::shared_ptr<AVFrame> source(av_frame_alloc(), AVFrameDeleter{});
  source->format = AV_PIX_FMT_P010;
  source->width = 64;
  source->height = 32;
  ASSERT_EQ(av_frame_get_buffer(source.get(), 32), 0);
  for (int plane = 0; plane < 2; ++plane) {
    for (int y = 0; y < (plane == 0 ? 32 : 16); ++y) {
      auto* row = reinterpret_cast<uint16_t*>(source->data[plane] + y * source->linesize[plane]);
      for (int x = 0; x < 64; ++x) {
        // P010 keeps its 10 bits in the high bits of each sample.
        row[x] = static_cast<uint16_t>(((plane * 300 + y * 17 + x * 5) % 1024) << 6);
      }
    }
  }
  std::shared_ptr<AVFrame> hardware(av_frame_alloc(), AVFrameDeleter{});
  ASSERT_EQ(av_hwframe_get_buffer(framesRef, hardware.get(), 0), 0);
  ASSERT_EQ(av_hwframe_transfer_data(hardware.get(), source.get(), 0), 0);

  const std::shared_ptr<AVFrame> copy = getCPUFrame(hardware);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->format, AV_PIX_FMT_P010);
  ASSERT_EQ(copy->width, 64);
  ASSERT_EQ(copy->height, 32);
  for (int plane = 0; plane < 2; ++plane) {
    for (int y = 0; y < (plane == 0 ? 32 : 16); ++y) {
      ASSERT_EQ(std::memcmp(copy->data[plane] + y * copy->linesize[plane],
                            source->data[plane] + y * source->linesize[plane], 64 * sizeof(uint16_t)),
                0)
          << "plane " << plane << " row " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, GetCpuFrameHardwareTest,
                         testing::Values(AV_PIX_FMT_VAAPI, AV_PIX_FMT_VIDEOTOOLBOX, AV_PIX_FMT_D3D11, AV_PIX_FMT_CUDA,
                                         AV_PIX_FMT_VDPAU, AV_PIX_FMT_VULKAN));

}  // namespace
}  // namespace orvo::desktop::utils::video
