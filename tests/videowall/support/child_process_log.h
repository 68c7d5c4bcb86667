#pragma once

#include <QTemporaryDir>

#include <string>

namespace desktop::videowall::test {

// A log file for a death test's child process. install() runs in the child: it makes an
// asynchronous file logger the default one, so a line only reaches the file when logging is drained
// and flushed before the process ends. contents() is read by the parent afterwards.
class ChildProcessLog {
public:
  ChildProcessLog();

  void install() const;
  std::string contents() const;

private:
  QTemporaryDir _dir;
  std::string _path;
};

}  // namespace desktop::videowall::test
