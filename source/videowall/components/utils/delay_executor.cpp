/*
 * Puts a single-shot timer and one held connection together, so that a new request replaces both
 * the function and the wait.
 */
#include "delay_executor.h"

#include <QDebug>
#include <QTimer>

namespace desktop::videowall::utils {

DelayExecutor::DelayExecutor(std::chrono::milliseconds delay, QObject* parent)
    : QObject(parent), _timer(new QTimer(this)) {
  _timer->setSingleShot(true);
  _timer->setInterval(delay);
}

void DelayExecutor::delayCall(QObject* context, std::function<void()> function) {
  if (context == nullptr || !function) {
    qCritical() << "DelayExecutor::delayCall: invalid parameters";
    return;
  }
  // Replacing the held connection disconnects the previous function.
  _connection = connect(_timer, &QTimer::timeout, context, std::move(function));
  // start() on a running timer begins the full delay again.
  _timer->start();
}

// Only the timer stops; the function and what it captured stay held until the next delayCall or
// destruction.
void DelayExecutor::stop() {
  _timer->stop();
}

void DelayExecutor::updateDelay(std::chrono::milliseconds delay) {
  _timer->setInterval(delay);
}

std::chrono::milliseconds DelayExecutor::currentDelay() const {
  return _timer->intervalAsDuration();
}

}  // namespace desktop::videowall::utils
