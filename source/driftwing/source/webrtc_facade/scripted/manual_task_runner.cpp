/*
 * Queues tasks under a mutex until runPending() takes them one by one on the calling thread, which
 * isCurrent() then recognises.
 */
#include "webrtc_facade/scripted/manual_task_runner.h"

namespace Orvo::Driftwing::Rtc {

void ManualTaskRunner::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
}

bool ManualTaskRunner::isCurrent() const {
  std::lock_guard lock(mutex_);
  return runningOn_ == std::this_thread::get_id();
}

int ManualTaskRunner::runPending() {
  int count = 0;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex_);
      // Set before the empty check, so a run that finds no task still makes this thread the
      // current one.
      runningOn_ = std::this_thread::get_id();
      if (tasks_.empty()) {
        return count;
      }
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Called without the lock, because a task may itself call post() or isCurrent().
    task();
    ++count;
  }
}

std::size_t ManualTaskRunner::pending() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

}  // namespace Orvo::Driftwing::Rtc
