#include "webrtc_facade/gst/exit_awaited_threads.h"

#include <utility>

namespace Orvo::Driftwing::Rtc {

ExitAwaitedThreads& ExitAwaitedThreads::instance() {
  static ExitAwaitedThreads threads;
  return threads;
}

std::uint64_t ExitAwaitedThreads::add(std::function<void()> stop) {
  std::lock_guard lock(mutex_);
  threads_.emplace(++added_, std::move(stop));
  return added_;
}

void ExitAwaitedThreads::remove(std::uint64_t thread) {
  // Notified within the lock: the exit may destroy both as soon as it holds it again.
  std::lock_guard lock(mutex_);
  threads_.erase(thread);
  ended_.notify_all();
}

ExitAwaitedThreads::~ExitAwaitedThreads() {
  std::unique_lock lock(mutex_);
  for (const auto& [added, stop] : threads_) {
    stop();
  }
  ended_.wait_for(lock, kLongestWait, [this] { return threads_.empty(); });
}

}  // namespace Orvo::Driftwing::Rtc
