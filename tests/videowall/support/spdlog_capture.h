#pragma once

#include <spdlog/logger.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace desktop::videowall::test {

// Makes a logger that records bare messages the default logger while it lives, and restores the
// previous default logger afterwards.
class SpdlogCapture {
public:
  SpdlogCapture();
  ~SpdlogCapture();
  SpdlogCapture(const SpdlogCapture&) = delete;
  SpdlogCapture& operator=(const SpdlogCapture&) = delete;

  // Every message logged so far, one entry per line, as "<level>: <message>".
  std::vector<std::string> lines() const;

private:
  std::shared_ptr<std::ostringstream> _stream;
  std::shared_ptr<spdlog::sinks::sink> _sink;
  std::shared_ptr<spdlog::logger> _previous;
};

}  // namespace desktop::videowall::test
