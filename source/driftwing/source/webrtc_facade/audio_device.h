#pragma once

#include <cstddef>
#include <cstdint>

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

// The audio hardware as the client supplies it (speaker playout and microphone capture).
// Called on the worker thread.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void registerAudioTransport(AudioTransport* transport) = 0;
  virtual bool init() = 0;
  virtual void terminate() = 0;
  virtual bool startPlayout() = 0;
  virtual void stopPlayout() = 0;
  virtual bool playing() const = 0;
  virtual bool startRecording() = 0;
  virtual void stopRecording() = 0;
  virtual bool recording() const = 0;
};

}  // namespace Orvo::Driftwing::Rtc
