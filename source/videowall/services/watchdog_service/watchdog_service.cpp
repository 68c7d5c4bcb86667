#include "watchdog_service.h"

#include "videowall/configuration/environment.h"
#include "videowall/services/platform_service/thread_qos.h"

#include <coro_utils/spawn.h>
#include <qt_asio/execution_context.h>
#include <qt_asio/executor.h>
#include <qt_asio/sleep.h>

#include <QFile>
#include <QLoggingCategory>
#include <QThread>

#include <boost/property_tree/ptree.hpp>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

namespace desktop::videowall {
namespace {

Q_LOGGING_CATEGORY(lcWatchdog, "watchdog_service")

[[noreturn]] void abortFrozenProcess() {
  qCCritical(lcWatchdog) << "abort";
  if (const QString path = environment::freezeLockFilePath(); !path.isEmpty()) {
    // Never through a symlink: one planted at the path would have another file emptied. Without
    // waiting: a FIFO there that no one reads would hold the abort for ever.
    const int marker = open(QFile::encodeName(path).constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (marker >= 0) {
      close(marker);
    }
  }
  spdlog::shutdown();
  std::abort();
}

}  // namespace

WatchdogService::WatchdogService(QObject* parent) : IWatchdogService(parent) {}

WatchdogService::~WatchdogService() {
  shutdown();
}

void WatchdogService::init(const boost::property_tree::ptree& configuration) {
  if (_thread != nullptr) {
    qCFatal(lcWatchdog) << "initialised twice";
  }
  _mainThread.emplace(QtAsio::ExecutionContext::fromObject(this), this);
  _attemptDelay = std::chrono::milliseconds(
      configuration.get<std::int64_t>("watchdog_service.attempt_delay", 300));
  _attemptsCount = configuration.get<std::uint64_t>("watchdog_service.attempts_count", 1);
  _thread = new QThread(this);
  _thread->setObjectName(QStringLiteral("watchdog"));
  _thread->start();
  _context = std::make_unique<QtAsio::ExecutionContext>(_thread);
  _task = CoroUtils::spawn(_context->get_executor(), run());
}

void WatchdogService::shutdown() {
  if (_context == nullptr) {
    return;
  }
  // Cancelled on its own thread, so that the loop's frame is gone before the thread ends; the
  // handle goes with the call, so only that thread touches it from now on.
  _context->get_executor().execute([task = std::move(_task)]() mutable {
    task.cancel();
    QThread::currentThread()->quit();
  });
  // Waited for here, while Qt still delivers events: once the application object is being
  // destroyed, QApplication drops every event, and the thread would never learn that it must end.
  _thread->wait();
  _context.reset();
}

boost::asio::awaitable<void> WatchdogService::run() {
  // Best effort: a watchdog at normal priority still watches.
  if (!setCurrentThreadQos(ThreadQos::Background)) {
    qCWarning(lcWatchdog) << "thread priority unchanged";
  }
  const auto answered = std::make_shared<std::atomic<bool>>(false);
  std::uint64_t failures = 0;
  while (failures < _attemptsCount) {
    _mainThread->execute([answered] { answered->store(true); });
    co_await QtAsio::sleep(_attemptDelay);
    if (answered->exchange(false)) {
      failures = 0;
    } else {
      qCWarning(lcWatchdog) << "attempt" << failures << "failed";
      ++failures;
    }
  }
  abortFrozenProcess();
}

}  // namespace desktop::videowall
