#pragma once

#include "qt_asio/queue_fence.h"

#include <QObject>

#include <atomic>

namespace QtAsio::Internal {

// The object through which handlers reach a context's thread. Closing it is what shutdownMe
// decides: another thread that is posting at that moment may still hold the worker for the length
// of one post, so the worker's lifetime alone cannot tell queued handlers that they must not run.
class Worker : public QObject {
public:
  Worker() = default;
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  // Possibly deleted later in its own thread, after another thread closed it.
  ~Worker() override { QueueFence::acquire(); }

  bool isOpen() const noexcept { return m_open.load(std::memory_order_acquire); }
  void close() noexcept { m_open.store(false, std::memory_order_release); }

private:
  std::atomic<bool> m_open = true;
};

} // namespace QtAsio::Internal
