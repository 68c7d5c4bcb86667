#include "cubeb_audio_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace Orvo::Driftwing {
namespace {

class CountingTransport : public Rtc::AudioTransport {
 public:
  std::size_t pullPlayout(std::int16_t* samples, std::size_t frames, int sampleRate, int channels) override {
    EXPECT_EQ(frames, static_cast<std::size_t>(sampleRate / 100));
    EXPECT_EQ(channels, 1);
    samples[0] = 1;
    ++pulls;
    return frames;
  }
  void pushRecorded(const std::int16_t*, std::size_t frames, int sampleRate, int) override {
    EXPECT_EQ(frames, static_cast<std::size_t>(sampleRate / 100));
    ++pushes;
  }
  std::atomic<int> pulls = 0;
  std::atomic<int> pushes = 0;
};

// cubeb on whatever this machine has: a sound server, a null device, or none. Either the device
// opens and runs, or it reports the failure and stays usable; it never blocks or crashes.
TEST(CubebAudioDeviceTest, RunsOrReportsTheDeviceAndTearsDownCleanly) {
  CountingTransport transport;
  CubebAudioDevice device;
  device.registerAudioTransport(&transport);
  if (!device.init()) {
    EXPECT_FALSE(device.startPlayout());
    EXPECT_FALSE(device.playing());
    device.terminate();
    return;
  }
  EXPECT_GT(device.sampleRate(), 0);
  EXPECT_TRUE(device.startPlayout());
  EXPECT_TRUE(device.playing());
  EXPECT_TRUE(device.startRecording());
  EXPECT_TRUE(device.recording());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  device.stopPlayout();
  device.stopRecording();
  EXPECT_FALSE(device.playing());
  EXPECT_FALSE(device.recording());
  const int pulls = transport.pulls.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(transport.pulls.load(), pulls);
  EXPECT_EQ(device.playoutDelay(), 0);
  device.terminate();
  device.terminate();
}

}  // namespace
}  // namespace Orvo::Driftwing
