#pragma once

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace desktop::videowall::test {

// A test server's count of the calls it holds open. Its handlers run on gRPC's threads; the test
// waits on the count while running the Qt events that carry the program's side of the calls.
class OpenCalls {
public:
  void opened() { change(+1); }
  void closed() { change(-1); }

  // Waits up to 20 s until `count` calls are open, running Qt events while there is an application.
  bool waitFor(int count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      }
      std::unique_lock lock(_mutex);
      if (_changed.wait_for(lock, std::chrono::milliseconds(10), [&] { return _open == count; })) {
        return true;
      }
    }
    return false;
  }

private:
  void change(int by) {
    const std::lock_guard lock(_mutex);
    _open += by;
    _changed.notify_all();
  }

  std::mutex _mutex;
  std::condition_variable _changed;
  int _open = 0;
};

}  // namespace desktop::videowall::test
