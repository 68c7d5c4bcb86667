/*
 * Checks the echo canceller by itself and then inside the audio driver. The canceller tests feed
 * made-up samples to a render stream and a capture stream and compare what comes out. The driver
 * tests open a player and a recorder on a null audio backend and count the packets their handlers
 * receive. WebrtcAec is one shared instance, so tests that enable processing switch it off again,
 * and streams that are alive together must agree on their format.
 */
#include "voxline/desktop_aec.h"

#include <audio_device/audio_device.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
namespace vs = mosaiq::voxsip;

namespace {

// Lines the stack's log functions write while a test runs.
struct StackLog
{
  // Static because the log handler is a lambda without captures and can reach only static data.
  static std::mutex mutex;
  static std::vector<std::string> lines;

  StackLog()
  {
    vs::log_enable_stdout(false);
    // The stack is given the address of the member, so the destructor has to unregister it before
    // the object goes away.
    vs::log_register_handler(&record);
  }
  ~StackLog() { vs::log_unregister_handler(&record); }

  static bool contains(const std::string& text)
  {
    std::lock_guard lock(mutex);
    // Whole lines are compared, which is why the expected texts include the closing line feed.
    for (const auto& line : lines)
      if (line == text)
        return true;
    return false;
  }

  vs::log record{{}, [](uint32_t, const char* text) {
                   std::lock_guard lock(mutex);
                   lines.emplace_back(text);
                 }};
};
std::mutex StackLog::mutex;
std::vector<std::string> StackLog::lines;

// Mean square of the samples from `from` up to but not including `to`; the range must not be
// empty, as its length is the divisor. The sum is a double because the squares of seconds of audio
// outgrow 32 bits.
double energy(const std::vector<int16_t>& samples, size_t from, size_t to)
{
  double sum = 0;
  for (size_t i = from; i < to; ++i)
    sum += double(samples[i]) * samples[i];
  return sum / double(to - from);
}

// Speech-like far-end: noise shaped into syllables of about 200 ms.
std::vector<int16_t> farEndSignal(size_t count, int rate)
{
  // The fixed seed repeats the same signal on each call, so the measured attenuation does not vary
  // with the input.
  std::mt19937 generator(7);
  std::normal_distribution<double> noise(0.0, 1.0);
  std::vector<int16_t> samples(count);
  double low = 0;
  for (size_t i = 0; i < count; ++i) {
    low = 0.7 * low + 0.3 * noise(generator);
    // Swings between 0.1 and 1.0 at 2.5 Hz. One cycle lasts 400 ms, about half of it loud.
    const double envelope = 0.55 + 0.45 * std::sin(2 * M_PI * 2.5 * double(i) / rate);
    // Clamping comes before the cast because a double outside the 16-bit range cannot be converted
    // to int16_t.
    samples[i] = static_cast<int16_t>(std::clamp(5000.0 * envelope * low, -32000.0, 32000.0));
  }
  return samples;
}

TEST(WebrtcAec, RemovesTheEchoOfTheFarEndFromTheCapture)
{
  StackLog log;
  constexpr int kRate = 16000;
  // At 16000 Hz a block of 10 ms is 160 samples, the echo delay 640 samples and the whole signal
  // 128000.
  constexpr size_t kBlock = kRate / 100;
  constexpr size_t kEchoDelay = kRate * 40 / 1000; // 40 ms between loudspeaker and microphone
  constexpr size_t kCount = kRate * 8;
  DesktopAec::WebrtcAec* aec = DesktopAec::WebrtcAec::getInstance();
  aec->setProcessingEnabled(true);
  // The canceller is told the same 40 ms that the simulated echo uses. The other three values are
  // zeroed because the instance is shared and they would add to the total.
  aec->setRenderDelayUs(40000);
  aec->setCaptureDelayUs(0);
  aec->setRenderLatencyUs(0);
  aec->setCaptureLatencyUs(0);
  EXPECT_EQ(aec->getStreamsDelayMs(), 40);
  auto render = aec->startRenderStream(kRate, 1);
  auto capture = aec->startCaptureStream(kRate, 1);
  ASSERT_TRUE(render);
  ASSERT_TRUE(capture);

  const std::vector<int16_t> far = farEndSignal(kCount, kRate);
  std::vector<int16_t> near(kCount, 0);
  // The microphone hears nothing but the far end at half amplitude, 640 samples late. Whatever is
  // left in the output is therefore residual echo and not speech.
  for (size_t i = kEchoDelay; i < kCount; ++i)
    near[i] = static_cast<int16_t>(far[i - kEchoDelay] * 0.5);
  // process() works in place, so copies are handed over and the echo is kept for the comparison.
  std::vector<int16_t> output = near;
  std::vector<int16_t> played = far;
  // Each round passes 20 ms, the loudspeaker side first, so the canceller knows the reference
  // before its echo arrives. 128000 samples make exactly 400 rounds, so no call runs past the end.
  for (size_t offset = 0; offset < kCount; offset += 2 * kBlock) {
    ASSERT_EQ(render->process(played.data() + offset, 2 * kBlock), 0);
    ASSERT_EQ(capture->process(output.data() + offset, 2 * kBlock), 0);
  }
  // Once converged (the last 3 s), what the microphone sends is at least 20 dB below the echo.
  const double before = energy(near, kCount - 3 * kRate, kCount);
  const double after = energy(output, kCount - 3 * kRate, kCount);
  EXPECT_GT(before, 0);
  // -20 dB means a hundredth of the echo's energy. The small addend keeps the logarithm finite
  // when the output is completely silent.
  EXPECT_LT(10 * std::log10((after + 1e-9) / before), -20.0) << "echo " << before << " residual " << after;
  EXPECT_TRUE(StackLog::contains(
      "coreaudio_webrtc_aec: audio processing started with params: [srate: 16000 Hz, channels: 1]\n"));
  aec->setProcessingEnabled(false);
}

TEST(WebrtcAec, SwitchedOffItLeavesTheSamplesAlone)
{
  DesktopAec::WebrtcAec* aec = DesktopAec::WebrtcAec::getInstance();
  aec->setProcessingEnabled(false);
  auto capture = aec->startCaptureStream(16000, 1);
  auto render = aec->startRenderStream(16000, 1);
  ASSERT_TRUE(capture && render);
  std::vector<int16_t> samples = farEndSignal(320, 16000);
  const std::vector<int16_t> original = samples;
  EXPECT_EQ(render->process(samples.data(), samples.size()), 0);
  EXPECT_EQ(capture->process(samples.data(), samples.size()), 0);
  EXPECT_EQ(samples, original);
  // Switching on reaches the next block of the live state.
  aec->setProcessingEnabled(true);
  // One block of 10 ms, this time as floats, which process() takes as well as 16-bit samples. It
  // goes through the capture stream opened while processing was off.
  std::vector<float> floats(160, 0.25f);
  EXPECT_EQ(capture->process(floats.data(), floats.size()), 0);
  EXPECT_NE(floats, std::vector<float>(160, 0.25f));
  aec->setProcessingEnabled(false);
}

TEST(WebrtcAec, TakesOnlyWholeTenMillisecondBlocks)
{
  DesktopAec::WebrtcAec* aec = DesktopAec::WebrtcAec::getInstance();
  aec->setProcessingEnabled(true);
  auto capture = aec->startCaptureStream(44100, 1);
  ASSERT_TRUE(capture);
  struct Case
  {
    size_t count;
    int result;
  };
  // At 44100 Hz a block of 10 ms is 441 samples, so 441 and 882 pass. One sample too few or too
  // many returns 22 and must leave the buffer as it was.
  for (const Case c : {Case{441, 0}, Case{882, 0}, Case{440, 22}, Case{442, 22}}) {
    std::vector<int16_t> samples(c.count, 1000);
    const std::vector<int16_t> original = samples;
    EXPECT_EQ(capture->process(samples.data(), samples.size()), c.result) << c.count;
    if (c.result != 0) {
      EXPECT_EQ(samples, original);
    }
  }
  aec->setProcessingEnabled(false);
}

TEST(WebrtcAec, StreamsItCannotProcessRunWithoutIt)
{
  StackLog log;
  DesktopAec::WebrtcAec* aec = DesktopAec::WebrtcAec::getInstance();
  EXPECT_EQ(aec->startCaptureStream(48000, 2), nullptr);
  EXPECT_TRUE(StackLog::contains("coreaudio_webrtc_aec: unsupported capture stream channels (2 > 1)\n"));
  EXPECT_EQ(aec->startRenderStream(48000, 2), nullptr);
  EXPECT_TRUE(StackLog::contains("coreaudio_webrtc_aec: unsupported render stream channels (2 > 1)\n"));
  // While this stream lives, the shared state stays at 48000 Hz, so a capture stream at 16000 Hz
  // is turned down. The refusal is a null stream plus a log line.
  auto player = aec->startRenderStream(48000, 1);
  ASSERT_TRUE(player);
  EXPECT_EQ(aec->startCaptureStream(16000, 1), nullptr);
  EXPECT_TRUE(StackLog::contains("coreaudio_webrtc_aec: ignoring audio processing request with unsupported params: "
                                 "[actual srate: 48000 Hz, actual channels: 1, requested srate: 16000 Hz, "
                                 "requested channels: 1]\n"));
  // Once the player is gone, a new state at another rate is made.
  player.reset();
  EXPECT_NE(aec->startCaptureStream(16000, 1), nullptr);
}

TEST(DesktopAecDriver, FormatFlagsFollowTheSampleFormat)
{
  // 42 stands for a format missing from the mapping; it gets 0, as do several real formats.
  const std::vector<std::pair<int, uint32_t>> table = {
      {vs::AUFMT_S16LE, 4}, {vs::AUFMT_S32LE, 0}, {vs::AUFMT_PCMA, 0}, {vs::AUFMT_PCMU, 0},
      {vs::AUFMT_FLOAT, 1}, {vs::AUFMT_S24_3LE, 4}, {42, 0}};
  for (const auto& [format, flags] : table)
    EXPECT_EQ(DesktopAec::aufmtToFormatFlags(format), flags) << format;
}

class DesktopAecDriverTest : public testing::Test
{
protected:
  // The backend is put in place before the module starts and taken away only after it has closed.
  // Starting the module sets auplay and ausrc, which the tests pass to the alloc functions; a
  // failed assertion here skips the test body.
  void SetUp() override
  {
    backend_ = std::make_shared<mosaiq::audio_device::NullBackend>();
    mosaiq::audio_device::setBackend(backend_);
    ASSERT_EQ(DesktopAec::coreAudioModuleInit(), 0);
    ASSERT_NE(DesktopAec::auplay, nullptr);
    ASSERT_NE(DesktopAec::ausrc, nullptr);
  }
  void TearDown() override
  {
    DesktopAec::coreAudioModuleClose();
    EXPECT_EQ(DesktopAec::auplay, nullptr);
    EXPECT_EQ(DesktopAec::ausrc, nullptr);
    mosaiq::audio_device::setBackend(nullptr);
  }

  std::shared_ptr<mosaiq::audio_device::NullBackend> backend_;
};

TEST_F(DesktopAecDriverTest, PlayerAndRecorderMoveWholePacketsThroughTheCanceller)
{
  StackLog log;
  // Atomic because the handlers run while the test thread is polling. Both objects are declared
  // ahead of the devices that hold their addresses and must outlive them.
  struct Counts
  {
    std::atomic<int> frames{0};
    std::atomic<size_t> sampleCount{0};
  } played, recorded;
  // 20 ms at 48000 Hz is 960 samples on one channel, the packet size expected of both handlers at
  // the end.
  vs::auplay_prm playPrm{48000, 1, 20, vs::AUFMT_S16LE};
  vs::auplay_st* player = nullptr;
  ASSERT_EQ(DesktopAec::audioPlayerAlloc(&player, DesktopAec::auplay, &playPrm, nullptr,
                                         [](vs::auframe* af, void* arg) {
                                           auto* c = static_cast<Counts*>(arg);
                                           c->frames++;
                                           c->sampleCount = af->sampc;
                                         },
                                         &played),
            0);
  EXPECT_EQ(DesktopAec::WebrtcAec::getInstance()->getStreamsDelayMs(), 120);
  vs::ausrc_prm srcPrm{48000, 1, 20, vs::AUFMT_S16LE, 0};
  vs::ausrc_st* recorder = nullptr;
  ASSERT_EQ(DesktopAec::audioRecorderAlloc(&recorder, DesktopAec::ausrc, &srcPrm, "Default",
                                           [](vs::auframe* af, void* arg) {
                                             auto* c = static_cast<Counts*>(arg);
                                             c->frames++;
                                             c->sampleCount = af->sampc;
                                           },
                                           nullptr, &recorded),
            0);
  // The loop ends as soon as both sides have five packets; the deadline only keeps a stalled
  // device from hanging the test, and the count checks below then fail.
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while ((played.frames.load() < 5 || recorded.frames.load() < 5) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  mem_deref(recorder);
  mem_deref(player);
  // Read after both devices are released, so packets delivered during closing are not mistaken for
  // late ones.
  const int playedFrames = played.frames.load();
  // Closed means quiet: no handler runs over this span after the state is released.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(played.frames.load(), playedFrames);
  EXPECT_GE(playedFrames, 5);
  EXPECT_GE(recorded.frames.load(), 5);
  EXPECT_EQ(played.sampleCount.load(), 960u);
  EXPECT_EQ(recorded.sampleCount.load(), 960u);
}

TEST_F(DesktopAecDriverTest, DevicesAreFoundByNameOnly)
{
  StackLog log;
  // With neither a place for the identifier nor any other output there is nothing to fill in, and
  // the call returns 22.
  EXPECT_EQ(DesktopAec::audioEnumDevices(nullptr, nullptr, nullptr, false), 22);
  // The old content shows that the lookup really writes the identifier. Names match regardless of
  // case, and an empty name succeeds with an empty identifier.
  std::string uid = "stale";
  EXPECT_EQ(DesktopAec::audioEnumDevices("null output", nullptr, &uid, false), 0);
  EXPECT_EQ(uid, "Null Output");
  EXPECT_EQ(DesktopAec::audioEnumDevices("", nullptr, &uid, false), 0);
  EXPECT_EQ(uid, "");

  vs::auplay_prm prm{48000, 1, 20, vs::AUFMT_S16LE};
  vs::auplay_st* player = nullptr;
  auto noop = [](vs::auframe*, void*) {};
  for (const char* name : {"default", "Default", "DEFAULT"}) {
    ASSERT_EQ(DesktopAec::audioPlayerAlloc(&player, DesktopAec::auplay, &prm, name, noop, nullptr), 0) << name;
    // mem_deref() returns null, so the released player's pointer is cleared before the next round.
    player = static_cast<vs::auplay_st*>(mem_deref(player));
  }
  // An unknown name fails with 19 and a log line instead of falling back to the default device.
  EXPECT_EQ(DesktopAec::audioPlayerAlloc(&player, DesktopAec::auplay, &prm, "Loudspeaker 9", noop, nullptr), 19);
  EXPECT_TRUE(StackLog::contains("coreaudio: player: device not found: 'Loudspeaker 9'\n"));
  EXPECT_EQ(DesktopAec::audioPlayerAlloc(nullptr, DesktopAec::auplay, &prm, nullptr, noop, nullptr), 22);
}

} // namespace
