#include "webrtc_facade/gst/exit_awaited_threads.h"

#include <algorithm>
#include <utility>

namespace Orvo::Driftwing::Rtc {

ExitAwaitedThreads& ExitAwaitedThreads::instance() {
  // Never destroyed: a thread the exit gave up on still removes itself when it ends, during the
  // teardown or after.
  static ExitAwaitedThreads* const threads = new ExitAwaitedThreads;
  // The exit stops and awaits the threads where the registry's first use places it in the teardown.
  static const struct AwaitAtExit {
    ~AwaitAtExit() { threads->stopAndAwait(std::nullopt); }
  } awaitAtExit;
  return *threads;
}

std::uint64_t ExitAwaitedThreads::add(const void* owner, std::function<void()> stop) {
  std::lock_guard lock(mutex_);
  threads_.emplace(++added_, Thread{owner, std::move(stop)});
  return added_;
}

void ExitAwaitedThreads::remove(std::uint64_t thread) {
  std::lock_guard lock(mutex_);
  threads_.erase(thread);
  ended_.notify_all();
}

void ExitAwaitedThreads::awaitEnd(const void* owner) { stopAndAwait(owner); }

void ExitAwaitedThreads::stopAndAwait(std::optional<const void*> owner) {
  const auto awaited = [&](const Thread& thread) { return !thread.givenUp && (!owner || thread.owner == *owner); };
  std::unique_lock lock(mutex_);
  for (const auto& [added, thread] : threads_) {
    if (awaited(thread)) {
      thread.stop();
    }
  }
  const bool ended = ended_.wait_for(lock, kLongestWait, [&] {
    return std::none_of(threads_.begin(), threads_.end(), [&](const auto& entry) { return awaited(entry.second); });
  });
  if (!ended) {
    for (auto& [added, thread] : threads_) {
      thread.givenUp = thread.givenUp || awaited(thread);
    }
  }
}

}  // namespace Orvo::Driftwing::Rtc
