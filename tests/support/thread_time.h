#pragma once

#include <sys/resource.h>

#include <chrono>

namespace mosaiq::test {

// Processor time of the calling thread: what its work cost, however loaded the machine.
inline std::chrono::microseconds threadTime() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  const auto time = [](const timeval& value) {
    return std::chrono::seconds(value.tv_sec) + std::chrono::microseconds(value.tv_usec);
  };
  return time(usage.ru_utime) + time(usage.ru_stime);
}

}  // namespace mosaiq::test
