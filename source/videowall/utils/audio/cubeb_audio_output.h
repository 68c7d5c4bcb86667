#pragma once

#include <memory>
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
  explicit CubebAudioOutput(std::shared_ptr<spdlog::logger> logger);
  ~CubebAudioOutput() override;

  CubebAudioOutput(const CubebAudioOutput&) = delete;
  CubebAudioOutput& operator=(const CubebAudioOutput&) = delete;

  bool open(DataCallback data, FailureCallback failed) override;
  int sampleRate() const override { return rate; }
  bool start() override;
  void setVolume(float volume) override;
  void close() override;

 private:
  static long dataCallback(cubeb_stream* stream, void* user, const void* input, void* output, long frames);
  static void stateCallback(cubeb_stream* stream, void* user, cubeb_state state);

  std::shared_ptr<spdlog::logger> logger;
  std::mutex mutex;
  cubeb* context = nullptr;
  cubeb_stream* stream = nullptr;
  int rate = 0;
  DataCallback onData;
  FailureCallback onFailure;
};

}  // namespace orvo::desktop::utils::audio
