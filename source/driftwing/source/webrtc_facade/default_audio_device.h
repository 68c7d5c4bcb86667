#pragma once

#include "webrtc_facade/audio_device.h"

namespace Orvo::Driftwing::Rtc {

// A device with no hardware behind it, for devices that provide only part of the operations: every
// operation succeeds (0, or 0 devices) and leaves its out-parameter alone, except that the
// "initialized" questions say yes, playing and recording and the built-in effects say no, stereo
// is not available, the playout delay is 0, and the built-in effects and the underrun count
// cannot be had (-1).
class DefaultAudioDevice : public AudioDevice {
 public:
  int activeAudioLayer(AudioLayer& layer) const override;
  int registerAudioTransport(AudioTransport* transport) override;

  int init() override;
  int terminate() override;
  bool initialized() const override;

  int playoutDevices() override;
  int recordingDevices() override;
  int playoutDeviceName(std::uint16_t index, std::string& name, std::string& guid) override;
  int recordingDeviceName(std::uint16_t index, std::string& name, std::string& guid) override;
  int setPlayoutDevice(std::uint16_t index) override;
  int setRecordingDevice(std::uint16_t index) override;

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

  int initSpeaker() override;
  bool speakerIsInitialized() const override;
  int initMicrophone() override;
  bool microphoneIsInitialized() const override;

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

  int stereoPlayoutIsAvailable(bool& available) const override;
  int setStereoPlayout(bool enable) override;
  int stereoPlayout(bool& enabled) const override;
  int stereoRecordingIsAvailable(bool& available) const override;
  int setStereoRecording(bool enable) override;
  int stereoRecording(bool& enabled) const override;

  int playoutDelay(std::uint32_t& delay) const override;

  bool builtInAECIsAvailable() const override;
  bool builtInAGCIsAvailable() const override;
  bool builtInNSIsAvailable() const override;
  int enableBuiltInAEC(bool enable) override;
  int enableBuiltInAGC(bool enable) override;
  int enableBuiltInNS(bool enable) override;

  int getPlayoutUnderrunCount() const override;
};

}  // namespace Orvo::Driftwing::Rtc
