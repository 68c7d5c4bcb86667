#include "qt_asio/sleep.h"

#include "qt_asio/wait_for_signal.h"

#include <QTimer>

namespace QtAsio {

boost::asio::awaitable<void> sleep(std::chrono::milliseconds duration) {
  QTimer timer;
  timer.setSingleShot(true);
  // A coarse timer may fire up to 5 % early; a sleep never ends before its duration.
  timer.setTimerType(Qt::PreciseTimer);
  timer.start(duration);
  co_await waitForSignal(&timer, &QTimer::timeout, boost::asio::deferred);
}

} // namespace QtAsio
