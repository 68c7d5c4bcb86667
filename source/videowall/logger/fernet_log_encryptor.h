#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "log_encryptor.h"

namespace desktop::logger {

// Writes each line as one text line: a Fernet token (HMAC-SHA256 over AES-128-CBC) in standard Base64 whose two
// halves are reversed and interleaved. The plaintext is the line enclosed in the same five random characters on
// both sides, so that equal short lines do not line up in the ciphertext.
class FernetLogEncryptor final : public LogEncryptor {
 public:
  // `key` is a Fernet key: 16 bytes of signing key followed by 16 bytes of encryption key.
  explicit FernetLogEncryptor(const std::vector<unsigned char>& key);
  ~FernetLogEncryptor() override;

  void encryptMessage(spdlog::memory_buf_t& buffer) const override;
  std::unique_ptr<LogEncryptor> clone() const override;

 private:
  std::array<unsigned char, 16> encryptionKey{};
  std::array<unsigned char, 16> signingKey{};

  struct Session;
  // Lines may come from several threads; the session's contexts serve one line at a time.
  mutable std::mutex mutex;
  std::unique_ptr<Session> session;
};

}  // namespace desktop::logger
