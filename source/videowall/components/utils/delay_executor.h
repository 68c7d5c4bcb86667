#pragma once

#include "scoped_connection.h"

#include <QObject>

#include <chrono>
#include <functional>

class QTimer;

namespace desktop::videowall::utils {

// Runs a function once, a fixed delay after the last request: each request replaces the pending
// function and restarts the delay, so a burst of requests (typing into a filter field) leads to one
// call with the last function. Lives on one thread; the function runs on its context's thread and is
// dropped when the context is destroyed, or when the executor is.
class DelayExecutor : public QObject {
  Q_OBJECT

public:
  DelayExecutor(std::chrono::milliseconds delay, QObject* parent);

  void delayCall(QObject* context, std::function<void()> function);
  // The pending function is not called.
  void stop();
  // A running wait keeps its end until the next delayCall.
  void updateDelay(std::chrono::milliseconds delay);
  std::chrono::milliseconds currentDelay() const;

private:
  QTimer* _timer;
  ScopedConnection _connection;
};

}  // namespace desktop::videowall::utils
