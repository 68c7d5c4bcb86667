#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace Orvo::Driftwing::Rtc {

// Threads left to end by themselves, which the process's exit stops and waits for: a thread working
// on while the exit tears down the libraries it works with (a hardware decoder's device loader among
// them) would use what is gone. Made on first use, before the first thread starts, and so destroyed
// before the teardown of the libraries loaded before.
class ExitAwaitedThreads {
 public:
  // A thread that does not end (a decoder stuck on its device) holds the exit no longer than this.
  static constexpr std::chrono::seconds kLongestWait{2};

  static ExitAwaitedThreads& instance();

  // A thread about to start; `stop` asks it to end, and runs at the exit for a thread still there.
  // Returns what the thread is removed by, its last step once it has let go of everything it used.
  std::uint64_t add(std::function<void()> stop);
  void remove(std::uint64_t thread);

  ~ExitAwaitedThreads();
  ExitAwaitedThreads(const ExitAwaitedThreads&) = delete;
  ExitAwaitedThreads& operator=(const ExitAwaitedThreads&) = delete;

 private:
  ExitAwaitedThreads() = default;

  std::mutex mutex_;
  std::condition_variable ended_;
  std::uint64_t added_ = 0;
  std::unordered_map<std::uint64_t, std::function<void()>> threads_;
};

}  // namespace Orvo::Driftwing::Rtc
