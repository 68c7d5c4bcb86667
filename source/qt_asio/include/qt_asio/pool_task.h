#pragma once

#include "qt_asio/queue_fence.h"

#include <utility>

namespace QtAsio::Internal {

// Work for QtConcurrent::run, its hand-over to the pool thread marked for ThreadSanitizer. The pool
// thread moves the function out of Qt's task before it calls it, so the acquire comes first (the
// entry fence, moved first) and the release last (the queue fence, moved last); the call acquires too.
// Outside ThreadSanitizer builds it is the work alone.
template <typename Work>
class PoolTask {
public:
  explicit PoolTask(Work work) : m_work(std::move(work)) {}

  auto operator()() {
    QueueFence::acquire();
    return m_work();
  }

private:
  struct Entry {
    Entry() = default;
    Entry(Entry&&) noexcept { QueueFence::acquire(); }
  };

  Entry m_entry; // first: see above
  Work m_work;
  QueueFence m_fence; // last: see QueueFence
};

} // namespace QtAsio::Internal
