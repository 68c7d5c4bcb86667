/*
 * Feeds microphone samples to the media layer from a dedicated thread. recording_ is the thread's
 * run flag: startRecording sets it and starts the loop, while stopRecording and the destructor
 * clear it and join, waiting for the current block to end.
 */
#include "external_audio_device_module.h"

#include <array>
#include <chrono>

namespace Orvo::Driftwing {

namespace {
constexpr std::size_t kSamplesPerBlock = 480;
constexpr int kSampleRate = 48000;
constexpr auto kBlock = std::chrono::milliseconds(10);
}  // namespace

ExternalAudioDeviceModule::ExternalAudioDeviceModule(std::shared_ptr<AudioSource> source) : source_(std::move(source)) {}

ExternalAudioDeviceModule::~ExternalAudioDeviceModule() {
  recording_.store(false);
  if (thread_.joinable()) {
    thread_.join();
  }
}

int ExternalAudioDeviceModule::registerAudioTransport(Rtc::AudioTransport* transport) {
  // The loop holds this mutex while it pushes, so once this returns the previous transport gets no
  // more samples.
  std::lock_guard lock(transportMutex_);
  transport_ = transport;
  return 0;
}

int ExternalAudioDeviceModule::startRecording() {
  if (recording_.exchange(true)) {
    return 0;
  }
  // Assigning to a std::thread that is still joinable would terminate the process.
  if (thread_.joinable()) {
    thread_.join();
  }
  thread_ = std::thread([this] { recordingLoop(); });
  return 0;
}

int ExternalAudioDeviceModule::stopRecording() {
  if (recording_.exchange(false) && thread_.joinable()) {
    thread_.join();
  }
  return 0;
}

void ExternalAudioDeviceModule::recordingLoop() {
  auto next = std::chrono::steady_clock::now();
  std::array<int16_t, kSamplesPerBlock> samples{};
  while (recording_.load()) {
    samples.fill(0);
    if (source_) {
      source_->readSamples(samples.data(), samples.size());
    }
    {
      std::lock_guard lock(transportMutex_);
      if (transport_ != nullptr) {
        transport_->pushRecorded(samples.data(), samples.size(), kSampleRate, 1);
      }
    }
    // The deadline advances by fixed steps, so the time spent reading does not add up. With a
    // deadline of 110 ms, work done at 104 sleeps 6 ms; work done at 135 moves the deadline to
    // 145.
    next += kBlock;
    const auto now = std::chrono::steady_clock::now();
    if (next < now) {
      // Lost periods are not caught up.
      next = now + kBlock;
    }
    std::this_thread::sleep_until(next);
  }
}

}  // namespace Orvo::Driftwing
