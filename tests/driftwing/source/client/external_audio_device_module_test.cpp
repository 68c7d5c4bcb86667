#include "external_audio_device_module.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace Orvo::Driftwing {
namespace {

class CountingSource : public AudioSource {
 public:
  void readSamples(int16_t* samples, size_t count) override {
    EXPECT_EQ(count, 480U);
    EXPECT_EQ(samples[0], 0);
    samples[0] = 7;
    ++reads;
  }
  std::atomic<int> reads = 0;
};

class RecordingTransport : public Rtc::AudioTransport {
 public:
  std::size_t pullPlayout(std::int16_t*, std::size_t, int, int) override { return 0; }
  void pushRecorded(const std::int16_t* samples, std::size_t frames, int sampleRate, int channels) override {
    std::lock_guard lock(mutex);
    blocks.push_back({samples[0], frames, sampleRate, channels});
  }
  struct Block {
    int16_t first;
    std::size_t frames;
    int rate;
    int channels;
  };
  std::size_t count() {
    std::lock_guard lock(mutex);
    return blocks.size();
  }
  std::mutex mutex;
  std::vector<Block> blocks;
};

bool waitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(ExternalAudioDeviceTest, RecordsTenMillisecondBlocksFromTheSource) {
  auto source = std::make_shared<CountingSource>();
  ExternalAudioDeviceModule device(source);
  RecordingTransport transport;
  device.registerAudioTransport(&transport);
  EXPECT_FALSE(device.playing());
  EXPECT_TRUE(device.startRecording());
  EXPECT_TRUE(device.startRecording());
  EXPECT_TRUE(device.recording());
  ASSERT_TRUE(waitFor([&] { return transport.count() >= 3; }));
  device.stopRecording();
  EXPECT_FALSE(device.recording());
  const std::size_t delivered = transport.count();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(transport.count(), delivered);
  std::lock_guard lock(transport.mutex);
  EXPECT_EQ(transport.blocks[0].first, 7);
  EXPECT_EQ(transport.blocks[0].frames, 480U);
  EXPECT_EQ(transport.blocks[0].rate, 48000);
  EXPECT_EQ(transport.blocks[0].channels, 1);
}

TEST(ExternalAudioDeviceTest, SilenceWithoutASourceAndReadsWithoutATransport) {
  ExternalAudioDeviceModule silent(nullptr);
  RecordingTransport transport;
  silent.registerAudioTransport(&transport);
  silent.startRecording();
  ASSERT_TRUE(waitFor([&] { return transport.count() >= 1; }));
  silent.terminate();
  EXPECT_EQ(transport.blocks[0].first, 0);

  auto source = std::make_shared<CountingSource>();
  ExternalAudioDeviceModule unheard(source);
  unheard.startRecording();
  ASSERT_TRUE(waitFor([&] { return source->reads.load() >= 2; }));
}

}  // namespace
}  // namespace Orvo::Driftwing
