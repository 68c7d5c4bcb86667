#pragma once

#include "webrtc_facade/task_runner.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Orvo::Driftwing::Rtc {

// A thread of its own that runs posted tasks in order (the worker thread, a decoding thread).
// Destruction runs the tasks already queued, then joins.
class QueueThread : public TaskRunner {
 public:
  explicit QueueThread(std::string name);
  ~QueueThread() override;
  QueueThread(const QueueThread&) = delete;
  QueueThread& operator=(const QueueThread&) = delete;

  void post(std::function<void()> task) override;
  bool isCurrent() const override;
  // Runs the task on this thread and waits for it (runs inline when already on it).
  void blockingCall(const std::function<void()>& task);
  // Stops taking tasks, runs those queued, joins. Idempotent.
  void stop();

 private:
  void run();
  bool enqueue(std::function<void()> task);

  const std::string name_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace Orvo::Driftwing::Rtc
