#include "qt_asio/execution_context.h"

#include "qt_asio/executor.h"
#include "qt_asio/worker.h"

#include <QObject>
#include <QThread>

#include <exception>
#include <unordered_map>

namespace QtAsio {
namespace {

std::mutex registryMutex;
std::unordered_map<const QThread*, ExecutionContext*> registry;

// The worker must be deleted in its own thread while that thread runs: pending events are removed
// there. The last reference can be dropped elsewhere (an executor that was just posting from a
// gRPC thread), so a worker of a running foreign thread is handed back to its thread.
void deleteWorker(QObject* worker) {
  QThread* const thread = worker->thread();
  if (thread == nullptr || thread->isCurrentThread() || !thread->isRunning()) {
    delete worker;
  } else {
    Internal::QueueFence::release();
    worker->deleteLater();
  }
}

} // namespace

ExecutionContext::ExecutionContext(QThread* thread) : m_thread(thread) {
  if (thread == nullptr) {
    std::terminate();
  }
  auto* worker = new Internal::Worker;
  worker->moveToThread(thread);
  {
    const std::lock_guard lock(m_workerMutex);
    m_worker = std::shared_ptr<QObject>(worker, &deleteWorker);
  }
  const std::lock_guard lock(registryMutex);
  if (!registry.emplace(thread, this).second) {
    std::terminate();
  }
}

ExecutionContext::~ExecutionContext() {
  shutdown();
  destroy();
  shutdownMe();
  const std::lock_guard lock(registryMutex);
  registry.erase(m_thread);
}

ExecutionContext& ExecutionContext::fromObject(const QObject* object) {
  if (object == nullptr) {
    std::terminate();
  }
  const std::lock_guard lock(registryMutex);
  const auto found = registry.find(object->thread());
  if (found == registry.end()) {
    std::terminate();
  }
  return *found->second;
}

std::shared_ptr<QObject> ExecutionContext::worker() const {
  const std::lock_guard lock(m_workerMutex);
  return m_worker;
}

Executor<true> ExecutionContext::get_executor() {
  const std::shared_ptr<QObject> target = worker();
  return Executor<true>(*this, target.get());
}

void ExecutionContext::shutdownMe() {
  std::shared_ptr<QObject> dropped;
  {
    const std::lock_guard lock(m_workerMutex);
    dropped.swap(m_worker);
  }
  if (dropped) {
    static_cast<Internal::Worker*>(dropped.get())->close();
  }
  // Deleting the worker destroys the handlers still queued to it; they may execute new handlers
  // on this context, so the worker mutex is no longer held here.
}

} // namespace QtAsio
