#pragma once

#include <functional>
#include <string>

namespace desktop::videowall::ezviz {

// One camera of the other maker's cloud, drawn by that maker's player component into a native
// window. Releasing the last reference stops it.
class Stream {
public:
  enum class State {
    kDefault = 0,
    kLoading = 1,
    kPlaying = 2,
    kStopped = 3,
    kError = 4,
  };

  virtual ~Stream() = default;

  // Starts drawing into the render target the stream was made for.
  virtual void play() = 0;
  // The callback may run on any thread.
  virtual void setStateCallback(std::function<void(State)> callback) = 0;
  // Writes a JPEG of the current picture to path; false when it could not.
  virtual bool saveScreenshot(const std::string& path) = 0;
};

}  // namespace desktop::videowall::ezviz
