#pragma once

#include <cstdint>
#include <functional>

namespace orvo::desktop::utils::audio {

// One mono, signed 16-bit output stream of an audio device. The device pulls samples on its own thread.
class AudioOutput {
 public:
  // Must fill `frames` sample frames (2 bytes each) at `data`.
  using DataCallback = std::function<void(std::uint8_t* data, long frames)>;
  // The device stopped (its sound server went away, say): this opening pulls no more data.
  using FailureCallback = std::function<void()>;

  virtual ~AudioOutput() = default;
  // Opens the stream at the device's preferred rate; false when no stream can be opened.
  virtual bool open(DataCallback data, FailureCallback failed) = 0;
  // The stream's sample rate; valid after a successful open.
  virtual int sampleRate() const = 0;
  virtual bool start() = 0;
  // 0.0 (silent) to 1.0; nothing before the stream is opened.
  virtual void setVolume(float volume) = 0;
  // Stops and closes the stream; no callback runs once this returns.
  virtual void close() = 0;
  // Sample frames between the data callback and the speaker; 0 when the device does not tell. The data callback
  // may ask.
  virtual long latencyFrames() const { return 0; }
};

}  // namespace orvo::desktop::utils::audio
