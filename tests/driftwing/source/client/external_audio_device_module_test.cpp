/*
 * Checks the recording side of the audio device against a source that counts its reads and a
 * transport that notes each block, then its remaining operations against a table of expected
 * answers. Blocks arrive while the test thread sleeps, so the two helpers are shared between
 * threads: the counter is atomic and the block list is guarded by a mutex. The recording tests
 * therefore poll with a generous deadline and don't rely on exact timing.
 */
#include "external_audio_device_module.h"

#include "audio_device_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Orvo::Driftwing {
namespace {

// Each read must ask for 480 samples, which is 10 ms at 48000 a second, and must find the first
// one zero. As every read leaves a 7 there, a device that reused its buffer without clearing it
// would fail on the second block. The 7 also proves to the transport that the samples came from
// this source.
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

// Keeps the first sample and the shape of each block, enough to tell the source's 7 from silence.
// Pushing an empty block would break it, since samples[0] is read unconditionally.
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
  // Takes the mutex, which is not recursive, so it must not be called by code that already holds
  // it.
  std::size_t count() {
    std::lock_guard lock(mutex);
    return blocks.size();
  }
  std::mutex mutex;
  std::vector<Block> blocks;
};

// Returns as soon as the condition holds, so the 30 seconds are spent only on a failure. The
// steady clock keeps a change of the system time from cutting the wait short.
bool waitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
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
  EXPECT_EQ(device.startRecording(), 0);
  // Starting again while recording is a success, not an error.
  EXPECT_EQ(device.startRecording(), 0);
  EXPECT_TRUE(device.recording());
  ASSERT_TRUE(waitFor([&] { return transport.count() >= 3; }));
  EXPECT_EQ(device.stopRecording(), 0);
  EXPECT_FALSE(device.recording());
  // Counted after the stop: the 30 ms pause is three block lengths, so a thread that was still
  // recording would show up as a higher count.
  const std::size_t delivered = transport.count();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(transport.count(), delivered);
  // Taken only after the last count(), which would otherwise deadlock on the same mutex.
  std::lock_guard lock(transport.mutex);
  EXPECT_EQ(transport.blocks[0].first, 7);
  EXPECT_EQ(transport.blocks[0].frames, 480U);
  EXPECT_EQ(transport.blocks[0].rate, 48000);
  EXPECT_EQ(transport.blocks[0].channels, 1);
}

// Either end may be absent: without a source the transport still gets blocks, and without a
// transport the source is still read.
TEST(ExternalAudioDeviceTest, SilenceWithoutASourceAndReadsWithoutATransport) {
  ExternalAudioDeviceModule silent(nullptr);
  RecordingTransport transport;
  silent.registerAudioTransport(&transport);
  silent.startRecording();
  ASSERT_TRUE(waitFor([&] { return transport.count() >= 1; }));
  // Terminating has to end the recording as well; the block list is read without the lock only
  // after that.
  EXPECT_EQ(silent.terminate(), 0);
  EXPECT_FALSE(silent.recording());
  EXPECT_EQ(transport.blocks[0].first, 0);

  auto source = std::make_shared<CountingSource>();
  ExternalAudioDeviceModule unheard(source);
  unheard.startRecording();
  // A second read shows that the loop goes on when there is nobody to deliver to.
  ASSERT_TRUE(waitFor([&] { return source->reads.load() >= 2; }));
}

// Everything but recording answers as a device with no hardware: success without writing the
// out-parameter, yes to the "initialized" questions, no stereo, no delay, no built-in effects.
const AudioDeviceAnswers kExternalAnswers = {
    {"ActiveAudioLayer", {0}},
    {"RegisterAudioCallback", {0}},
    {"Init", {0}},
    {"Initialized", {kYes}},
    {"PlayoutDevices", {0}},
    {"RecordingDevices", {0}},
    {"PlayoutDeviceName", {0}},
    {"RecordingDeviceName", {0}},
    {"SetPlayoutDevice(1)", {0}},
    {"SetRecordingDevice(1)", {0}},
    {"PlayoutIsAvailable", {0}},
    {"InitPlayout", {0}},
    {"PlayoutIsInitialized", {kYes}},
    {"RecordingIsAvailable", {0}},
    {"InitRecording", {0}},
    {"RecordingIsInitialized", {kYes}},
    {"StartPlayout", {0}},
    {"Playing", {kNo}},
    {"StopPlayout", {0}},
    {"Recording", {kNo}},
    {"StopRecording", {0}},
    {"InitSpeaker", {0}},
    {"SpeakerIsInitialized", {kYes}},
    {"InitMicrophone", {0}},
    {"MicrophoneIsInitialized", {kYes}},
    {"SpeakerVolumeIsAvailable", {0}},
    {"SetSpeakerVolume", {0}},
    {"SpeakerVolume", {0}},
    {"MaxSpeakerVolume", {0}},
    {"MinSpeakerVolume", {0}},
    {"MicrophoneVolumeIsAvailable", {0}},
    {"SetMicrophoneVolume", {0}},
    {"MicrophoneVolume", {0}},
    {"MaxMicrophoneVolume", {0}},
    {"MinMicrophoneVolume", {0}},
    {"SpeakerMuteIsAvailable", {0}},
    {"SetSpeakerMute", {0}},
    {"SpeakerMute", {0}},
    {"MicrophoneMuteIsAvailable", {0}},
    {"SetMicrophoneMute", {0}},
    {"MicrophoneMute", {0}},
    {"StereoPlayoutIsAvailable", {0, kNo}},
    {"SetStereoPlayout(true)", {0}},
    {"SetStereoPlayout(false)", {0}},
    {"StereoPlayout", {0}},
    {"StereoRecordingIsAvailable", {0, kNo}},
    {"SetStereoRecording(true)", {0}},
    {"SetStereoRecording(false)", {0}},
    {"StereoRecording", {0}},
    {"PlayoutDelay", {0, 0}},
    {"BuiltInAECIsAvailable", {kNo}},
    {"BuiltInAGCIsAvailable", {kNo}},
    {"BuiltInNSIsAvailable", {kNo}},
    {"EnableBuiltInAEC(true)", {-1}},
    {"EnableBuiltInAEC(false)", {-1}},
    {"EnableBuiltInAGC(true)", {-1}},
    {"EnableBuiltInAGC(false)", {-1}},
    {"EnableBuiltInNS(true)", {-1}},
    {"EnableBuiltInNS(false)", {-1}},
    {"GetPlayoutUnderrunCount", {-1}},
    {"Terminate", {0}},
};

// Compares the list of operations with the table first, so an operation added without an answer
// fails by name. StartRecording is exempt because it would begin reading the source; the tests
// above cover it.
TEST(ExternalAudioDeviceTest, AnswersEveryOtherOperationAsADeviceWithoutHardware) {
  for (const AudioDeviceOperation& operation : audioDeviceOperations()) {
    const bool listed = std::any_of(kExternalAnswers.begin(), kExternalAnswers.end(),
                                    [&](const auto& answer) { return answer.first == operation.name; });
    EXPECT_TRUE(listed || operation.name == "StartRecording") << operation.name << " has no answer in the table";
  }
  auto source = std::make_shared<CountingSource>();
  ExternalAudioDeviceModule device(source);
  // Makes each call directly and reports an empty list of strings for it.
  expectAnswers(device, kExternalAnswers, [](const std::function<void()>& call) {
    call();
    return std::vector<std::string>();
  });
  // A source is present, yet none of the operations in the table, InitRecording included, may read
  // from it.
  EXPECT_EQ(source->reads.load(), 0);
}

}  // namespace
}  // namespace Orvo::Driftwing
