#pragma once

#include <memory>

#include <spdlog/common.h>

namespace desktop::logger {

// Turns one formatted log line into the form that is written to a log file.
class LogEncryptor {
 public:
  virtual ~LogEncryptor() = default;

  // Replaces the whole content of `buffer` (one formatted line with its "\n") with its encrypted form.
  virtual void encryptMessage(spdlog::memory_buf_t& buffer) const = 0;
  virtual std::unique_ptr<LogEncryptor> clone() const = 0;
};

}  // namespace desktop::logger
