#pragma once

#include <cstdint>
#include <functional>
#include <memory>

struct AVFrame;

namespace desktop::videowall::rtsp {

// One RTSP camera being played: decoded video frames and the connection state come through callbacks.
// Callbacks run on the stream's threads, under the stream's locks: a user posts their work to its own
// thread and never calls back into the stream from one. Replacing a callback waits for a running call.
class Stream {
public:
  enum class State : std::uint8_t {
    // Input opened, pipeline running.
    kStreamConnected = 0,
    // Initial state, opening.
    kStreamConnecting = 1,
    // Failed or stopped; final.
    kStreamBrokenConnection = 2,
  };

  virtual ~Stream() = default;

  // A non-empty callback is called at once with the current state.
  virtual void setStateCallback(std::function<void(State)> callback) = 0;
  virtual void setFrameCallback(std::function<void(std::shared_ptr<AVFrame>)> callback) = 0;
  virtual bool isConnected() const = 0;
  virtual bool isAudioMuted() const = 0;
  virtual void muteAudio(bool muted) = 0;
  // The stream's sound plays on an output device (false while that device is lost).
  virtual bool hasAudio() const = 0;
};

// The enumerator's name, as logs show it.
const char* stateName(Stream::State state);

}  // namespace desktop::videowall::rtsp
