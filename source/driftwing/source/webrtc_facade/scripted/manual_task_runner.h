#pragma once

#include "webrtc_facade/task_runner.h"

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Orvo::Driftwing::Rtc {

// A signalling runner for tests: tasks wait until the test runs them with runPending(), on the
// test's own thread, which then counts as the runner's thread.
class ManualTaskRunner : public TaskRunner {
 public:
  void post(std::function<void()> task) override;
  bool isCurrent() const override;
  // Runs queued tasks (also those they queue) until none is left; returns how many ran.
  int runPending();
  std::size_t pending() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> tasks_;
  std::thread::id runningOn_;
};

}  // namespace Orvo::Driftwing::Rtc
