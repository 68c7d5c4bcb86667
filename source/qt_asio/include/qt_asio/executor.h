#pragma once

#include "qt_asio/execution_context.h"
#include "qt_asio/posted_handler.h"

#include <boost/asio/execution/blocking.hpp>
#include <boost/asio/execution/context.hpp>
#include <boost/asio/execution/executor.hpp>

#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

namespace QtAsio {

// A standard Asio executor that hands handlers to the thread of an ExecutionContext through the Qt
// event loop. Inline (Executor<true>) runs a handler at once when called on that thread and queues
// it otherwise; Executor<false> always queues. A handler is dropped, never run, when the context's
// worker is gone or the target object was deleted before the handler's turn.
template <bool Inline>
class Executor {
public:
  Executor(ExecutionContext& context, QObject* target)
      : m_context(&context), m_worker(context.worker()), m_target(target) {}

  // The executor of the context of `object`'s thread, bounded by `object`'s lifetime.
  explicit Executor(QObject* object) : Executor(ExecutionContext::fromObject(object), object) {}

  template <bool OtherInline>
  friend class Executor;

  template <typename Handler>
  void execute(Handler handler) const {
    const std::shared_ptr<QObject> worker = m_worker.lock();
    if (!worker) {
      return;
    }
    QMetaObject::invokeMethod(
        worker.get(),
        Internal::PostedHandler<Handler>(static_cast<const Internal::Worker*>(worker.get()),
                                         m_target, std::move(handler)),
        Inline ? Qt::AutoConnection : Qt::QueuedConnection);
  }

  ExecutionContext& query(boost::asio::execution::context_t) const noexcept { return *m_context; }

  static constexpr auto query(boost::asio::execution::blocking_t) noexcept {
    if constexpr (Inline) {
      return boost::asio::execution::blocking.possibly;
    } else {
      return boost::asio::execution::blocking.never;
    }
  }

  Executor<false> require(boost::asio::execution::blocking_t::never_t) const {
    return Executor<false>(m_context, m_worker, m_target);
  }

  friend bool operator==(const Executor& a, const Executor& b) noexcept {
    return a.m_context == b.m_context && !a.m_worker.owner_before(b.m_worker) &&
           !b.m_worker.owner_before(a.m_worker) && a.m_target.data() == b.m_target.data();
  }

private:
  Executor(ExecutionContext* context, std::weak_ptr<QObject> worker, QPointer<QObject> target)
      : m_context(context), m_worker(std::move(worker)), m_target(std::move(target)) {}

  ExecutionContext* m_context;
  std::weak_ptr<QObject> m_worker;
  QPointer<QObject> m_target;
};

} // namespace QtAsio
