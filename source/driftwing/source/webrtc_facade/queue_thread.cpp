/*
 * Runs queued tasks one at a time on a thread started by the constructor. Callers add through
 * enqueue(), which wakes run(); stop() sets stopping_, after which new tasks are refused while
 * queued ones still run.
 */
#include "webrtc_facade/queue_thread.h"

#include <future>

#include <pthread.h>

namespace Orvo::Driftwing::Rtc {

QueueThread::QueueThread(std::string name) : name_(std::move(name)) {
  thread_ = std::thread([this] { run(); });
}

QueueThread::~QueueThread() { stop(); }

void QueueThread::post(std::function<void()> task) { enqueue(std::move(task)); }

bool QueueThread::enqueue(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      return false;
    }
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
  return true;
}

bool QueueThread::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

void QueueThread::blockingCall(const std::function<void()>& task) {
  if (isCurrent()) {
    task();
    return;
  }
  std::promise<void> finished;
  auto future = finished.get_future();
  // The captured references stay valid because the caller waits. Once stopping_ is set, nothing is
  // queued and the call returns without running the task.
  if (enqueue([&] {
        task();
        finished.set_value();
      })) {
    future.wait();
  }
}

void QueueThread::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && !thread_.joinable()) {
      return;
    }
    stopping_ = true;
  }
  wake_.notify_one();
  // A thread cannot join itself, so stop() called from a task only marks the queue.
  if (thread_.joinable() && !isCurrent()) {
    thread_.join();
  }
}

void QueueThread::run() {
  // Linux limits thread names to 15 characters plus the terminator.
  pthread_setname_np(pthread_self(), name_.substr(0, 15).c_str());
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // Waking with nothing queued means stopping_ is set, so the thread ends only after draining
      // the queue.
      if (tasks_.empty()) {
        return;
      }
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}

}  // namespace Orvo::Driftwing::Rtc
