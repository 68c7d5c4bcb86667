#pragma once

#include "webrtc_facade/audio_device.h"

#include <cubeb/cubeb.h>
#include <spdlog/logger.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvo::Driftwing {

// One cubeb stream of the audio device module: the output "Orvo output" or the input "Orvo input",
// 16-bit samples exchanged with the media layer in 10 ms blocks. A stream that could not be made or
// started, or that cubeb reported in error, waits for the next device-list change
// (handleDeviceUpdate). Changed on the worker thread only; the data callbacks run on cubeb's audio
// threads and touch only the block buffer and the atomics.
class CubebAudioDeviceGeneric {
 public:
  CubebAudioDeviceGeneric(cubeb* context, const std::atomic<Rtc::AudioTransport*>& transport, bool playout,
                          unsigned sampleRate, unsigned channels);
  ~CubebAudioDeviceGeneric();
  CubebAudioDeviceGeneric(const CubebAudioDeviceGeneric&) = delete;
  CubebAudioDeviceGeneric& operator=(const CubebAudioDeviceGeneric&) = delete;

  int initialize();
  // A stream exists, or making one failed (so the media layer does not retry on its own).
  bool initialized() const { return stream_ != nullptr || failed_.load(); }
  int start();
  bool started() const { return started_; }
  int stop();
  // Milliseconds.
  std::uint32_t latency() const { return latency_.load(); }
  bool waitsDeviceUpdate() const { return started_ && failed_.load(); }
  void handleDeviceUpdate();

  static long dataPlayoutCallback(cubeb_stream* stream, void* user, const void* input, void* output, long frames);
  static long dataRecordingCallback(cubeb_stream* stream, void* user, const void* input, void* output, long frames);
  static void stateCallback(cubeb_stream* stream, void* user, cubeb_state state);

 private:
  bool open();
  void release();
  void play(std::int16_t* out, std::size_t samples);
  void record(const std::int16_t* in, std::size_t samples);

  cubeb* const context_;
  const std::atomic<Rtc::AudioTransport*>& transport_;
  const bool playout_;
  const unsigned sampleRate_;
  const unsigned channels_;
  bool started_ = false;
  std::atomic<bool> failed_ = false;
  std::atomic<std::uint32_t> latency_ = 0;
  cubeb_stream* stream_ = nullptr;
  bool running_ = false;
  std::vector<std::int16_t> block_;
  std::size_t blockFill_ = 0;
  std::shared_ptr<spdlog::logger> logger_;
};

}  // namespace Orvo::Driftwing
