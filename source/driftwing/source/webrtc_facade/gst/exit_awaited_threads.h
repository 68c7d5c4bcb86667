#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace Orvo::Driftwing::Rtc {

// Threads left to end by themselves, which their owner's end and the process's exit stop and wait
// for: a thread working on while the exit tears down the libraries it works with (a hardware
// decoder's device loader among them) would use what is gone. Made on first use, before the first
// thread starts, so the exit waits before the teardown of the libraries loaded before; a library a
// thread loads itself (a hardware decoder's driver) is torn down before that, so the owner waits
// for its threads before the exit begins. A thread still there after the exit's wait (or given up
// on at its owner's end) ends with the process at that point, which runs no more of the teardown.
class ExitAwaitedThreads {
 public:
  // A thread that does not end (a decoder stuck on its device) holds the exit no longer than this,
  // whether its owner's end waited for it before or not.
  static constexpr std::chrono::seconds kLongestWait{2};

  static ExitAwaitedThreads& instance();

  // A thread about to start, of `owner`; `stop` asks it to end, and runs at the owner's end or the
  // exit for a thread still there. Returns what the thread is removed by, its last step once it has
  // let go of everything it used.
  std::uint64_t add(const void* owner, std::function<void()> stop);
  void remove(std::uint64_t thread);
  // Stops the threads of `owner` and waits until they have ended, at most kLongestWait; a thread
  // still there then is not waited for again.
  void awaitEnd(const void* owner);

  ExitAwaitedThreads(const ExitAwaitedThreads&) = delete;
  ExitAwaitedThreads& operator=(const ExitAwaitedThreads&) = delete;

 private:
  struct Thread {
    const void* owner;
    std::function<void()> stop;
    bool givenUp = false;
  };

  ExitAwaitedThreads() = default;
  // The exit's step, with the code the process exits with.
  static void awaitAtExit(int code, void* registry);
  // Stops and awaits the threads of `owner`, or every thread when none is given.
  void stopAndAwait(std::optional<const void*> owner);

  std::mutex mutex_;
  std::condition_variable ended_;
  std::uint64_t added_ = 0;
  std::unordered_map<std::uint64_t, Thread> threads_;
};

}  // namespace Orvo::Driftwing::Rtc
