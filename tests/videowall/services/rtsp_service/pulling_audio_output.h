#pragma once

#include "videowall/utils/audio/audio_output.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace desktop::videowall::test {

// An audio output without a device that pulls samples every 10 ms on a thread of its own, as a device
// would. Its close can be held at a gate, to see on which thread and when a stream lets go of it.
class PullingAudioOutput : public orvo::desktop::utils::audio::AudioOutput {
public:
  struct State {
    std::atomic<float> volume{1.0f};
    std::atomic<bool> started{false};
    std::atomic<bool> closed{false};
    std::atomic<bool> closing{false};
    // Pulls so far, and those of them the sink filled with silence alone.
    std::atomic<int> pulls{0};
    std::atomic<int> silentPulls{0};

    std::mutex mutex;
    std::condition_variable changed;
    bool gateOpen = true;

    void setGate(bool open) {
      std::lock_guard lock(mutex);
      gateOpen = open;
      changed.notify_all();
    }
    // Waits until close has begun, at most timeout.
    bool waitClosing(std::chrono::milliseconds timeout) {
      std::unique_lock lock(mutex);
      return changed.wait_for(lock, timeout, [this] { return closing.load(); });
    }
  };

  explicit PullingAudioOutput(std::shared_ptr<State> state) : _state(std::move(state)) {}
  ~PullingAudioOutput() override { stop(); }

  bool open(DataCallback data, FailureCallback) override {
    _onData = std::move(data);
    return true;
  }
  int sampleRate() const override { return 48000; }
  bool start() override {
    _running = true;
    _puller = std::thread([this] {
      std::vector<std::uint8_t> samples(480 * 2);
      while (_running) {
        _onData(samples.data(), 480);
        const bool silent = std::all_of(samples.begin(), samples.end(), [](std::uint8_t byte) { return byte == 0; });
        _state->silentPulls += silent ? 1 : 0;
        ++_state->pulls;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    _state->started = true;
    return true;
  }
  void setVolume(float volume) override { _state->volume = volume; }
  void close() override {
    if (_state->closed) {
      return;
    }
    {
      std::unique_lock lock(_state->mutex);
      _state->closing = true;
      _state->changed.notify_all();
      _state->changed.wait_for(lock, std::chrono::seconds(20), [this] { return _state->gateOpen; });
    }
    stop();
    _state->closed = true;
  }

private:
  void stop() {
    _running = false;
    if (_puller.joinable()) {
      _puller.join();
    }
  }

  std::shared_ptr<State> _state;
  DataCallback _onData;
  std::atomic<bool> _running{false};
  std::thread _puller;
};

}  // namespace desktop::videowall::test
