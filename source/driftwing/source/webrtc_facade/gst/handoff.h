#pragma once

// Objects that GStreamer hands from one of its threads to another (signal-handler data, promise
// data, probe and sink data) are ordered by GLib's own locks, which ThreadSanitizer cannot see in
// Debian's uninstrumented builds. These marks make that ordering visible: the side that gives an
// object to GStreamer publishes it, every callback takes it over on entry and publishes it again
// on exit, so that the final free is ordered after every use.

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace Orvo::Driftwing::Rtc {

inline void handOver([[maybe_unused]] const void* object) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(const_cast<void*>(object));
#endif
}

inline void takeOver([[maybe_unused]] const void* object) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(const_cast<void*>(object));
#endif
}

// Held for the duration of one callback on a handed-over object.
class HandOffScope {
 public:
  explicit HandOffScope(const void* object) : object_(object) { takeOver(object_); }
  ~HandOffScope() { handOver(object_); }
  HandOffScope(const HandOffScope&) = delete;
  HandOffScope& operator=(const HandOffScope&) = delete;

 private:
  const void* object_;
};

}  // namespace Orvo::Driftwing::Rtc
