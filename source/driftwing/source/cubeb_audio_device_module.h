#pragma once

#include "cubeb_audio_device_generic.h"
#include "webrtc_facade/audio_device.h"
#include "webrtc_facade/queue_thread.h"

#include <cubeb/cubeb.h>
#include <spdlog/logger.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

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

  int activeAudioLayer(Rtc::AudioLayer& layer) const override;
  int registerAudioTransport(Rtc::AudioTransport* transport) override;

  // Always 0: a module without sound keeps the session going, silent.
  int init() override;
  int terminate() override;
  bool initialized() const override;

  // The default devices only; which device is asked for is ignored.
  int playoutDevices() override { return 1; }
  int recordingDevices() override { return 1; }
  int playoutDeviceName(std::uint16_t index, std::string& name, std::string& guid) override;
  int recordingDeviceName(std::uint16_t index, std::string& name, std::string& guid) override;
  int setPlayoutDevice(std::uint16_t) override { return 0; }
  int setRecordingDevice(std::uint16_t) override { return 0; }

  int playoutIsAvailable(bool& available) override;
  int initPlayout() override;
  bool playoutIsInitialized() const override;
  int recordingIsAvailable(bool& available) override;
  int initRecording() override;
  bool recordingIsInitialized() const override;

  int startPlayout() override;
  int stopPlayout() override;
  bool playing() const override;
  int startRecording() override;
  int stopRecording() override;
  bool recording() const override;

  int initSpeaker() override { return 0; }
  bool speakerIsInitialized() const override { return true; }
  int initMicrophone() override { return 0; }
  bool microphoneIsInitialized() const override { return true; }

  // Neither volume nor mute is offered.
  int speakerVolumeIsAvailable(bool& available) override;
  int setSpeakerVolume(std::uint32_t volume) override;
  int speakerVolume(std::uint32_t& volume) const override;
  int maxSpeakerVolume(std::uint32_t& volume) const override;
  int minSpeakerVolume(std::uint32_t& volume) const override;
  int microphoneVolumeIsAvailable(bool& available) override;
  int setMicrophoneVolume(std::uint32_t volume) override;
  int microphoneVolume(std::uint32_t& volume) const override;
  int maxMicrophoneVolume(std::uint32_t& volume) const override;
  int minMicrophoneVolume(std::uint32_t& volume) const override;
  int speakerMuteIsAvailable(bool& available) override;
  int setSpeakerMute(bool enable) override;
  int speakerMute(bool& enabled) const override;
  int microphoneMuteIsAvailable(bool& available) override;
  int setMicrophoneMute(bool enable) override;
  int microphoneMute(bool& enabled) const override;

  // Mono only.
  int stereoPlayoutIsAvailable(bool& available) const override;
  int setStereoPlayout(bool) override { return -1; }
  int stereoPlayout(bool& enabled) const override;
  int stereoRecordingIsAvailable(bool& available) const override;
  int setStereoRecording(bool) override { return -1; }
  int stereoRecording(bool& enabled) const override;

  // The playout stream's latency.
  int playoutDelay(std::uint32_t& delay) const override;

  // No built-in effects: switching one off succeeds, switching one on fails.
  bool builtInAECIsAvailable() const override { return false; }
  bool builtInAGCIsAvailable() const override { return false; }
  bool builtInNSIsAvailable() const override { return false; }
  int enableBuiltInAEC(bool enable) override { return enable ? -1 : 0; }
  int enableBuiltInAGC(bool enable) override { return enable ? -1 : 0; }
  int enableBuiltInNS(bool enable) override { return enable ? -1 : 0; }

  int getPlayoutUnderrunCount() const override;

 private:
  class NotificationGuard;

  void terminateImpl();
  // Rebuilds the streams that wait for a device (update thread).
  void handleDeviceUpdates();
  // Runs `call` on the stream with the streams locked; without the stream, logs that `operation`
  // found the module not initialised and answers `absent`.
  template <typename Result, typename Call>
  Result onStream(const std::unique_ptr<CubebAudioDeviceGeneric>& which, const char* operation, Result absent,
                  Call call) const;
  // Logs that `operation` is not for this module; -1.
  int notExpected(const char* operation) const;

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
