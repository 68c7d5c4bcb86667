#include "webrtc_facade/gst/exit_awaited_threads.h"

#include "webrtc_facade/gst/video_decoding_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Orvo::Driftwing::Rtc {
namespace {

using namespace std::chrono_literals;

// A thread that never ends (a decoder stuck on its device) holds its owner's end for the bound,
// and then neither a later end of that owner nor the exit waits for it again.
TEST(ExitAwaitedThreadsTest, AThreadGivenUpOnceIsNotWaitedForAgain) {
  ExitAwaitedThreads& threads = ExitAwaitedThreads::instance();
  const int owner = 0;
  int stopped = 0;
  const std::uint64_t stuck = threads.add(&owner, [&] { ++stopped; });
  const auto first = std::chrono::steady_clock::now();
  threads.awaitEnd(&owner);
  EXPECT_GE(std::chrono::steady_clock::now() - first, ExitAwaitedThreads::kLongestWait);
  EXPECT_EQ(stopped, 1);

  const auto second = std::chrono::steady_clock::now();
  threads.awaitEnd(&owner);
  EXPECT_LT(std::chrono::steady_clock::now() - second, ExitAwaitedThreads::kLongestWait);
  EXPECT_EQ(stopped, 1);
  threads.remove(stuck);
}

// A decoder that returns only once the exit has given its thread up and gone on tearing down, and
// the end of its thread, which comes after the thread's last step.
struct LateDecoders : VideoDecoderFactory {
  std::vector<VideoFormat> supportedFormats() const override { return {{"H264", {}}}; }
  std::unique_ptr<VideoDecoder> createDecoder(const VideoFormat&) override;

  // Registered before the thread's registry is first used, so it runs after the exit gave the
  // thread up: lets the decoder return and waits until its thread has ended. The release orders
  // nothing (a relaxed store): the thread's last steps are ordered after the exit's teardown only
  // by what the teardown leaves them, as a decoder returning of its own accord would be.
  static void releaseAndAwaitTheThread() {
    released.store(true, std::memory_order_relaxed);
    std::unique_lock lock(mutex);
    if (!changed.wait_for(lock, 60s, [] { return threadEnded; })) {
      std::fputs("the decoding thread did not end\n", stderr);
      std::_Exit(4);
    }
  }

  struct ThreadEnd {
    ~ThreadEnd() {
      std::lock_guard lock(mutex);
      threadEnded = true;
      changed.notify_all();
    }
  };

  static inline std::mutex mutex;
  static inline std::condition_variable changed;
  static inline bool decoding = false;
  static inline bool threadEnded = false;
  static inline std::atomic<bool> released = false;
};

struct LateDecoder : VideoDecoder {
  bool configure(VideoCodec) override { return true; }
  DecodeResult decode(const EncodedFrame&) override {
    // Destroyed as the decoding thread ends.
    thread_local LateDecoders::ThreadEnd end;
    {
      std::lock_guard lock(LateDecoders::mutex);
      LateDecoders::decoding = true;
      LateDecoders::changed.notify_all();
    }
    while (!LateDecoders::released.load(std::memory_order_relaxed)) {
      std::this_thread::sleep_for(1ms);
    }
    return DecodeResult::kOk;
  }
  void registerDecodedFrameCallback(DecodedFrameCallback*) override {}
  void release() override {}
  DecoderInfo info() const override { return {"late", false}; }
};

std::unique_ptr<VideoDecoder> LateDecoders::createDecoder(const VideoFormat&) { return std::make_unique<LateDecoder>(); }

// A decoder that returns after the exit stopped waiting for it: its thread's last steps, while the
// exit tears down, find what they use in place, and the process ends with the code it exits with.
TEST(ExitAwaitedThreadsTest, AThreadEndingAfterTheExitGaveItUpEndsSafely) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit(&LateDecoders::releaseAndAwaitTheThread);
        // Reachable to the leak check at the exit, as a program's would be.
        static VideoDecodingQueue* const left = new VideoDecodingQueue(
            std::make_shared<LateDecoders>(), std::make_shared<ReceiveTrack>("video", MediaKind::kVideo),
            [](const VideoDecodingQueue::Progress&) {});
        auto key = std::make_unique<EncodedFrame>();
        key->keyFrame = true;
        left->push(std::move(key), "H264");
        {
          std::unique_lock lock(LateDecoders::mutex);
          LateDecoders::changed.wait(lock, [] { return LateDecoders::decoding; });
        }
        std::fputs("exiting\n", stderr);
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "exiting");
}

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
