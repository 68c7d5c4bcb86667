#pragma once

#include <memory>
#include <string>

#include <spdlog/formatter.h>

#include "log_encryptor.h"

namespace desktop::logger {

// Formats a message with a log pattern and hands the finished line to an encryptor.
class EncryptedPatternFormatter final : public spdlog::formatter {
 public:
  EncryptedPatternFormatter(std::string pattern, std::unique_ptr<LogEncryptor> encryptor);

  void format(const spdlog::details::log_msg& message, spdlog::memory_buf_t& destination) override;
  std::unique_ptr<spdlog::formatter> clone() const override;

 private:
  EncryptedPatternFormatter(std::shared_ptr<spdlog::formatter> patternFormatter,
                            std::unique_ptr<LogEncryptor> encryptor);

  std::shared_ptr<spdlog::formatter> patternFormatter;
  std::unique_ptr<LogEncryptor> encryptor;
};

}  // namespace desktop::logger
