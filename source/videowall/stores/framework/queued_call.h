#pragma once

#include "qt_asio/queue_fence.h"

#include <QObject>
#include <QTimer>

#include <utility>

namespace desktop::videowall {

// Runs work on context's thread at the next turn of its event loop; dropped when context is gone
// by then. Callable from any thread: the players' streams report from threads of their own. The
// hand-over through Qt's queue is marked for ThreadSanitizer, which cannot see Qt's locks.
template <typename Work>
void queueCall(QObject* context, Work work) {
  struct Call {
    Work work;
    QtAsio::Internal::QueueFence fence;  // last: see QueueFence

    void operator()() {
      QtAsio::Internal::QueueFence::acquire();
      work();
    }
  };
  QTimer::singleShot(0, context, Call{std::move(work), {}});
}

}  // namespace desktop::videowall
