#pragma once

#include <chrono>
#include <optional>

// The scheduler's account of the calling thread: its time on a processor, and how long it was ready
// to run but waited for one. A thread asleep (on a condition, a device, a buffer swap) waits for no
// processor, so the second tells a thread kept from the processor from one that is slow by itself.
struct ThreadSchedule {
  // A thread that wakes on a core with room may still wait a scheduler tick or two.
  static constexpr std::chrono::milliseconds kScheduling{5};

  std::chrono::nanoseconds ran{};
  std::chrono::nanoseconds waited{};

  // The calling thread's so far; empty where the system keeps no such account.
  static std::optional<ThreadSchedule> now();
  // Whether the thread, between the two, waited for the processor longer than it ran and a
  // scheduler tick or two.
  static bool keptWaiting(const ThreadSchedule& before, const ThreadSchedule& after);
};
