#pragma once

#include <cstdint>
#include <memory>
#include <atomic>
#include <mutex>

#include <cubeb/cubeb.h>

#include "videowall/utils/audio/audio_output.h"

namespace spdlog {
class logger;
}

namespace orvo::desktop::utils::audio {

// AudioOutput on cubeb's default backend and default output device.
class CubebAudioOutput : public AudioOutput {
 public:
  // How the stream shows itself to the sound system, and the rate used when the device has no preferred one.
  struct Names {
    const char* context = "Stream Audio Player";
    const char* stream = "Audio Stream";
    std::uint32_t fallbackRate = 48000;
  };

  explicit CubebAudioOutput(std::shared_ptr<spdlog::logger> logger);
  CubebAudioOutput(std::shared_ptr<spdlog::logger> logger, Names names);
  ~CubebAudioOutput() override;

  CubebAudioOutput(const CubebAudioOutput&) = delete;
  CubebAudioOutput& operator=(const CubebAudioOutput&) = delete;

  bool open(DataCallback data, FailureCallback failed) override;
  int sampleRate() const override { return rate; }
  bool start() override;
  void setVolume(float volume) override;
  void close() override;
  long latencyFrames() const override;

 private:
  static long dataCallback(cubeb_stream* stream, void* user, const void* input, void* output, long frames);
  static void stateCallback(cubeb_stream* stream, void* user, cubeb_state state);

  std::shared_ptr<spdlog::logger> logger;
  Names names;
  mutable std::mutex mutex;
  // The stream's latency in frames as the last data callback read it.
  std::atomic<long> deviceLatency{0};
  cubeb* context = nullptr;
  cubeb_stream* stream = nullptr;
  int rate = 0;
  DataCallback onData;
  FailureCallback onFailure;
};

}  // namespace orvo::desktop::utils::audio
