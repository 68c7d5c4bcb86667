#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace desktop::videowall::test {

// Stdin of a host program that a test script drives line by line: each whole line, without its
// newline, goes to onLine as it arrives; end of input (or a failed read) stops the reading and
// calls onEnd once.
class StdinLines {
public:
  StdinLines(std::function<void(const std::string&)> onLine, std::function<void()> onEnd)
      : _onLine(std::move(onLine)), _onEnd(std::move(onEnd)) {
    QObject::connect(&_input, &QSocketNotifier::activated, &_input, [this] { read(); });
  }
  StdinLines(const StdinLines&) = delete;
  StdinLines& operator=(const StdinLines&) = delete;

private:
  void read() {
    char buffer[4096];
    const ssize_t size = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (size <= 0) {
      _input.setEnabled(false);
      _onEnd();
      return;
    }
    _pending.append(buffer, static_cast<std::size_t>(size));
    for (auto end = _pending.find('\n'); end != std::string::npos; end = _pending.find('\n')) {
      const std::string line = _pending.substr(0, end);
      _pending.erase(0, end + 1);
      _onLine(line);
    }
  }

  std::function<void(const std::string&)> _onLine;
  std::function<void()> _onEnd;
  QSocketNotifier _input{STDIN_FILENO, QSocketNotifier::Read};
  std::string _pending;
};

}  // namespace desktop::videowall::test
