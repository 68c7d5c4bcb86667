#pragma once

#include "streaming_interface.h"

#include "webrtc_facade/default_audio_device.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace Orvo::Driftwing {

// Microphone audio from the application's AudioSource: no playout; while recording, a thread of
// its own reads 480 samples (10 ms of mono 48 kHz) every 10 ms and hands them to the media layer.
// Every operation besides recording answers as the device without hardware does.
class ExternalAudioDeviceModule : public Rtc::DefaultAudioDevice {
 public:
  explicit ExternalAudioDeviceModule(std::shared_ptr<AudioSource> source);
  ~ExternalAudioDeviceModule() override;

  int registerAudioTransport(Rtc::AudioTransport* transport) override;
  int terminate() override { return stopRecording(); }
  int startRecording() override;
  int stopRecording() override;
  bool recording() const override { return recording_.load(); }

 private:
  void recordingLoop();

  std::shared_ptr<AudioSource> source_;
  std::mutex transportMutex_;
  Rtc::AudioTransport* transport_ = nullptr;
  std::atomic<bool> recording_ = false;
  std::thread thread_;
};

}  // namespace Orvo::Driftwing
