/*
 * Takes the calling thread's running and waiting times from Linux procfs and compares two such
 * readings.
 */
#include "thread_schedule/thread_schedule.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

std::optional<ThreadSchedule> ThreadSchedule::now() {
  const int file = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
  if (file < 0) {
    return std::nullopt;
  }
  // "<ns on a processor> <ns waiting for one> <time slices>"
  char text[96] = {};
  // The byte held back stays zero and ends the string for sscanf.
  const ssize_t size = read(file, text, sizeof(text) - 1);
  close(file);
  unsigned long long ran = 0;
  unsigned long long waited = 0;
  if (size <= 0 || std::sscanf(text, "%llu %llu", &ran, &waited) != 2) {
    return std::nullopt;
  }
  return ThreadSchedule{std::chrono::nanoseconds(ran), std::chrono::nanoseconds(waited)};
}

bool ThreadSchedule::keptWaiting(const ThreadSchedule& before, const ThreadSchedule& after) {
  // Both readings must come from the same thread. If waiting grew by 9 ms and running by 2 ms, the
  // result is true only when kScheduling is below 7 ms.
  return after.waited - before.waited > after.ran - before.ran + kScheduling;
}
