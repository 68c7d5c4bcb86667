#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orvo::Driftwing::Rtc {

// The media layer's side of audio I/O: 16-bit interleaved PCM in 10 ms blocks.
class AudioTransport {
 public:
  virtual ~AudioTransport() = default;
  // Fills `samples` with the next 10 ms of mixed playout (frames × channels values); returns the
  // number of frames written (silence counts).
  virtual std::size_t pullPlayout(std::int16_t* samples, std::size_t frames, int sampleRate, int channels) = 0;
  // Hands over 10 ms of captured audio.
  virtual void pushRecorded(const std::int16_t* samples, std::size_t frames, int sampleRate, int channels) = 0;
};

// The sound system a device drives; only the platform's default one exists.
enum class AudioLayer { kPlatformDefaultAudio = 0 };

// The audio hardware as the client supplies it (speaker playout and microphone capture). Called on
// the worker thread. Operations answering `int` give 0 on success and -1 on failure (a count for
// the device counts and the underrun count); out-parameters are written only where the device
// says so.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual int activeAudioLayer(AudioLayer& layer) const = 0;
  virtual int registerAudioTransport(AudioTransport* transport) = 0;

  virtual int init() = 0;
  virtual int terminate() = 0;
  virtual bool initialized() const = 0;

  virtual int playoutDevices() = 0;
  virtual int recordingDevices() = 0;
  virtual int playoutDeviceName(std::uint16_t index, std::string& name, std::string& guid) = 0;
  virtual int recordingDeviceName(std::uint16_t index, std::string& name, std::string& guid) = 0;
  virtual int setPlayoutDevice(std::uint16_t index) = 0;
  virtual int setRecordingDevice(std::uint16_t index) = 0;

  virtual int playoutIsAvailable(bool& available) = 0;
  virtual int initPlayout() = 0;
  virtual bool playoutIsInitialized() const = 0;
  virtual int recordingIsAvailable(bool& available) = 0;
  virtual int initRecording() = 0;
  virtual bool recordingIsInitialized() const = 0;

  virtual int startPlayout() = 0;
  virtual int stopPlayout() = 0;
  virtual bool playing() const = 0;
  virtual int startRecording() = 0;
  virtual int stopRecording() = 0;
  virtual bool recording() const = 0;

  virtual int initSpeaker() = 0;
  virtual bool speakerIsInitialized() const = 0;
  virtual int initMicrophone() = 0;
  virtual bool microphoneIsInitialized() const = 0;

  virtual int speakerVolumeIsAvailable(bool& available) = 0;
  virtual int setSpeakerVolume(std::uint32_t volume) = 0;
  virtual int speakerVolume(std::uint32_t& volume) const = 0;
  virtual int maxSpeakerVolume(std::uint32_t& volume) const = 0;
  virtual int minSpeakerVolume(std::uint32_t& volume) const = 0;
  virtual int microphoneVolumeIsAvailable(bool& available) = 0;
  virtual int setMicrophoneVolume(std::uint32_t volume) = 0;
  virtual int microphoneVolume(std::uint32_t& volume) const = 0;
  virtual int maxMicrophoneVolume(std::uint32_t& volume) const = 0;
  virtual int minMicrophoneVolume(std::uint32_t& volume) const = 0;

  virtual int speakerMuteIsAvailable(bool& available) = 0;
  virtual int setSpeakerMute(bool enable) = 0;
  virtual int speakerMute(bool& enabled) const = 0;
  virtual int microphoneMuteIsAvailable(bool& available) = 0;
  virtual int setMicrophoneMute(bool enable) = 0;
  virtual int microphoneMute(bool& enabled) const = 0;

  virtual int stereoPlayoutIsAvailable(bool& available) const = 0;
  virtual int setStereoPlayout(bool enable) = 0;
  virtual int stereoPlayout(bool& enabled) const = 0;
  virtual int stereoRecordingIsAvailable(bool& available) const = 0;
  virtual int setStereoRecording(bool enable) = 0;
  virtual int stereoRecording(bool& enabled) const = 0;

  // Milliseconds.
  virtual int playoutDelay(std::uint32_t& delay) const = 0;

  // Echo cancellation, gain control and noise suppression in the device itself.
  virtual bool builtInAECIsAvailable() const = 0;
  virtual bool builtInAGCIsAvailable() const = 0;
  virtual bool builtInNSIsAvailable() const = 0;
  virtual int enableBuiltInAEC(bool enable) = 0;
  virtual int enableBuiltInAGC(bool enable) = 0;
  virtual int enableBuiltInNS(bool enable) = 0;

  virtual int getPlayoutUnderrunCount() const = 0;
};

}  // namespace Orvo::Driftwing::Rtc
