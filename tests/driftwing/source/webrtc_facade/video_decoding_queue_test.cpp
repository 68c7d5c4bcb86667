// The frames waiting for a video decoder: at most 15, none longer than 400 ms (not counting the
// decoding of their key frame); beyond that what waits is dropped, but for the newest key frame, and
// the receiver is told to ask for one; then the frames up to the next key frame go, and from it
// every frame is taken again. A frame the decoder makes no picture of asks for a key frame. No picture handed
// on later than a second after its frame arrived is shown. A queue that stops drops what waits and
// waits for nothing itself.

#include "webrtc_facade/gst/video_decoding_queue.h"

#include "driftwing/source/client/encoded_video.h"
#include "support/busy_core.h"
#include "webrtc/h2645_decoder.h"

#include <gtest/gtest.h>


#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace Orvo::Driftwing::Rtc {
namespace {

using namespace std::chrono_literals;
using Progress = VideoDecodingQueue::Progress;

// Decoders that take a frame only when the test lets it through; what they decoded, by RTP
// timestamp.
struct GatedDecoders : VideoDecoderFactory {
  std::vector<VideoFormat> supportedFormats() const override { return {{"H264", {}}}; }
  std::unique_ptr<VideoDecoder> createDecoder(const VideoFormat&) override;

  // Lets every frame through from now on.
  void open() {
    {
      std::lock_guard lock(mutex);
      opened = true;
    }
    changed.notify_all();
  }
  // What decoding each frame takes from now on once let through.
  void setWork(std::function<void(const EncodedFrame&)> value) {
    std::lock_guard lock(mutex);
    work = std::move(value);
  }
  // The decoder fails on the frame of that RTP timestamp, as on a damaged one: it makes no picture.
  void failOn(std::uint32_t timestamp) {
    std::lock_guard lock(mutex);
    failing = timestamp;
  }
  // Holds the next frame at the gate again.
  void close() {
    std::lock_guard lock(mutex);
    opened = false;
  }
  // Waits until a decoder holds a frame at the gate.
  bool waitForHeld() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 20s, [this] { return held > 0; });
  }
  // Waits until that many frames were decoded.
  bool waitForDecoded(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 20s, [&] { return decoded.size() >= count; });
  }

  std::mutex mutex;
  std::condition_variable changed;
  bool opened = false;
  int held = 0;
  std::vector<std::uint32_t> decoded;
  // What decoding a frame takes once it is let through.
  std::function<void(const EncodedFrame&)> work;
  std::optional<std::uint32_t> failing;
};

struct GatedDecoder : VideoDecoder {
  explicit GatedDecoder(GatedDecoders& gate) : gate(gate) {}
  bool configure(VideoCodec) override { return true; }
  DecodeResult decode(const EncodedFrame& frame) override {
    std::function<void(const EncodedFrame&)> work;
    bool fails = false;
    {
      std::unique_lock lock(gate.mutex);
      ++gate.held;
      gate.changed.notify_all();
      gate.changed.wait(lock, [this] { return gate.opened; });
      --gate.held;
      work = gate.work;
      fails = gate.failing == frame.rtpTimestamp;
    }
    if (work) {
      work(frame);
    }
    if (fails) {
      return DecodeResult::kError;
    }
    {
      std::lock_guard lock(gate.mutex);
      gate.decoded.push_back(frame.rtpTimestamp);
    }
    gate.changed.notify_all();
    callback->decoded({nullptr, frame.rtpTimestamp});
    return DecodeResult::kOk;
  }
  void registerDecodedFrameCallback(DecodedFrameCallback* value) override { callback = value; }
  void release() override {}
  DecoderInfo info() const override { return {"gated", false}; }
  GatedDecoders& gate;
  DecodedFrameCallback* callback = nullptr;
};

std::unique_ptr<VideoDecoder> GatedDecoders::createDecoder(const VideoFormat&) {
  return std::make_unique<GatedDecoder>(*this);
}

// Busy all along, as a software decoder is: however loaded the machine, a frame takes as long.
void spin(std::chrono::nanoseconds work) {
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < work) {
  }
}

struct CountingSink : VideoSink {
  void onFrame(const VideoFrame&) override { ++frames; }
  std::atomic<int> frames = 0;
};

// One frame pushed while the decoder holds the first (a key frame, timestamp 0), and what the
// push must answer. Frames are numbered from 1 by their RTP timestamp.
struct Push {
  bool keyFrame;
  std::uint32_t dropped;
  bool needsKeyFrame;
  // Pushed once the frame before it has waited longer than a picture may be old.
  bool late = false;
};

struct QueueCase {
  const char* name;
  std::vector<Push> pushes;
  std::vector<std::uint32_t> decoded;  // once the decoder lets every frame through
};

void PrintTo(const QueueCase& row, std::ostream* out) { *out << row.name; }

std::vector<Push> deltas(int count) { return std::vector<Push>(static_cast<std::size_t>(count), Push{false, 0, false}); }

std::vector<Push> concat(std::vector<Push> first, const std::vector<Push>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::vector<std::uint32_t> numbers(std::uint32_t from, std::uint32_t to) {
  std::vector<std::uint32_t> result;
  for (std::uint32_t number = from; number <= to; ++number) {
    result.push_back(number);
  }
  return result;
}

class VideoDecodingQueueTest : public ::testing::Test {
 protected:
  std::shared_ptr<GatedDecoders> gate = std::make_shared<GatedDecoders>();
  std::shared_ptr<ReceiveTrack> track = std::make_shared<ReceiveTrack>("video", MediaKind::kVideo);
  // The decoding thread may still report as the test ends.
  struct Reports {
    std::mutex mutex;
    std::vector<Progress> progress;
  };
  std::shared_ptr<Reports> reports = std::make_shared<Reports>();
  VideoDecodingQueue queue{gate, track, [reports = reports](const Progress& progress) {
                             std::lock_guard lock(reports->mutex);
                             reports->progress.push_back(progress);
                           }};

  static std::unique_ptr<EncodedFrame> frame(std::uint32_t timestamp, bool keyFrame) {
    auto made = std::make_unique<EncodedFrame>();
    made->rtpTimestamp = timestamp;
    made->keyFrame = keyFrame;
    return made;
  }

  // Waits until the decoding thread reported that many times.
  bool waitForReports(std::size_t count) {
    for (int attempt = 0; attempt < 2000; ++attempt) {
      {
        std::lock_guard lock(reports->mutex);
        if (reports->progress.size() >= count) {
          return true;
        }
      }
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  std::size_t decodedCount() {
    std::lock_guard lock(gate->mutex);
    return gate->decoded.size();
  }

  // Behind: the decoder holds a key frame while fifteen frames wait, and one more comes.
  void fallBehind() {
    gate->close();
    ASSERT_EQ(queue.push(frame(next++, true), "H264").dropped, 0u);
    ASSERT_TRUE(gate->waitForHeld());
    for (int waiting = 0; waiting < 15; ++waiting) {
      ASSERT_EQ(queue.push(frame(next++, false), "H264").dropped, 0u);
    }
    const Progress behind = queue.push(frame(next++, false), "H264");
    ASSERT_EQ(behind.dropped, 16u);
    ASSERT_TRUE(behind.needsKeyFrame);
  }

  // Key frames, each pushed once the one before was decoded, until the frame after one is taken.
  bool takesEveryFrameAgain() {
    for (int attempt = 0; attempt < 200; ++attempt) {
      const std::size_t before = decodedCount();
      EXPECT_EQ(queue.push(frame(next++, true), "H264").dropped, 0u);
      if (!gate->waitForDecoded(before + 1)) {
        return false;
      }
      if (queue.push(frame(next++, false), "H264").dropped == 0) {
        return gate->waitForDecoded(before + 2);
      }
    }
    return false;
  }

  std::uint32_t next = 0;
};

class VideoDecodingQueueBoundsTest : public VideoDecodingQueueTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(VideoDecodingQueueBoundsTest, BoundsWhatWaitsAndTakesUpAgainAtAKeyFrame) {
  ASSERT_EQ(queue.push(frame(0, true), "H264").dropped, 0u);
  ASSERT_TRUE(gate->waitForHeld());
  auto lastPush = std::chrono::steady_clock::now();
  std::uint32_t timestamp = 1;
  for (const Push& push : GetParam().pushes) {
    SCOPED_TRACE("frame " + std::to_string(timestamp));
    if (push.late) {
      // The frame before has waited at least this long.
      std::this_thread::sleep_until(lastPush + VideoDecodingQueue::kMaxPictureDelay + 10ms);
    }
    lastPush = std::chrono::steady_clock::now();
    const Progress progress = queue.push(frame(timestamp++, push.keyFrame), "H264");
    EXPECT_EQ(progress.dropped, push.dropped);
    EXPECT_EQ(progress.needsKeyFrame, push.needsKeyFrame);
    EXPECT_EQ(progress.decoded, 0u);
  }
  gate->open();
  ASSERT_TRUE(gate->waitForDecoded(GetParam().decoded.size()));
  // Nothing more comes: the last frame pushed is decoded or dropped by now.
  queue.stop();
  std::lock_guard lock(gate->mutex);
  EXPECT_EQ(gate->decoded, GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoDecodingQueueBoundsTest,
    ::testing::Values(
        QueueCase{"fifteen frames wait", deltas(15), numbers(0, 15)},
        QueueCase{"a sixteenth drops them and what follows up to a key frame",
                  concat(deltas(15), {{false, 16, true}, {false, 1, false}, {true, 0, false}, {false, 0, false}}),
                  {0, 18, 19}},
        QueueCase{"a key frame arriving past the bound takes their place",
                  concat(deltas(15), {{true, 15, false}, {false, 0, false}, {true, 0, false}}), {0, 16, 17, 18}},
        QueueCase{"a frame that waited longer than a picture may be old drops them with the frame arriving",
                  {{false, 0, false}, {false, 2, true, true}, {true, 0, false}}, {0, 3}},
        QueueCase{"a waiting key frame stays, the frames after it go",
                  concat(concat({{true, 0, false}}, deltas(14)), {{false, 15, true}, {false, 1, false}, {true, 0, false}}),
                  {0, 1, 18}},
        QueueCase{"an older waiting key frame goes for one arriving",
                  {{true, 0, false}, {false, 0, false}, {true, 2, false, true}}, {0, 3}}),
    [](const ::testing::TestParamInfo<QueueCase>& info) { return "Case" + std::to_string(info.index); });

// A frame that waited too long for a decoder busy with the frames before it, once the decoder was
// done with their key frame, comes late: it goes with what waits behind it, whether a frame arriving
// or the decoder coming to it finds it, and the receiver is told to ask for a key frame; the frames
// up to the next key frame go too.
struct LateFrameCase {
  const char* name;
  // A frame arrives before the decoder comes to the late one.
  bool arrives;
};

void PrintTo(const LateFrameCase& row, std::ostream* out) { *out << row.name; }

class VideoDecodingQueueLateFrameTest : public VideoDecodingQueueTest,
                                        public ::testing::WithParamInterface<LateFrameCase> {};

TEST_P(VideoDecodingQueueLateFrameTest, DropsAFrameThatWaitedTooLongForTheFramesBeforeIt) {
  gate->open();
  ASSERT_EQ(queue.push(frame(0, true), "H264").dropped, 0u);
  ASSERT_TRUE(gate->waitForDecoded(1));
  gate->close();
  ASSERT_EQ(queue.push(frame(1, false), "H264").dropped, 0u);
  ASSERT_TRUE(gate->waitForHeld());
  const auto pushed = std::chrono::steady_clock::now();
  ASSERT_EQ(queue.push(frame(2, false), "H264").dropped, 0u);
  ASSERT_EQ(queue.push(frame(3, false), "H264").dropped, 0u);
  std::this_thread::sleep_until(pushed + VideoDecodingQueue::kMaxQueuedDelay + 10ms);
  if (GetParam().arrives) {
    const Progress arriving = queue.push(frame(4, false), "H264");
    EXPECT_EQ(arriving.dropped, 3u);
    EXPECT_TRUE(arriving.needsKeyFrame);
  }
  gate->open();
  ASSERT_TRUE(gate->waitForDecoded(2));
  if (!GetParam().arrives) {
    ASSERT_TRUE(waitForReports(3));
    {
      std::lock_guard lock(reports->mutex);
      ASSERT_EQ(reports->progress.size(), 3u);
      EXPECT_EQ(reports->progress[2].decoded, 0u);
      EXPECT_EQ(reports->progress[2].dropped, 2u);
      EXPECT_TRUE(reports->progress[2].needsKeyFrame);
    }
    // Up to the next key frame.
    EXPECT_EQ(queue.push(frame(4, false), "H264").dropped, 1u);
  }
  EXPECT_EQ(queue.push(frame(5, true), "H264").dropped, 0u);
  ASSERT_TRUE(gate->waitForDecoded(3));
  std::lock_guard lock(gate->mutex);
  EXPECT_EQ(gate->decoded, (std::vector<std::uint32_t>{0, 1, 5}));
}

INSTANTIATE_TEST_SUITE_P(Cases, VideoDecodingQueueLateFrameTest,
                         ::testing::Values(LateFrameCase{"the decoder comes to it", false},
                                           LateFrameCase{"a frame arrives", true}),
                         [](const ::testing::TestParamInfo<LateFrameCase>& info) {
                           return info.param.arrives ? std::string("FrameArrives") : std::string("DecoderComesToIt");
                         });

// A frame the decoder fails on makes no picture: the receiver is told to ask for a key frame, and
// the frames after it are decoded all the same (the decoder fails the same way on a picture it only
// holds back, one the frames after refer to).
struct FailureCase {
  const char* name;
  std::uint32_t failing;
  // Pushed after the key frame (timestamp 0) while the decoder holds it, from timestamp 1.
  std::vector<bool> waitingKeyFrames;
  // What the report of the failed frame says went.
  std::uint32_t failedDropped;
  // Pushed once the failure is reported.
  std::vector<Push> after;
  std::vector<std::uint32_t> decoded;
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.name; }

class VideoDecodingQueueFailureTest : public VideoDecodingQueueTest,
                                      public ::testing::WithParamInterface<FailureCase> {};

TEST_P(VideoDecodingQueueFailureTest, AsksForAKeyFrameAndDecodesTheFramesAfterAFailedOne) {
  const FailureCase& row = GetParam();
  gate->failOn(row.failing);
  ASSERT_EQ(queue.push(frame(next++, true), "H264").dropped, 0u);
  ASSERT_TRUE(gate->waitForHeld());
  for (const bool keyFrame : row.waitingKeyFrames) {
    ASSERT_EQ(queue.push(frame(next++, keyFrame), "H264").dropped, 0u);
  }
  gate->open();
  // The frames before the failed one are decoded, each reported.
  ASSERT_TRUE(waitForReports(row.failing + 1));
  {
    std::lock_guard lock(reports->mutex);
    const Progress& failed = reports->progress[row.failing];
    EXPECT_EQ(failed.decoded, 0u);
    EXPECT_EQ(failed.dropped, row.failedDropped);
    EXPECT_TRUE(failed.needsKeyFrame);
  }
  for (const Push& push : row.after) {
    SCOPED_TRACE("frame " + std::to_string(next));
    const Progress progress = queue.push(frame(next++, push.keyFrame), "H264");
    EXPECT_EQ(progress.dropped, push.dropped);
    EXPECT_EQ(progress.needsKeyFrame, push.needsKeyFrame);
  }
  ASSERT_TRUE(gate->waitForDecoded(row.decoded.size()));
  queue.stop();
  std::lock_guard lock(gate->mutex);
  EXPECT_EQ(gate->decoded, row.decoded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoDecodingQueueFailureTest,
    ::testing::Values(
        FailureCase{"a key frame fails", 0, {false, false}, 1, {{false, 0, false}, {true, 0, false}, {false, 0, false}},
                    {1, 2, 3, 4, 5}},
        FailureCase{"a frame after the key frame fails", 1, {false, false}, 1,
                    {{false, 0, false}, {true, 0, false}, {false, 0, false}}, {0, 2, 3, 4, 5}},
        FailureCase{"a frame fails while a key frame waits", 0, {false, true, false}, 1, {}, {1, 2, 3}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return "Case" + std::to_string(info.index); });

// Behind, the frames up to the next key frame go, and a frame dropped while the decoder is idle
// asks for one; from the next key frame on, every frame is taken again.
TEST_F(VideoDecodingQueueTest, BehindDropsTheFramesUpToTheNextKeyFrame) {
  fallBehind();
  // They ask for none while the decoder is busy.
  const Progress skipped = queue.push(frame(next++, false), "H264");
  EXPECT_EQ(skipped.dropped, 1u);
  EXPECT_FALSE(skipped.needsKeyFrame);
  gate->open();
  ASSERT_TRUE(gate->waitForDecoded(1));
  const auto asks = [&] {
    for (int attempt = 0; attempt < 2000; ++attempt) {
      const Progress progress = queue.push(frame(next++, false), "H264");
      EXPECT_EQ(progress.dropped, 1u);
      if (progress.needsKeyFrame) {
        return true;
      }
      std::this_thread::sleep_for(1ms);
    }
    return false;
  };
  EXPECT_TRUE(asks());
  EXPECT_TRUE(takesEveryFrameAgain());
}

// A decoder that spends processor time on a core that a busier thread shares waits for the
// processor most of the time it decodes, yet hands its pictures on well within the bounds: after a
// slow spell its track takes every frame again from the key frame after the first it handed on.
TEST_F(VideoDecodingQueueTest, BehindEndsForADecoderThatKeepsUpOnACoreSharedWithABusyThread) {
  const BusyCore busy;
  gate->setWork([&busy](const EncodedFrame&) { busy.take(5ms); });
  fallBehind();
  gate->open();
  ASSERT_TRUE(gate->waitForDecoded(1));
  // The slow spell's interval ends at this key frame, handed on in time.
  ASSERT_EQ(queue.push(frame(next++, true), "H264").dropped, 0u);
  ASSERT_TRUE(gate->waitForDecoded(2));
  // Every frame of the next interval, each once the one before was decoded.
  for (int inInterval = 0; inInterval < 6; ++inInterval) {
    SCOPED_TRACE("frame " + std::to_string(inInterval) + " of the interval");
    const std::size_t before = decodedCount();
    ASSERT_EQ(queue.push(frame(next++, inInterval == 0), "H264").dropped, 0u);
    ASSERT_TRUE(gate->waitForDecoded(before + 1));
  }
}

// Pictures the track shows, by RTP timestamp, with when each came.
struct RecordingSink : VideoSink {
  void onFrame(const VideoFrame& frame) override {
    std::lock_guard lock(mutex);
    shown.emplace_back(frame.rtpTimestamp, std::chrono::steady_clock::now());
  }
  std::mutex mutex;
  std::vector<std::pair<std::uint32_t, std::chrono::steady_clock::time_point>> shown;
};

// Each picture shown no later than a picture may be, and pictures between the key frames of every
// interval judged (of those `pushed`, a key frame every `keyFrameEvery`), but the first: it may go
// while the thread starts.
void expectPicturesBetweenKeyFrames(
    const std::vector<std::pair<std::uint32_t, std::chrono::steady_clock::time_point>>& shown,
    const std::vector<std::chrono::steady_clock::time_point>& pushed, std::uint32_t keyFrameEvery,
    std::uint32_t judged) {
  std::vector<int> between(pushed.size() / keyFrameEvery + 1, 0);
  for (const auto& [timestamp, at] : shown) {
    EXPECT_LE(at - pushed[timestamp], VideoDecodingQueue::kMaxPictureDelay) << "frame " << timestamp;
    if (timestamp % keyFrameEvery != 0) {
      ++between[timestamp / keyFrameEvery];
    }
  }
  for (std::uint32_t interval = 1; interval < judged; ++interval) {
    EXPECT_GT(between[interval], 0) << "pictures between the key frames of interval " << interval;
  }
}

// A decoder that is busy on each frame for longer than the camera leaves between two (it can decode
// about 40 % of them) starts at each key frame and shows the frames after it for as long
// as it keeps up, not key frames only: every interval shows pictures between its key frames, each
// current, and the track shows a good part of what the decoder's time allows.
TEST_F(VideoDecodingQueueTest, ADecoderSlowerThanItsCameraShowsPicturesBetweenItsKeyFrames) {
  constexpr auto kFrameInterval = 33ms;
  constexpr std::uint32_t kKeyFrameEvery = 15;
  constexpr std::uint32_t kIntervals = 12;
  constexpr auto kWork = 80ms;
  RecordingSink sink;
  track->addOrUpdateSink(&sink);
  // How long the decodes took; the decoding thread may still decode as the test ends.
  struct Decodes {
    std::mutex mutex;
    std::chrono::steady_clock::duration took{};
    int count = 0;
  };
  const auto decodes = std::make_shared<Decodes>();
  gate->setWork([decodes, kWork](const EncodedFrame&) {
    const auto start = std::chrono::steady_clock::now();
    spin(kWork);
    std::lock_guard lock(decodes->mutex);
    decodes->took += std::chrono::steady_clock::now() - start;
    ++decodes->count;
  });
  gate->open();
  std::vector<std::chrono::steady_clock::time_point> pushed;
  const auto start = std::chrono::steady_clock::now();
  // One interval more than judged: the queue stops as the last frame arrives, and a decoder slower
  // than its camera may not have come to the last interval's frames by then.
  for (std::uint32_t timestamp = 0; timestamp < kKeyFrameEvery * (kIntervals + 1); ++timestamp) {
    std::this_thread::sleep_until(start + timestamp * kFrameInterval);
    pushed.push_back(std::chrono::steady_clock::now());
    queue.push(frame(timestamp, timestamp % kKeyFrameEvery == 0), "H264");
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  queue.stop();
  track->removeSink(&sink);

  std::lock_guard lock(sink.mutex);
  expectPicturesBetweenKeyFrames(sink.shown, pushed, kKeyFrameEvery, kIntervals);
  std::lock_guard times(decodes->mutex);
  ASSERT_GT(decodes->count, 0);
  const double couldDecode =
      static_cast<double>(elapsed.count()) / (static_cast<double>(decodes->took.count()) / decodes->count);
  EXPECT_GE(static_cast<double>(sink.shown.size()), couldDecode / 3)
      << sink.shown.size() << " pictures shown of " << couldDecode << " the decoder's time allowed";
}

// A stream with B-frames, through libavcodec: the decoder puts its first pictures in order before it
// hands one on, and gives its error result for each frame whose picture it holds back, as for a
// frame it makes no picture of; the frames after it refer to pictures it has. Every frame is
// decoded, and every picture but the ones still held at the end is shown (what the ffmpeg program
// decodes of the same stream).
struct ReorderedStreamCase {
  const char* name;
  AVCodecID codec;
  int bFrames;
};

void PrintTo(const ReorderedStreamCase& row, std::ostream* out) { *out << row.name; }

class VideoDecodingQueueReorderedStreamTest : public ::testing::TestWithParam<ReorderedStreamCase> {};

TEST_P(VideoDecodingQueueReorderedStreamTest, ShowsEveryIntervalOfAStreamWithBFrames) {
  constexpr int kFrames = 60;
  constexpr int kKeyFrameInterval = 20;
  const auto units = test::encodedStream(GetParam().codec, kFrames, GetParam().bFrames, kKeyFrameInterval);
  ASSERT_EQ(units.size(), static_cast<std::size_t>(kFrames));
  ASSERT_TRUE(units.front().keyFrame);
  auto track = std::make_shared<ReceiveTrack>("video", MediaKind::kVideo);
  RecordingSink sink;
  track->addOrUpdateSink(&sink);
  struct Reports {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;
  };
  const auto reports = std::make_shared<Reports>();
  VideoDecodingQueue queue(std::make_shared<H2645DecoderFactory>(false, false), track, [reports](const Progress&) {
    {
      std::lock_guard lock(reports->mutex);
      ++reports->count;
    }
    reports->changed.notify_all();
  });
  const std::string codec = GetParam().codec == AV_CODEC_ID_H264 ? "H264" : "H265";
  int taken = 0;
  std::uint32_t dropped = 0;
  for (std::size_t index = 0; index < units.size(); ++index) {
    auto frame = std::make_unique<EncodedFrame>();
    frame->data = SharedBytes(units[index].bytes);
    frame->keyFrame = units[index].keyFrame;
    frame->rtpTimestamp = static_cast<std::uint32_t>(index);
    // One at a time, each once the one before is done: the decoder never falls behind.
    const Progress progress = queue.push(std::move(frame), codec);
    dropped += progress.dropped;
    if (progress.dropped == 0) {
      ++taken;
      std::unique_lock lock(reports->mutex);
      ASSERT_TRUE(reports->changed.wait_for(lock, 20s, [&] { return reports->count >= taken; }));
    }
  }
  queue.stop();
  track->removeSink(&sink);
  EXPECT_EQ(dropped, 0u);
  std::lock_guard lock(sink.mutex);
  EXPECT_GE(sink.shown.size(), static_cast<std::size_t>(kFrames - GetParam().bFrames));
}

INSTANTIATE_TEST_SUITE_P(Streams, VideoDecodingQueueReorderedStreamTest,
                         ::testing::Values(ReorderedStreamCase{"H264", AV_CODEC_ID_H264, 3},
                                           ReorderedStreamCase{"H265", AV_CODEC_ID_HEVC, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// A key frame whose decoding alone takes longer than a frame may wait, as a 4K key frame's on
// shared cores does, keeps the frames after it waiting that long; the decoder is not behind on them
// for that, and once done with the key frame keeps up with them: every interval shows pictures
// between its key frames, each current.
TEST_F(VideoDecodingQueueTest, ShowsTheFramesAfterAKeyFrameSlowerThanAFrameMayWait) {
  constexpr auto kFrameInterval = 66ms;
  constexpr std::uint32_t kKeyFrameEvery = 15;
  constexpr std::uint32_t kIntervals = 5;
  constexpr auto kKeyFrameWork = VideoDecodingQueue::kMaxQueuedDelay + 150ms;
  constexpr auto kWork = 5ms;
  static_assert(kKeyFrameWork + kKeyFrameEvery * kWork < kKeyFrameEvery * kFrameInterval, "keeps up");
  RecordingSink sink;
  track->addOrUpdateSink(&sink);
  gate->setWork([kKeyFrameWork, kWork](const EncodedFrame& decoding) { spin(decoding.keyFrame ? kKeyFrameWork : kWork); });
  gate->open();
  std::vector<std::chrono::steady_clock::time_point> pushed;
  std::uint32_t droppedArriving = 0;
  const auto start = std::chrono::steady_clock::now();
  for (std::uint32_t timestamp = 0; timestamp < kKeyFrameEvery * kIntervals; ++timestamp) {
    std::this_thread::sleep_until(start + timestamp * kFrameInterval);
    pushed.push_back(std::chrono::steady_clock::now());
    droppedArriving += queue.push(frame(timestamp, timestamp % kKeyFrameEvery == 0), "H264").dropped;
  }
  // Every frame decoded or dropped.
  const auto settled = [&] {
    std::lock_guard lock(reports->mutex);
    std::uint32_t done = droppedArriving;
    for (const Progress& progress : reports->progress) {
      done += progress.decoded + progress.dropped;
    }
    return done >= pushed.size();
  };
  for (int attempt = 0; attempt < 2000 && !settled(); ++attempt) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(settled());
  queue.stop();
  track->removeSink(&sink);

  std::lock_guard lock(sink.mutex);
  expectPicturesBetweenKeyFrames(sink.shown, pushed, kKeyFrameEvery, kIntervals);
}

// A decoder that waits on its device, as a hardware decoder does, takes longer than its processor
// time without waiting for the processor: beside a processor to spare, its track leaves behind.
TEST_F(VideoDecodingQueueTest, BehindEndsForADecoderThatWaitsOnItsDevice) {
  gate->setWork([](const EncodedFrame&) { std::this_thread::sleep_for(20ms); });
  fallBehind();
  gate->open();
  EXPECT_TRUE(takesEveryFrameAgain());
}

// A key frame that waited too long is decoded all the same: a decoder that gets the processor only
// now and then has no other frame to take up again at. One that waited longer than a picture may be
// old when shown is dropped undecoded, since its picture could only come late, and the receiver is
// told to ask for a key frame.
struct KeyFrameWaitCase {
  const char* name;
  std::chrono::milliseconds waited;
  bool decoded;
};

void PrintTo(const KeyFrameWaitCase& row, std::ostream* out) { *out << row.name; }

class VideoDecodingQueueKeyFrameWaitTest : public VideoDecodingQueueTest,
                                           public ::testing::WithParamInterface<KeyFrameWaitCase> {};

TEST_P(VideoDecodingQueueKeyFrameWaitTest, DecodesAKeyFrameThatWaitedUnlessItsPictureCouldOnlyComeLate) {
  ASSERT_EQ(queue.push(frame(0, true), "H264").dropped, 0u);
  ASSERT_TRUE(gate->waitForHeld());
  const auto pushed = std::chrono::steady_clock::now();
  ASSERT_EQ(queue.push(frame(1, true), "H264").dropped, 0u);
  std::this_thread::sleep_until(pushed + GetParam().waited + 10ms);
  gate->open();
  ASSERT_TRUE(waitForReports(2));
  {
    std::lock_guard lock(reports->mutex);
    const Progress& waited = reports->progress[1];
    EXPECT_EQ(waited.decoded, GetParam().decoded ? 1u : 0u);
    EXPECT_EQ(waited.dropped, GetParam().decoded ? 0u : 1u);
    EXPECT_EQ(waited.needsKeyFrame, !GetParam().decoded);
  }
  std::lock_guard lock(gate->mutex);
  EXPECT_EQ(gate->decoded, (GetParam().decoded ? std::vector<std::uint32_t>{0, 1} : std::vector<std::uint32_t>{0}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoDecodingQueueKeyFrameWaitTest,
    ::testing::Values(KeyFrameWaitCase{"longer than a frame may wait", VideoDecodingQueue::kMaxQueuedDelay, true},
                      KeyFrameWaitCase{"longer than a picture may be old", VideoDecodingQueue::kMaxPictureDelay, false}),
    [](const ::testing::TestParamInfo<KeyFrameWaitCase>& info) {
      return info.param.decoded ? std::string("WaitedLongerThanAFrameMay") : std::string("WaitedLongerThanAPictureMayBeOld");
    });

// A picture that reaches the end of its decoding later than the bound after its frame arrived is
// not shown: the track shows no picture rather than an old one as live, and the frames after it go
// up to the next key frame, whose picture, in time, is shown.
TEST_F(VideoDecodingQueueTest, DoesNotShowAPictureDecodedLaterThanTheBound) {
  CountingSink sink;
  track->addOrUpdateSink(&sink);
  gate->open();
  gate->setWork([](const EncodedFrame&) { std::this_thread::sleep_for(VideoDecodingQueue::kMaxPictureDelay + 50ms); });
  ASSERT_EQ(queue.push(frame(0, true), "H264").dropped, 0u);
  ASSERT_TRUE(waitForReports(1));
  gate->setWork({});
  {
    std::lock_guard lock(reports->mutex);
    EXPECT_EQ(reports->progress[0].decoded, 0u);
    EXPECT_EQ(reports->progress[0].dropped, 1u);
  }
  EXPECT_EQ(sink.frames.load(), 0);
  EXPECT_EQ(queue.push(frame(1, false), "H264").dropped, 1u);
  ASSERT_EQ(queue.push(frame(2, true), "H264").dropped, 0u);
  ASSERT_TRUE(gate->waitForDecoded(2));
  ASSERT_TRUE(waitForReports(2));
  EXPECT_EQ(sink.frames.load(), 1);
  track->removeSink(&sink);
}

// Stopping while the decoder holds a frame returns at once: the frames waiting are never decoded,
// the held one is not shown, a restart asked for before still completes, and the thread ends.
TEST_F(VideoDecodingQueueTest, StopsWithoutWaitingForTheDecoderOrDecodingWhatWaits) {
  CountingSink sink;
  track->addOrUpdateSink(&sink);
  ASSERT_EQ(queue.push(frame(0, true), "H264").dropped, 0u);
  ASSERT_TRUE(gate->waitForHeld());
  for (std::uint32_t timestamp = 1; timestamp <= 5; ++timestamp) {
    ASSERT_EQ(queue.push(frame(timestamp, false), "H264").dropped, 0u);
  }
  std::atomic<bool> restarted = false;
  EXPECT_EQ(queue.restart([&] { restarted = true; }).dropped, 5u);
  queue.stop();
  EXPECT_EQ(queue.push(frame(6, true), "H264").dropped, 1u);
  gate->open();
  ASSERT_TRUE(gate->waitForDecoded(1));
  for (int attempt = 0; attempt < 2000 && !restarted; ++attempt) {
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(restarted);
  EXPECT_EQ(sink.frames.load(), 0);
  track->removeSink(&sink);
  std::lock_guard lock(gate->mutex);
  EXPECT_EQ(gate->decoded, std::vector<std::uint32_t>{0});
}

// A queue left to the process's exit, its decoder given a key frame.
VideoDecodingQueue* decodingAKeyFrame(std::shared_ptr<VideoDecoderFactory> decoders) {
  auto* queue = new VideoDecodingQueue(std::move(decoders), std::make_shared<ReceiveTrack>("video", MediaKind::kVideo),
                                       [](const Progress&) {});
  auto key = std::make_unique<EncodedFrame>();
  key->keyFrame = true;
  queue->push(std::move(key), "H264");
  return queue;
}

// A decoder that holds its frame until the process has begun to exit, then says when it is released.
struct ExitHeldDecoders : VideoDecoderFactory {
  std::vector<VideoFormat> supportedFormats() const override { return {{"H264", {}}}; }
  std::unique_ptr<VideoDecoder> createDecoder(const VideoFormat&) override;

  static void exiting() {
    {
      std::lock_guard lock(mutex);
      exited = true;
    }
    changed.notify_all();
  }

  static inline std::mutex mutex;
  static inline std::condition_variable changed;
  static inline bool held = false;
  static inline bool exited = false;
};

struct ExitHeldDecoder : VideoDecoder {
  bool configure(VideoCodec) override { return true; }
  DecodeResult decode(const EncodedFrame&) override {
    std::unique_lock lock(ExitHeldDecoders::mutex);
    ExitHeldDecoders::held = true;
    ExitHeldDecoders::changed.notify_all();
    ExitHeldDecoders::changed.wait(lock, [] { return ExitHeldDecoders::exited; });
    return DecodeResult::kOk;
  }
  void registerDecodedFrameCallback(DecodedFrameCallback*) override {}
  void release() override { std::fputs("decoder released\n", stderr); }
  DecoderInfo info() const override { return {"held until exit", false}; }
};

std::unique_ptr<VideoDecoder> ExitHeldDecoders::createDecoder(const VideoFormat&) {
  return std::make_unique<ExitHeldDecoder>();
}

// A process that exits while a decoder holds a frame lets the decoder finish and releases it before
// the libraries a decoder works with are torn down: of a queue stopped, and of one still running.
TEST(VideoDecodingQueueExitTest, ExitWaitsForTheDecoderAndReleasesIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const bool stopped : {true, false}) {
    SCOPED_TRACE(stopped ? "stopped" : "running");
    EXPECT_EXIT(
        {
          VideoDecodingQueue* queue = decodingAKeyFrame(std::make_shared<ExitHeldDecoders>());
          {
            std::unique_lock lock(ExitHeldDecoders::mutex);
            ExitHeldDecoders::changed.wait(lock, [] { return ExitHeldDecoders::held; });
          }
          if (stopped) {
            delete queue;
          }
          // Registered after the queue began: runs before what the queue leaves to the exit.
          std::atexit(&ExitHeldDecoders::exiting);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "decoder released");
  }
}

// A decoder that never returns, as one stuck on its device, and says when it has begun.
struct StuckDecoders : VideoDecoderFactory {
  std::vector<VideoFormat> supportedFormats() const override { return {{"H264", {}}}; }
  std::unique_ptr<VideoDecoder> createDecoder(const VideoFormat&) override;
  static inline std::atomic<bool> stuck = false;
};

struct StuckDecoder : VideoDecoder {
  bool configure(VideoCodec) override { return true; }
  DecodeResult decode(const EncodedFrame&) override {
    StuckDecoders::stuck = true;
    for (;;) {
      std::this_thread::sleep_for(1h);
    }
  }
  void registerDecodedFrameCallback(DecodedFrameCallback*) override {}
  void release() override {}
  DecoderInfo info() const override { return {"stuck", false}; }
};

std::unique_ptr<VideoDecoder> StuckDecoders::createDecoder(const VideoFormat&) { return std::make_unique<StuckDecoder>(); }

// A decoder that never returns holds the exit no longer than the bound.
TEST(VideoDecodingQueueExitTest, ExitDoesNotWaitForADecoderThatNeverReturns) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Reachable to the leak check at the exit, as a program's would be.
        static VideoDecodingQueue* const left = decodingAKeyFrame(std::make_shared<StuckDecoders>());
        static_cast<void>(left);
        while (!StuckDecoders::stuck) {
          std::this_thread::sleep_for(1ms);
        }
        std::fputs("exiting\n", stderr);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "exiting");
}

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
