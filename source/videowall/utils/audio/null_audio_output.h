#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "videowall/utils/audio/audio_output.h"

namespace orvo::desktop::utils::audio {

// An output without a sound device: a thread of its own pulls 10 ms of samples every 10 ms and drops
// them, so whoever times itself by the audio it hands out keeps running where no device exists.
class NullAudioOutput : public AudioOutput {
 public:
  explicit NullAudioOutput(int rate = 16000);
  ~NullAudioOutput() override;

  NullAudioOutput(const NullAudioOutput&) = delete;
  NullAudioOutput& operator=(const NullAudioOutput&) = delete;

  bool open(DataCallback data, FailureCallback failed) override;
  int sampleRate() const override { return rate; }
  bool start() override;
  void setVolume(float volume) override;
  void close() override;

  float volume() const { return currentVolume; }

 private:
  void run();

  const int rate;
  std::atomic<float> currentVolume{1.0f};
  std::mutex mutex;
  std::condition_variable wake;
  bool closing = false;
  DataCallback onData;
  std::thread thread;
};

}  // namespace orvo::desktop::utils::audio
