// The frames waiting for a video decoder. One that keeps up takes every frame; past 15 frames waiting
// or 400 ms (not counting the decoding of their key frame) it lags: it decodes the frames in order,
// and a key frame arriving drops what waits. No picture handed on later than the picture bound (the
// key-frame interval plus half a second, within 1 to 5 s) after its frame arrived is shown, nor a frame
// waiting longer decoded, and the frames after it up to the next key frame go; so do the frames
// arriving past 150 waiting. A frame after a loss (its own data or a frame's before it) goes with the
// frames up to the next key frame and asks for one, and so does a frame the decoder makes no picture
// of and a frame dropped while the decoder is idle. A queue that stops drops what waits and waits for
// nothing itself.

#include "webrtc_facade/gst/video_decoding_queue.h"

#include "driftwing/source/client/encoded_video.h"
#include "support/busy_core.h"
#include "webrtc/h2645_decoder.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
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
  // From now on the decoder hands on each frame's picture as it decodes the next, as one that puts
  // B-frames in order holds a picture back.
  void reorder() {
    std::lock_guard lock(mutex);
    reorders = true;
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
  // Those that came marked as after a loss.
  std::vector<std::uint32_t> markedAfterLoss;
  // What decoding a frame takes once it is let through.
  std::function<void(const EncodedFrame&)> work;
  std::optional<std::uint32_t> failing;
  bool reorders = false;
};

struct GatedDecoder : VideoDecoder {
  explicit GatedDecoder(GatedDecoders& gate) : gate(gate) {}
  bool configure(VideoCodec) override { return true; }
  DecodeResult decode(const EncodedFrame& frame) override {
    std::function<void(const EncodedFrame&)> work;
    bool fails = false;
    bool reorders = false;
    {
      std::unique_lock lock(gate.mutex);
      ++gate.held;
      gate.changed.notify_all();
      gate.changed.wait(lock, [this] { return gate.opened; });
      --gate.held;
      work = gate.work;
      fails = gate.failing == frame.rtpTimestamp;
      reorders = gate.reorders;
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
      if (frame.afterLoss) {
        gate.markedAfterLoss.push_back(frame.rtpTimestamp);
      }
    }
    gate.changed.notify_all();
    if (!reorders) {
      callback->decoded({nullptr, frame.rtpTimestamp});
      return DecodeResult::kOk;
    }
    // A picture held back gives the decoder's error result, as libavcodec's does.
    const std::optional<std::uint32_t> previous = std::exchange(heldBack, frame.rtpTimestamp);
    if (!previous) {
      return DecodeResult::kError;
    }
    callback->decoded({nullptr, *previous});
    return DecodeResult::kOk;
  }
  void registerDecodedFrameCallback(DecodedFrameCallback* value) override { callback = value; }
  void release() override {}
  DecoderInfo info() const override { return {"gated", false}; }
  GatedDecoders& gate;
  DecodedFrameCallback* callback = nullptr;
  std::optional<std::uint32_t> heldBack;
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
  // Data before it, or of it, was lost on the way.
  bool afterLoss = false;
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

  static std::unique_ptr<EncodedFrame> frame(std::uint32_t timestamp, bool keyFrame, bool afterLoss = false) {
    auto made = std::make_unique<EncodedFrame>();
    made->rtpTimestamp = timestamp;
    made->keyFrame = keyFrame;
    made->afterLoss = afterLoss;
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

  // Behind: the decoder holds a key frame while as many frames wait as may, and one more comes; the
  // decoder is busy, so it asks for no key frame yet.
  void fallBehind() {
    gate->close();
    ASSERT_EQ(queue.push(frame(next++, true), "H264").dropped, 0u);
    ASSERT_TRUE(gate->waitForHeld());
    for (std::size_t waiting = 0; waiting < VideoDecodingQueue::kMaxWaitingFrames; ++waiting) {
      ASSERT_EQ(queue.push(frame(next++, false), "H264").dropped, 0u);
    }
    const Progress behind = queue.push(frame(next++, false), "H264");
    ASSERT_EQ(behind.dropped, 1u);
    ASSERT_FALSE(behind.needsKeyFrame);
  }

  // Waits until the decoder has decoded the frame of that RTP timestamp.
  bool waitForDecodedFrame(std::uint32_t timestamp) {
    std::unique_lock lock(gate->mutex);
    return gate->changed.wait_for(lock, 20s, [&] {
      return std::find(gate->decoded.begin(), gate->decoded.end(), timestamp) != gate->decoded.end();
    });
  }

  // Key frames, each pushed once the one before was decoded (what waits may go for it), until the
  // frame after one is taken.
  bool takesEveryFrameAgain() {
    for (int attempt = 0; attempt < 200; ++attempt) {
      const std::uint32_t keyFrame = next++;
      queue.push(frame(keyFrame, true), "H264");
      if (!waitForDecodedFrame(keyFrame)) {
        return false;
      }
      const std::uint32_t after = next++;
      if (queue.push(frame(after, false), "H264").dropped == 0) {
        return waitForDecodedFrame(after);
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
  std::uint32_t timestamp = 1;
  for (const Push& push : GetParam().pushes) {
    SCOPED_TRACE("frame " + std::to_string(timestamp));
    const Progress progress = queue.push(frame(timestamp++, push.keyFrame, push.afterLoss), "H264");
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
  // The decoder is told of frames gone before the one it takes, which may refer to them: the first after
  // frames went, and one after a loss on the way, come marked as after a loss.
  const std::vector<std::uint32_t>& decoded = GetParam().decoded;
  std::vector<std::uint32_t> marked;
  for (std::size_t index = 1; index < decoded.size(); ++index) {
    if (decoded[index] != decoded[index - 1] + 1 || GetParam().pushes[decoded[index] - 1].afterLoss) {
      marked.push_back(decoded[index]);
    }
  }
  EXPECT_EQ(gate->markedAfterLoss, marked);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoDecodingQueueBoundsTest,
    ::testing::Values(
        QueueCase{"fifteen frames wait", deltas(15), numbers(0, 15)},
        QueueCase{"a lagging decoder takes every frame up to the most that may wait",
                  deltas(static_cast<int>(VideoDecodingQueue::kMaxWaitingFrames)),
                  numbers(0, VideoDecodingQueue::kMaxWaitingFrames)},
        QueueCase{"one more goes, and so does every frame up to the next key frame",
                  concat(deltas(static_cast<int>(VideoDecodingQueue::kMaxWaitingFrames)),
                         {{false, 1, false},
                          {false, 1, false},
                          {true, static_cast<std::uint32_t>(VideoDecodingQueue::kMaxWaitingFrames), false},
                          {false, 0, false}}),
                  {0, 153, 154}},
        QueueCase{"a key frame arriving while the decoder lags takes the place of what waits, until the "
                  "decoder has found none waiting",
                  concat(deltas(15), {{true, 15, false}, {false, 0, false}, {true, 2, false}}), {0, 18}},
        QueueCase{"a key frame arriving while the decoder keeps up leaves what waits",
                  {{false, 0, false}, {false, 0, false}, {true, 0, false}, {false, 0, false}}, numbers(0, 4)},
        QueueCase{"a key frame waiting as the decoder falls behind takes the place of what waits before it",
                  concat(concat(deltas(10), {{true, 0, false}}), concat(deltas(4), {{false, 10, false}})),
                  {0, 11, 12, 13, 14, 15, 16}},
        QueueCase{"a frame after a loss goes, asking for a key frame, and so does every frame up to the next one",
                  {{false, 0, false}, {false, 1, true, true}, {false, 1, false}, {true, 0, false}, {false, 0, false}},
                  {0, 1, 4, 5}},
        QueueCase{"a key frame after a loss is taken", {{false, 0, false}, {true, 0, false, true}, {false, 0, false}},
                  numbers(0, 3)},
        QueueCase{"a second loss before the next key frame asks again",
                  {{false, 0, false}, {false, 1, true, true}, {false, 1, false}, {false, 1, true, true}, {true, 0, false},
                   {false, 0, false}},
                  {0, 1, 5, 6}},
        QueueCase{"a loss while the decoder lags goes, and the key frame after takes the place of what waits",
                  concat(deltas(15), {{false, 1, true, true}, {true, 15, false}, {false, 0, false}}), {0, 17, 18}},
        QueueCase{"key frames only: once the decoder lags, each takes the place of what waits",
                  concat(std::vector<Push>(15, Push{true, 0, false}), {{true, 15, false}, {true, 1, false}}), {0, 17}},
        QueueCase{"an older waiting key frame goes for one arriving while the decoder lags",
                  concat(concat({{true, 0, false}}, deltas(14)), {{true, 15, false}, {false, 0, false}}), {0, 16, 17}}),
    [](const ::testing::TestParamInfo<QueueCase>& info) { return "Case" + std::to_string(info.index); });

// Frames that waited longer than a frame may for a decoder busy with the frames before them, once
// the decoder was done with their key frame: the decoder lags, and decodes them in order all the
// same, their pictures being well within the bound; a key frame arriving then takes their place.
struct LaggingCase {
  const char* name;
  // What arrives once they have waited: a key frame, or a frame after them.
  bool keyFrame;
  std::uint32_t dropped;
  std::vector<std::uint32_t> decoded;
};

void PrintTo(const LaggingCase& row, std::ostream* out) { *out << row.name; }

class VideoDecodingQueueLaggingTest : public VideoDecodingQueueTest,
                                      public ::testing::WithParamInterface<LaggingCase> {};

TEST_P(VideoDecodingQueueLaggingTest, DecodesTheFramesOfTheIntervalInOrderUntilAKeyFrameArrives) {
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
  const Progress arriving = queue.push(frame(4, GetParam().keyFrame), "H264");
  EXPECT_EQ(arriving.dropped, GetParam().dropped);
  EXPECT_FALSE(arriving.needsKeyFrame);
  gate->open();
  ASSERT_TRUE(gate->waitForDecoded(GetParam().decoded.size()));
  std::lock_guard lock(gate->mutex);
  EXPECT_EQ(gate->decoded, GetParam().decoded);
}

INSTANTIATE_TEST_SUITE_P(Cases, VideoDecodingQueueLaggingTest,
                         ::testing::Values(LaggingCase{"a frame arrives", false, 0, {0, 1, 2, 3, 4}},
                                           LaggingCase{"a key frame arrives", true, 2, {0, 1, 4}}),
                         [](const ::testing::TestParamInfo<LaggingCase>& info) {
                           return info.param.keyFrame ? std::string("KeyFrameArrives") : std::string("FrameArrives");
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

// A frame that goes late drops what waits up to the next key frame, and the decoder takes up there; a
// loss after that key frame still drops the frames after it up to the one after.
struct LateBeforeLossCase {
  const char* name;
  // The key frame's picture comes late; or the decoder makes none, and the frame waiting behind it
  // (not behind for that, as a key frame's decoding does not count) waited longer than the bound.
  bool waitsBehindKeyFrame;
  std::vector<std::uint32_t> decoded;
};

void PrintTo(const LateBeforeLossCase& row, std::ostream* out) { *out << row.name; }

class VideoDecodingQueueLateBeforeLossTest : public VideoDecodingQueueTest,
                                             public ::testing::WithParamInterface<LateBeforeLossCase> {};

TEST_P(VideoDecodingQueueLateBeforeLossTest, ALossAfterTheKeyFrameTakenUpAtStillDropsTheFramesAfterIt) {
  const LateBeforeLossCase& row = GetParam();
  if (row.waitsBehindKeyFrame) {
    gate->failOn(0);
  }
  ASSERT_EQ(queue.push(frame(next++, true), "H264").dropped, 0u);
  ASSERT_TRUE(gate->waitForHeld());
  const auto late = std::chrono::steady_clock::now() + VideoDecodingQueue::kMinPictureDelay + 100ms;
  if (row.waitsBehindKeyFrame) {
    ASSERT_EQ(queue.push(frame(next++, false), "H264").dropped, 0u);
  }
  // Just before the decoder goes on: a loss asks for a key frame, which comes at once (its interval
  // is not counted: the bound stays 1 s); then a frame, and a loss after it.
  std::this_thread::sleep_until(late);
  const std::vector<Push> pushes{
      {false, 1, true, true}, {true, 0, false}, {false, 0, false}, {false, 1, true, true}, {false, 1, false}};
  for (const Push& push : pushes) {
    SCOPED_TRACE("frame " + std::to_string(next));
    const Progress progress = queue.push(frame(next++, push.keyFrame, push.afterLoss), "H264");
    EXPECT_EQ(progress.dropped, push.dropped);
    EXPECT_EQ(progress.needsKeyFrame, push.needsKeyFrame);
  }
  gate->open();
  // The frame gone late reported.
  const std::size_t reported = row.waitsBehindKeyFrame ? 2 : 1;
  ASSERT_TRUE(waitForReports(reported));
  {
    std::lock_guard lock(reports->mutex);
    EXPECT_EQ(reports->progress[reported - 1].decoded, 0u);
    EXPECT_EQ(reports->progress[reported - 1].dropped, 1u);
  }
  EXPECT_EQ(queue.push(frame(next++, false), "H264").dropped, 1u);
  const std::uint32_t keyFrame = next++;
  ASSERT_EQ(queue.push(frame(keyFrame, true), "H264").dropped, 0u);
  ASSERT_TRUE(waitForDecodedFrame(keyFrame));
  std::lock_guard lock(gate->mutex);
  EXPECT_EQ(gate->decoded, row.decoded);
}

INSTANTIATE_TEST_SUITE_P(Cases, VideoDecodingQueueLateBeforeLossTest,
                         ::testing::Values(LateBeforeLossCase{"a picture came too late", false, {0, 2, 3, 7}},
                                           LateBeforeLossCase{"a frame waited too long", true, {3, 4, 8}}),
                         [](const ::testing::TestParamInfo<LateBeforeLossCase>& info) {
                           return info.param.waitsBehindKeyFrame ? std::string("WaitedTooLong") : std::string("LatePicture");
                         });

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
// processor most of the time it decodes, yet keeps up with frames that come one at a time: after a
// slow spell, from the key frame that takes the place of what waits, its track takes every frame.
TEST_F(VideoDecodingQueueTest, BehindEndsForADecoderThatKeepsUpOnACoreSharedWithABusyThread) {
  const BusyCore busy;
  gate->setWork([&busy](const EncodedFrame&) { busy.take(5ms); });
  fallBehind();
  gate->open();
  ASSERT_TRUE(gate->waitForDecoded(1));
  // The slow spell's interval ends at this key frame.
  const std::uint32_t keyFrame = next++;
  queue.push(frame(keyFrame, true), "H264");
  ASSERT_TRUE(waitForDecodedFrame(keyFrame));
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

// Each picture shown within `bound` after its frame was pushed, and pictures between the key frames
// of every interval judged (of those `pushed`, a key frame every `keyFrameEvery`), but the first: it
// may go while the thread starts.
void expectPicturesBetweenKeyFrames(
    const std::vector<std::pair<std::uint32_t, std::chrono::steady_clock::time_point>>& shown,
    const std::vector<std::chrono::steady_clock::time_point>& pushed, std::uint32_t keyFrameEvery,
    std::uint32_t judged, std::chrono::steady_clock::duration bound) {
  std::vector<int> between(pushed.size() / keyFrameEvery + 1, 0);
  for (const auto& [timestamp, at] : shown) {
    EXPECT_LE(at - pushed[timestamp], bound) << "frame " << timestamp;
    if (timestamp % keyFrameEvery != 0) {
      ++between[timestamp / keyFrameEvery];
    }
  }
  for (std::uint32_t interval = 1; interval < judged; ++interval) {
    EXPECT_GT(between[interval], 0) << "pictures between the key frames of interval " << interval;
  }
}

// A decoder slower than its camera lags: it decodes the frames after each key frame in order, all
// its processor allows, and takes up at the next key frame. Every interval shows pictures between its
// key frames, each within the picture bound, and the track shows within 20 % of all the pictures the
// decoder's time allowed (what the same decoder would decode of the stream if it had no bound).
struct SlowDecoderCase {
  const char* name;
  std::chrono::milliseconds frameInterval;
  std::uint32_t keyFrameEvery;
  std::uint32_t intervals;
  // Processor time a frame takes, busy all along.
  std::chrono::milliseconds work;
  // On a core that busy threads share, at the decoding thread's priority below them: the decoder
  // waits for the processor most of the time.
  bool sharedCore;
};

void PrintTo(const SlowDecoderCase& row, std::ostream* out) { *out << row.name; }

class VideoDecodingQueueSlowDecoderTest : public VideoDecodingQueueTest,
                                          public ::testing::WithParamInterface<SlowDecoderCase> {};

TEST_P(VideoDecodingQueueSlowDecoderTest, ShowsThePicturesItsProcessorAllowsOfEveryInterval) {
  const SlowDecoderCase& row = GetParam();
  std::optional<BusyCore> busy;
  if (row.sharedCore) {
    busy.emplace();
  }
  RecordingSink sink;
  track->addOrUpdateSink(&sink);
  // How long the decodes took; the decoding thread may still decode as the test ends.
  struct Decodes {
    std::mutex mutex;
    std::chrono::steady_clock::duration took{};
    int count = 0;
  };
  const auto decodes = std::make_shared<Decodes>();
  gate->setWork([decodes, &busy, work = row.work](const EncodedFrame&) {
    const auto start = std::chrono::steady_clock::now();
    if (busy) {
      busy->take(work);
    } else {
      spin(work);
    }
    std::lock_guard lock(decodes->mutex);
    decodes->took += std::chrono::steady_clock::now() - start;
    ++decodes->count;
  });
  gate->open();
  std::vector<std::chrono::steady_clock::time_point> pushed;
  const auto start = std::chrono::steady_clock::now();
  // One interval more than judged: the queue stops as the last frame arrives, and a decoder slower
  // than its camera may not have come to the last interval's frames by then.
  for (std::uint32_t timestamp = 0; timestamp < row.keyFrameEvery * (row.intervals + 1); ++timestamp) {
    std::this_thread::sleep_until(start + timestamp * row.frameInterval);
    pushed.push_back(std::chrono::steady_clock::now());
    queue.push(frame(timestamp, timestamp % row.keyFrameEvery == 0), "H264");
  }
  const auto elapsed = std::chrono::steady_clock::now() - start;
  queue.stop();
  track->removeSink(&sink);

  const auto bound = std::max<std::chrono::steady_clock::duration>(
      row.keyFrameEvery * row.frameInterval + VideoDecodingQueue::kPictureDelayOverInterval,
      VideoDecodingQueue::kMinPictureDelay);
  std::lock_guard lock(sink.mutex);
  expectPicturesBetweenKeyFrames(sink.shown, pushed, row.keyFrameEvery, row.intervals, bound);
  std::lock_guard times(decodes->mutex);
  ASSERT_GT(decodes->count, 0);
  const double couldDecode =
      static_cast<double>(elapsed.count()) / (static_cast<double>(decodes->took.count()) / decodes->count);
  ASSERT_LT(couldDecode, static_cast<double>(pushed.size())) << "the decoder keeps up";
  EXPECT_GE(static_cast<double>(sink.shown.size()), 0.8 * couldDecode)
      << sink.shown.size() << " pictures shown of " << couldDecode << " the decoder's time allowed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoDecodingQueueSlowDecoderTest,
    ::testing::Values(SlowDecoderCase{"a core of its own", 33ms, 15, 12, 80ms, false},
                      SlowDecoderCase{"a core busy threads share", 66ms, 15, 8, 30ms, true}),
    [](const ::testing::TestParamInfo<SlowDecoderCase>& info) {
      return info.param.sharedCore ? std::string("SharedCore") : std::string("OwnCore");
    });

// A picture the decoder held back is judged by when its own frame arrived: after a gap in the stream
// (an outage the frame after it marks as a loss), the decoder hands on the last picture from before
// the gap as it decodes the key frame asked for, a picture older than the bound that is not shown.
TEST_F(VideoDecodingQueueTest, ShowsNoPictureHeldBackPastTheBound) {
  RecordingSink sink;
  track->addOrUpdateSink(&sink);
  gate->reorder();
  gate->open();
  // The first key frame's picture is held back and asks for a key frame, which comes at once: no
  // interval is counted, and the bound stays 1 s.
  for (const bool keyFrame : {true, true, false, false}) {
    ASSERT_EQ(queue.push(frame(next++, keyFrame), "H264").dropped, 0u);
    ASSERT_TRUE(waitForReports(next));
  }
  std::this_thread::sleep_for(VideoDecodingQueue::kMinPictureDelay + 500ms);
  const Progress lost = queue.push(frame(next++, false, true), "H264");
  EXPECT_EQ(lost.dropped, 1u);
  EXPECT_TRUE(lost.needsKeyFrame);
  ASSERT_EQ(queue.push(frame(next++, true), "H264").dropped, 0u);
  ASSERT_EQ(queue.push(frame(next++, false), "H264").dropped, 0u);
  ASSERT_TRUE(waitForDecodedFrame(next - 1));
  ASSERT_TRUE(waitForReports(next - 1));
  queue.stop();
  track->removeSink(&sink);
  std::lock_guard lock(sink.mutex);
  std::vector<std::uint32_t> shown;
  std::transform(sink.shown.begin(), sink.shown.end(), std::back_inserter(shown),
                 [](const auto& picture) { return picture.first; });
  EXPECT_EQ(shown, (std::vector<std::uint32_t>{0, 1, 2, 5}));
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
  expectPicturesBetweenKeyFrames(sink.shown, pushed, kKeyFrameEvery, kIntervals, VideoDecodingQueue::kMinPictureDelay);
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
// now and then has no other frame to take up again at. One that waited longer than the picture bound
// (1 s before a key-frame interval is known) is dropped undecoded, since its picture could only come
// late, and the receiver is told to ask for a key frame.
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
                      KeyFrameWaitCase{"longer than a picture may be old", VideoDecodingQueue::kMinPictureDelay,
                                       false}),
    [](const ::testing::TestParamInfo<KeyFrameWaitCase>& info) {
      return info.param.decoded ? std::string("WaitedLongerThanAFrameMay") : std::string("WaitedLongerThanAPictureMayBeOld");
    });

// The picture bound: the longest of the last key-frame intervals plus half a second, within 1 to 5 s,
// and 1 s before an interval is known; an interval that a key frame ends soon after the receiver was
// told to ask for one (it may be the answer) is not the camera's. A picture that reaches the end of
// its decoding within the bound after its frame arrived is shown. One later is not: the track shows
// no picture rather than an old one as live, and the frames after it go up to the next key frame.
struct PictureBoundCase {
  const char* name;
  // Between the key frames pushed before the frame judged.
  std::vector<std::chrono::milliseconds> intervals;
  // Shortly before each key frame after the first, the decoder fails on a frame: the receiver is
  // told to ask for a key frame.
  bool asked;
  // How long decoding the frame judged takes.
  std::chrono::milliseconds work;
  bool shown;
};

void PrintTo(const PictureBoundCase& row, std::ostream* out) { *out << row.name; }

class VideoDecodingQueuePictureBoundTest : public VideoDecodingQueueTest,
                                           public ::testing::WithParamInterface<PictureBoundCase> {};

TEST_P(VideoDecodingQueuePictureBoundTest, ShowsAPictureWithinTheBoundAndNoneLater) {
  const PictureBoundCase& row = GetParam();
  CountingSink sink;
  track->addOrUpdateSink(&sink);
  gate->open();
  auto at = std::chrono::steady_clock::now();
  int pictures = 1;
  ASSERT_EQ(queue.push(frame(next++, true), "H264").dropped, 0u);
  for (const auto interval : row.intervals) {
    at += interval;
    if (row.asked) {
      std::this_thread::sleep_until(at - 100ms);
      gate->failOn(next);
      ASSERT_EQ(queue.push(frame(next++, false), "H264").dropped, 0u);
    }
    std::this_thread::sleep_until(at);
    ASSERT_EQ(queue.push(frame(next++, true), "H264").dropped, 0u);
    ++pictures;
  }
  ASSERT_TRUE(waitForReports(next));
  ASSERT_EQ(sink.frames.load(), pictures);
  gate->setWork([work = row.work](const EncodedFrame&) { std::this_thread::sleep_for(work); });
  ASSERT_EQ(queue.push(frame(next++, false), "H264").dropped, 0u);
  ASSERT_TRUE(waitForReports(next));
  gate->setWork({});
  {
    std::lock_guard lock(reports->mutex);
    EXPECT_EQ(reports->progress.back().decoded, row.shown ? 1u : 0u);
    EXPECT_EQ(reports->progress.back().dropped, row.shown ? 0u : 1u);
  }
  EXPECT_EQ(sink.frames.load(), pictures + (row.shown ? 1 : 0));
  EXPECT_EQ(queue.push(frame(next++, false), "H264").dropped, row.shown ? 0u : 1u);
  track->removeSink(&sink);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VideoDecodingQueuePictureBoundTest,
    ::testing::Values(PictureBoundCase{"no interval yet: 1 s", {}, false, 1300ms, false},
                      PictureBoundCase{"2 s apart: 2.5 s, a picture after 1.5 s", {2000ms}, false, 1500ms, true},
                      PictureBoundCase{"2 s apart: 2.5 s, a picture after 2.8 s", {2000ms}, false, 2800ms, false},
                      PictureBoundCase{"0.2 s apart: 1 s", {200ms}, false, 1300ms, false},
                      PictureBoundCase{"a key frame early: the longest interval of the last", {2000ms, 200ms}, false,
                                       1500ms, true},
                      PictureBoundCase{"4.8 s apart: 5 s", {4800ms}, false, 5200ms, false},
                      PictureBoundCase{"each key frame just after an ask, 3 s apart: 1 s", {3000ms}, true, 1300ms,
                                       false}),
    [](const ::testing::TestParamInfo<PictureBoundCase>& info) { return "Case" + std::to_string(info.index); });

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
