#pragma once

#include <functional>

namespace Orvo::Driftwing::Rtc {

// A sequence that runs posted tasks one at a time, in order. The signalling runner is the caller's
// executor (the client's event loop); every observer callback and every completion of the media
// layer is posted to it.
class TaskRunner {
 public:
  virtual ~TaskRunner() = default;
  // Queues a task; callable from any thread. A runner that has stopped drops the task.
  virtual void post(std::function<void()> task) = 0;
  // True when the calling thread is the one running this runner's tasks.
  virtual bool isCurrent() const = 0;
};

}  // namespace Orvo::Driftwing::Rtc
