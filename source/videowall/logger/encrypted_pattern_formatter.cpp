/*
 * Turns a log message into an encrypted record in two steps that share one buffer: the pattern
 * formatter writes the line, then the encryptor replaces it in place.
 */
#include "encrypted_pattern_formatter.h"

#include <spdlog/pattern_formatter.h>

namespace desktop::logger {

EncryptedPatternFormatter::EncryptedPatternFormatter(std::string pattern, std::unique_ptr<LogEncryptor> encryptor)
    : EncryptedPatternFormatter(
          std::make_shared<spdlog::pattern_formatter>(std::move(pattern), spdlog::pattern_time_type::local, "\n"),
          std::move(encryptor)) {}

EncryptedPatternFormatter::EncryptedPatternFormatter(std::shared_ptr<spdlog::formatter> patternFormatter,
                                                     std::unique_ptr<LogEncryptor> encryptor)
    : patternFormatter(std::move(patternFormatter)), encryptor(std::move(encryptor)) {}

void EncryptedPatternFormatter::format(const spdlog::details::log_msg& message, spdlog::memory_buf_t& destination) {
  // The encryptor takes the whole buffer as its plaintext, so nothing may be left from before.
  destination.clear();
  patternFormatter->format(message, destination);
  encryptor->encryptMessage(destination);
}

std::unique_ptr<spdlog::formatter> EncryptedPatternFormatter::clone() const {
  // Plain new, because make_unique cannot reach the private constructor. The copy gets its own
  // formatter and encryptor.
  return std::unique_ptr<spdlog::formatter>(
      new EncryptedPatternFormatter(std::shared_ptr<spdlog::formatter>(patternFormatter->clone()), encryptor->clone()));
}

}  // namespace desktop::logger
