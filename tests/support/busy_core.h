#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

// Threads that keep one of the test's cores busy at the test's priority: a thread that works on
// that core waits for the processor most of the time, as beside other busy programs.
class BusyCore {
 public:
  BusyCore();
  ~BusyCore();
  BusyCore(const BusyCore&) = delete;
  BusyCore& operator=(const BusyCore&) = delete;

  // On the calling thread: takes that much processor time on the busy core.
  void take(std::chrono::nanoseconds processor) const;

 private:
  int core_ = 0;
  std::atomic<bool> stopping_ = false;
  std::array<std::thread, 2> spinners_;
};
