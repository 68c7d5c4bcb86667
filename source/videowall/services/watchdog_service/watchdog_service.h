#pragma once

#include "i_watchdog_service.h"

#include <coro_utils/cancelable.h>
#include <qt_asio/executor.h>

#include <boost/asio/awaitable.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

class QThread;

namespace desktop::videowall {

// From a thread of its own, posts a probe to the main thread every attempt_delay ms; after
// attempts_count unanswered probes in a row it logs "abort", creates the freeze lock file
// (VIDEOWALL_FREEZE_LOCK_FILE_PATH), flushes the log and aborts.
class WatchdogService : public IWatchdogService {
  Q_OBJECT

public:
  explicit WatchdogService(QObject* parent);
  // Shuts the watchdog down if that has not happened yet.
  ~WatchdogService() override;

  // Starts the thread and the watch loop; a second call ends the process.
  void init(const boost::property_tree::ptree& configuration) override;
  // Stops the watch loop and waits for the watchdog thread to end.
  void shutdown() override;

private:
  boost::asio::awaitable<void> run();

  QThread* _thread = nullptr;
  std::unique_ptr<QtAsio::ExecutionContext> _context;
  std::uint64_t _attemptsCount = 1;
  std::chrono::milliseconds _attemptDelay{300};
  // Queues the probes to the main thread; they are dropped once the main thread's context has
  // shut down or the service is gone.
  std::optional<QtAsio::Executor<false>> _mainThread;
  CoroUtils::Cancelable _task;
};

}  // namespace desktop::videowall
