#pragma once

#include "webrtc_facade/audio_device.h"

#include <cubeb/cubeb.h>
#include <spdlog/logger.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Orvo::Driftwing {

// Speaker playout and microphone capture on the system's default devices through cubeb: one
// output stream "Orvo output" and one input stream "Orvo input", 16-bit mono, exchanged with the
// media layer in 10 ms blocks. A stream that fails (no device, or an error while running) is
// rebuilt when the system's device list changes.
class CubebAudioDevice : public Rtc::AudioDevice {
 public:
  CubebAudioDevice();
  ~CubebAudioDevice() override;
  CubebAudioDevice(const CubebAudioDevice&) = delete;
  CubebAudioDevice& operator=(const CubebAudioDevice&) = delete;

  void registerAudioTransport(Rtc::AudioTransport* transport) override;
  bool init() override;
  void terminate() override;
  bool startPlayout() override;
  void stopPlayout() override;
  bool playing() const override;
  bool startRecording() override;
  void stopRecording() override;
  bool recording() const override;

  int sampleRate() const { return rate_; }
  // Playout latency in ms (frames / (rate / 1000)).
  int playoutDelay() const;

 private:
  class Direction;

  void terminateImpl();
  static void deviceCollectionChanged(cubeb* context, void* user);

  std::shared_ptr<spdlog::logger> logger_;
  std::atomic<Rtc::AudioTransport*> transport_ = nullptr;
  mutable std::recursive_mutex mutex_;  // the streams and the context
  std::mutex notificationMutex_;
  cubeb* context_ = nullptr;
  int rate_ = 48000;
  std::unique_ptr<Direction> playout_;
  std::unique_ptr<Direction> recording_;
};

}  // namespace Orvo::Driftwing
