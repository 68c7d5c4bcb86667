#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "videowall/utils/audio/audio_output.h"

namespace orvo::desktop::utils::test {

// An audio output without a device: the test pulls the samples on its own thread, as a device's thread would.
class FakeAudioOutput : public audio::AudioOutput {
 public:
  struct State {
    std::atomic<bool> failOpen{false};
    std::atomic<bool> failStart{false};
    std::atomic<bool> opened{false};
    // Calls of open, those that failed too.
    std::atomic<int> openings{0};
    std::atomic<bool> started{false};
    std::atomic<bool> closed{false};
    std::atomic<float> volume{1.0f};
    // What the device says lies between its data callback and its speaker.
    std::atomic<long> latency{0};
    int rate = 48000;
  };

  explicit FakeAudioOutput(std::shared_ptr<State> state) : state(std::move(state)) {}

  bool open(DataCallback data, FailureCallback failed) override {
    std::lock_guard lock(mutex);
    ++state->openings;
    if (state->failOpen) {
      return false;
    }
    onData = std::move(data);
    onFailure = std::move(failed);
    state->opened = true;
    return true;
  }
  int sampleRate() const override { return state->rate; }
  bool start() override {
    if (state->failStart) {
      return false;
    }
    state->started = true;
    return true;
  }
  void setVolume(float volume) override { state->volume = volume; }
  long latencyFrames() const override { return state->latency; }
  void close() override {
    std::lock_guard lock(mutex);
    onData = nullptr;
    state->closed = true;
  }

  // Pulls `frames` samples as the device would; empty once the stream is closed or before it started.
  std::vector<std::int16_t> pull(long frames) {
    std::lock_guard lock(mutex);
    if (!onData || !state->started) {
      return {};
    }
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames), 0x5555);
    onData(reinterpret_cast<std::uint8_t*>(samples.data()), frames);
    return samples;
  }

  // The device stops: this opening pulls no more.
  void fail() {
    std::lock_guard lock(mutex);
    if (onFailure) {
      onFailure();
    }
  }

 private:
  std::shared_ptr<State> state;
  std::mutex mutex;
  DataCallback onData;
  FailureCallback onFailure;
};

}  // namespace orvo::desktop::utils::test
