#include "webrtc_facade/gst/exit_awaited_threads.h"

#include "webrtc_facade/gst/video_decoding_queue.h"

#include <gtest/gtest.h>
#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/base_sink.h>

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

// The library a hardware probe works in (a device loader), loaded before the first decoding thread
// started: the exit tears it down after the registry's wait, and a probe still inside it then uses
// what is gone (the loader's lock, destroyed under a probe: a crash at the exit).
struct DeviceLibrary {
  // Registered before the registry's first use, so that the exit runs it where it tears down such
  // a library.
  static void tearDown() {
    if (probing.load()) {
      std::fputs("the device library was torn down under a running probe\n", stderr);
      std::fflush(stderr);
      std::_Exit(5);
    }
  }

  static inline std::atomic<bool> probing = false;
};

// Decoders whose first probe of their device outlasts any wait: it never returns, as on a loaded
// machine or with a slow driver only much later.
struct EndlessProbes : VideoDecoderFactory {
  std::vector<VideoFormat> supportedFormats() const override { return {{"H264", {}}}; }
  std::unique_ptr<VideoDecoder> createDecoder(const VideoFormat&) override;

  void awaitProbing() {
    std::unique_lock lock(mutex);
    changed.wait(lock, [this] { return probing; });
  }

  std::mutex mutex;
  std::condition_variable changed;
  bool probing = false;
};

struct EndlessProbe : VideoDecoder {
  explicit EndlessProbe(EndlessProbes& factory) : factory(factory) {}
  bool configure(VideoCodec) override {
    DeviceLibrary::probing = true;
    {
      std::lock_guard lock(factory.mutex);
      factory.probing = true;
    }
    factory.changed.notify_all();
    for (;;) {
      std::this_thread::sleep_for(1h);
    }
  }
  DecodeResult decode(const EncodedFrame&) override { return DecodeResult::kOk; }
  void registerDecodedFrameCallback(DecodedFrameCallback*) override {}
  void release() override {}
  DecoderInfo info() const override { return {"endless-probe", true}; }

  EndlessProbes& factory;
};

std::unique_ptr<VideoDecoder> EndlessProbes::createDecoder(const VideoFormat&) {
  return std::make_unique<EndlessProbe>(*this);
}

// Starts a decoding thread on its first frame and returns its decoders once it probes.
const std::shared_ptr<EndlessProbes>& startProbing() {
  static const auto decoders = std::make_shared<EndlessProbes>();
  // Reachable to the leak check at the exit, as a program's would be.
  static VideoDecodingQueue* const left = new VideoDecodingQueue(
      decoders, std::make_shared<ReceiveTrack>("video", MediaKind::kVideo), [](const VideoDecodingQueue::Progress&) {});
  auto key = std::make_unique<EncodedFrame>();
  key->keyFrame = true;
  left->push(std::move(key), "H264");
  decoders->awaitProbing();
  return decoders;
}

// Whether the thread's owner ended, and gave the thread up, before the process exits.
class ExitGivingUpTest : public ::testing::TestWithParam<bool> {};

// A decoding thread still probing when the exit stops waiting for it: the process ends there, with
// the code it exits with and its buffered output written, and tears down no library under the probe.
TEST_P(ExitGivingUpTest, AProbeOutlastingTheWaitSeesNoLibraryTornDown) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const bool ownerEndedFirst = GetParam();
  EXPECT_EXIT(
      {
        std::atexit(&DeviceLibrary::tearDown);
        // Buffered as a log file or a piped output is: only a flush writes what follows.
        std::setvbuf(stderr, nullptr, _IOFBF, BUFSIZ);
        const auto& decoders = startProbing();
        if (ownerEndedFirst) {
          ExitAwaitedThreads::instance().awaitEnd(decoders.get());
        }
        std::fputs("exiting\n", stderr);
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "exiting");
}

INSTANTIATE_TEST_SUITE_P(Owners, ExitGivingUpTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "GivenUpAtItsOwnersEnd" : "GivenUpAtTheExit";
                         });

// A log's writer slower than the exit's wait (a loaded disk): a line logged as the process exits
// is still on its way when the wait gives the thread up.
class SlowSink : public spdlog::sinks::base_sink<std::mutex> {
 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    std::this_thread::sleep_for(ExitAwaitedThreads::kLongestWait + 1s);
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.payload.size()), message.payload.data());
  }
  void flush_() override {}
};

// The exit that gives a thread up writes the log lines still on their way before the process ends.
TEST(ExitAwaitedThreadsTest, AnExitGivingAThreadUpWritesTheLogFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        spdlog::init_thread_pool(8, 1);
        const auto log = std::make_shared<spdlog::async_logger>("exiting", std::make_shared<SlowSink>(),
                                                                spdlog::thread_pool());
        startProbing();
        log->info("the last line");
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "the last line");
}

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
