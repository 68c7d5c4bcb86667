#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "log_encryptor.h"
#include "random_bytes_pool.h"

namespace desktop::logger {

// Writes each line as one length-prefixed binary record: the AES-256 key of this encryptor wrapped with an RSA
// public key (RSA-OAEP), then the line under AES-256-GCM with its own IV and tag. Every record can be decrypted on
// its own with the private key.
class HybridLogEncryptor final : public LogEncryptor {
 public:
  // `publicKeyPem`: an RSA public key in PEM (SubjectPublicKeyInfo). Throws std::runtime_error.
  explicit HybridLogEncryptor(const std::string& publicKeyPem);

  // A line that cannot be encrypted leaves the buffer empty: a partial or plain record would make every later
  // record of the file unreadable. The first such failure is reported on standard error.
  void encryptMessage(spdlog::memory_buf_t& buffer) const override;
  std::unique_ptr<LogEncryptor> clone() const override;

 private:
  void encryptInto(spdlog::memory_buf_t& buffer) const;

  std::string publicKeyPem;
  std::array<unsigned char, 32> aesKey{};
  std::vector<unsigned char> keyHeader;
  mutable std::atomic_flag failureReported;
  // Lines may come from several threads; the context, the IVs and the buffer serve one line at a time.
  mutable std::mutex mutex;
  std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> cipherContext;
  mutable RandomBytesPool random;
  mutable std::vector<unsigned char> plaintext;
};

}  // namespace desktop::logger
