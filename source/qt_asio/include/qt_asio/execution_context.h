#pragma once

#include <boost/asio/execution_context.hpp>

#include <memory>
#include <mutex>

class QObject;
class QThread;

namespace QtAsio {

template <bool Inline>
class Executor;

// The Asio execution context of one Qt thread. Handlers reach the thread through a worker object
// that lives there; once the worker is gone (shutdownMe, destructor) nothing runs through the
// context any more, so owners can be torn down without continuations running into them.
class ExecutionContext : public boost::asio::execution_context {
public:
  // At most one context per thread; a null thread or a second context terminates the process.
  explicit ExecutionContext(QThread* thread);
  ~ExecutionContext();

  ExecutionContext(const ExecutionContext&) = delete;
  ExecutionContext& operator=(const ExecutionContext&) = delete;

  // The context of the thread that `object` lives in. A null object or a thread without a context
  // terminates the process.
  static ExecutionContext& fromObject(const QObject* object);

  // Empty after shutdownMe.
  std::shared_ptr<QObject> worker() const;

  // Executor whose target is the worker itself.
  Executor<true> get_executor();

  // Drops the worker: handlers executed from now on, and those still queued, are destroyed unrun.
  void shutdownMe();

private:
  mutable std::mutex m_workerMutex;
  std::shared_ptr<QObject> m_worker;
  QThread* const m_thread;
};

} // namespace QtAsio
