/*
 * Keeps two spinning threads on the first core that the constructing thread may use. take() moves
 * its caller to that core until the caller's own CPU clock has advanced by the amount, then
 * restores its affinity.
 */
#include "support/busy_core.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

namespace {

void pinTo(int core) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  pthread_setaffinity_np(pthread_self(), sizeof(one), &one);
}

std::chrono::nanoseconds processorTime() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

BusyCore::BusyCore() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof(allowed), &allowed);
  while (!CPU_ISSET(core_, &allowed)) {
    ++core_;
  }
  for (auto& spinner : spinners_) {
    spinner = std::thread([this] {
      pinTo(core_);
      while (!stopping_) {
      }
    });
  }
}

BusyCore::~BusyCore() {
  stopping_ = true;
  for (auto& spinner : spinners_) {
    spinner.join();
  }
}

void BusyCore::take(std::chrono::nanoseconds processor) const {
  cpu_set_t own;
  pthread_getaffinity_np(pthread_self(), sizeof(own), &own);
  pinTo(core_);
  const auto start = processorTime();
  // Only time in which this thread runs counts, so beside two spinners 10 ms takes roughly 30 ms
  // of real time.
  while (processorTime() - start < processor) {
  }
  pthread_setaffinity_np(pthread_self(), sizeof(own), &own);
}
