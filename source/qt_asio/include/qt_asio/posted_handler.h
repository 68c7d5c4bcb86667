#pragma once

#include "qt_asio/queue_fence.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

namespace QtAsio::Internal {

// The functor an executor gives to Qt: Qt's slot object owns it, and the queued call event owns
// that until delivery, so a handler whose event is discarded is destroyed without running.
template <typename Handler>
class PostedHandler {
public:
  PostedHandler(const std::shared_ptr<QObject>& worker, QPointer<QObject> target, Handler handler)
      : m_worker(worker),
        m_target(std::move(target)),
        m_handler(std::move(handler)) {}

  PostedHandler(PostedHandler&&) noexcept = default;

  void operator()() {
    QueueFence::acquire();
    // The worker can outlive shutdownMe for a moment when its last reference was dropped in
    // another thread; nothing may run once the context let it go.
    if (m_worker.expired() || m_target.isNull()) {
      return;
    }
    Handler run = std::move(m_handler);
    std::move(run)();
  }

private:
  std::weak_ptr<QObject> m_worker;
  QPointer<QObject> m_target;
  Handler m_handler;
  QueueFence m_fence; // last: see QueueFence
};

} // namespace QtAsio::Internal
