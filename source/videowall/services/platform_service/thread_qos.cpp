#include "thread_qos.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace desktop::videowall {
namespace {

constexpr int kLowestPriority = 19;

// Read before any thread changed its own priority: the first call happens during start-up.
int startPriority() {
  static const int priority = [] {
    errno = 0;
    const int value = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? value : 0;
  }();
  return priority;
}

}  // namespace

bool setCurrentThreadQos(ThreadQos qos) {
  const int priority = qos == ThreadQos::Background ? kLowestPriority : startPriority();
  // On Linux the "process" priority of a thread id is that thread's own.
  return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), priority) == 0;
}

}  // namespace desktop::videowall
