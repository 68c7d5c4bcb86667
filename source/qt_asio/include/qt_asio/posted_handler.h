#pragma once

#include "qt_asio/queue_fence.h"
#include "qt_asio/worker.h"

#include <QObject>
#include <QPointer>

#include <utility>

namespace QtAsio::Internal {

// The functor an executor gives to Qt: Qt's slot object owns it, and the queued call event owns
// that until delivery, so a handler whose event is discarded is destroyed without running. Qt calls
// it only inline (while the executor holds the worker) or through an event delivered to the worker,
// so the worker exists whenever it runs.
template <typename Handler>
class PostedHandler {
public:
  PostedHandler(const Worker* worker, QPointer<QObject> target, Handler handler)
      : m_worker(worker),
        m_target(std::move(target)),
        m_handler(std::move(handler)) {}

  PostedHandler(PostedHandler&&) noexcept = default;

  void operator()() {
    QueueFence::acquire();
    if (!m_worker->isOpen() || m_target.isNull()) {
      return;
    }
    Handler run = std::move(m_handler);
    std::move(run)();
  }

private:
  const Worker* m_worker;
  QPointer<QObject> m_target;
  Handler m_handler;
  QueueFence m_fence; // last: see QueueFence
};

} // namespace QtAsio::Internal
