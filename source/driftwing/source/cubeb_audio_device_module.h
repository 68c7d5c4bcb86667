#pragma once

#include "cubeb_audio_device_generic.h"
#include "webrtc_facade/audio_device.h"
#include "webrtc_facade/queue_thread.h"

#include <cubeb/cubeb.h>
#include <spdlog/logger.h>

#include <atomic>
#include <memory>
#include <mutex>

namespace Orvo::Driftwing {

// Speaker playout and microphone capture on the system's default devices through cubeb: one
// output and one input stream (CubebAudioDeviceGeneric), 16-bit mono, exchanged with the media
// layer in 10 ms blocks. A stream that fails (no device, or an error while running) is rebuilt when
// the system's device list changes. Without a cubeb context the module still initialises, and its
// stream operations report that it is not initialised.
class CubebAudioDeviceModule : public Rtc::AudioDevice {
 public:
  CubebAudioDeviceModule();
  ~CubebAudioDeviceModule() override;
  CubebAudioDeviceModule(const CubebAudioDeviceModule&) = delete;
  CubebAudioDeviceModule& operator=(const CubebAudioDeviceModule&) = delete;

  void registerAudioTransport(Rtc::AudioTransport* transport) override;
  // Always true: a module without sound keeps the session going, silent.
  bool init() override;
  void terminate() override;
  bool initialized() const;
  bool startPlayout() override;
  void stopPlayout() override;
  bool playing() const override;
  bool startRecording() override;
  void stopRecording() override;
  bool recording() const override;
  // Playout latency in ms (frames / (rate / 1000)); -1 before init.
  int playoutDelay() const;

 private:
  class NotificationGuard;

  void terminateImpl();
  // Rebuilds the streams that wait for a device (update thread).
  void handleDeviceUpdates();
  // The stream, or null after logging that the module is not initialised.
  CubebAudioDeviceGeneric* stream(const std::unique_ptr<CubebAudioDeviceGeneric>& which, const char* operation) const;
  // Opens the stream when it has none, then starts it; false when the module is not initialised.
  bool startStream(const std::unique_ptr<CubebAudioDeviceGeneric>& which, const char* operation);
  void stopStream(const std::unique_ptr<CubebAudioDeviceGeneric>& which, const char* operation);
  bool streamStarted(const std::unique_ptr<CubebAudioDeviceGeneric>& which, const char* operation) const;

  std::shared_ptr<spdlog::logger> logger_;
  std::atomic<Rtc::AudioTransport*> transport_ = nullptr;
  mutable std::recursive_mutex mutex_;  // the streams and the context
  cubeb* context_ = nullptr;
  std::unique_ptr<CubebAudioDeviceGeneric> playout_;
  std::unique_ptr<CubebAudioDeviceGeneric> recording_;
  // cubeb's notification comes on the sound server's own thread, where no stream may be made:
  // rebuilding runs on this thread instead.
  std::unique_ptr<Rtc::QueueThread> updates_;
  std::unique_ptr<NotificationGuard> guard_;
};

}  // namespace Orvo::Driftwing
