#include "webrtc_facade/gst/exit_awaited_threads.h"

#include <spdlog/spdlog.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Orvo::Driftwing::Rtc {

ExitAwaitedThreads& ExitAwaitedThreads::instance() {
  // Never destroyed: a thread given up on at its owner's end still removes itself when it ends.
  static ExitAwaitedThreads* const threads = [] {
    // An exit that gives a thread up drains the log: spdlog's registry, made before the exit's
    // step is registered, is still there when the step runs.
    spdlog::default_logger_raw();
    auto* const made = new ExitAwaitedThreads;
    // The exit stops and awaits the threads where the registry's first use places it in the
    // teardown, and hands on the code the process exits with. Unlike a static's destructor the
    // step stays when its library is unloaded: this one is linked into the program, never unloaded.
    on_exit(&ExitAwaitedThreads::awaitAtExit, made);
    return made;
  }();
  return *threads;
}

void ExitAwaitedThreads::awaitAtExit(int code, void* registry) {
  auto& threads = *static_cast<ExitAwaitedThreads*>(registry);
  threads.stopAndAwait(std::nullopt);
  bool running = false;
  {
    std::lock_guard lock(threads.mutex_);
    running = !threads.threads_.empty();
  }
  if (running) {
    // The rest of the exit would tear down the libraries a thread still works in (a hardware probe
    // inside the Vulkan loader, whose lock goes): the process ends here, its log and output written.
    spdlog::shutdown();
    std::fflush(nullptr);
    _exit(code);
  }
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
