#pragma once

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace QtAsio::Internal {

// Qt hands a queued call to the worker's thread through locks that ThreadSanitizer cannot see in
// the uninstrumented Qt library. Kept as the last member of a posted functor, a fence marks the
// moment the functor is complete in its final place as a release, and the start of the call as the
// matching acquire. It synchronises on one process-wide address: the functor's own memory cannot
// be read before the acquire. Outside ThreadSanitizer builds it does nothing.
class QueueFence {
public:
  QueueFence() noexcept { release(); }
  QueueFence(QueueFence&&) noexcept { release(); }
  QueueFence(const QueueFence&) = delete;
  QueueFence& operator=(const QueueFence&) = delete;
  QueueFence& operator=(QueueFence&&) = delete;
  ~QueueFence() = default;

  // For other hand-overs through Qt's queue (a worker deleted later in its own thread).
  static void release() noexcept {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(&address);
#endif
  }

  static void acquire() noexcept {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(&address);
#endif
  }

private:
  static inline char address = 0;
};

} // namespace QtAsio::Internal
