#include "hybrid_log_encryptor.h"

#include <climits>
#include <cstdint>
#include <iostream>
#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

namespace desktop::logger {

namespace {

constexpr std::size_t kIvLength = 12;
constexpr std::size_t kTagLength = 16;

using Bio = std::unique_ptr<BIO, decltype(&BIO_free_all)>;
using PublicKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using PublicKeyContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

void appendBigEndian32(std::vector<unsigned char>& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<unsigned char>(value >> shift));
  }
}

void appendBigEndian32(spdlog::memory_buf_t& buffer, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    buffer.push_back(static_cast<char>(static_cast<unsigned char>(value >> shift)));
  }
}

void randomBytes(unsigned char* bytes, std::size_t length) {
  if (RAND_bytes(bytes, static_cast<int>(length)) != 1) {
    throw std::runtime_error("Failed to generate random bytes.");
  }
}

}  // namespace

// The cipher is fetched and its context made once; each line only re-initialises the context.
HybridLogEncryptor::HybridLogEncryptor(const std::string& publicKeyPem)
    : publicKeyPem(publicKeyPem),
      cipher(EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr), &EVP_CIPHER_free),
      cipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free) {
  if (!cipher || !cipherContext) {
    throw std::runtime_error("Failed to create EVP_CIPHER_CTX.");
  }
  Bio bio(BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())), &BIO_free_all);
  if (!bio) {
    throw std::runtime_error("Failed to create BIO for public key.");
  }
  PublicKey key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
  if (!key) {
    throw std::runtime_error("Failed to parse RSA public key from PEM.");
  }
  randomBytes(aesKey.data(), aesKey.size());

  PublicKeyContext context(EVP_PKEY_CTX_new(key.get(), nullptr), &EVP_PKEY_CTX_free);
  if (!context) {
    throw std::runtime_error("Failed to create EVP_PKEY_CTX.");
  }
  // Other key types cannot take the RSA padding; some of them cannot encrypt at all.
  if (!EVP_PKEY_is_a(key.get(), "RSA")) {
    throw std::runtime_error("EVP_PKEY_CTX_set_rsa_padding failed.");
  }
  if (EVP_PKEY_encrypt_init(context.get()) != 1) {
    throw std::runtime_error("EVP_PKEY_encrypt_init failed.");
  }
  if (EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_OAEP_PADDING) != 1) {
    throw std::runtime_error("EVP_PKEY_CTX_set_rsa_padding failed.");
  }
  std::size_t wrappedLength = 0;
  if (EVP_PKEY_encrypt(context.get(), nullptr, &wrappedLength, aesKey.data(), aesKey.size()) != 1) {
    throw std::runtime_error("EVP_PKEY_encrypt (size query) failed.");
  }
  std::vector<unsigned char> wrapped(wrappedLength);
  if (EVP_PKEY_encrypt(context.get(), wrapped.data(), &wrappedLength, aesKey.data(), aesKey.size()) != 1) {
    throw std::runtime_error("EVP_PKEY_encrypt failed.");
  }
  wrapped.resize(wrappedLength);

  keyHeader.reserve(4 + wrapped.size());
  appendBigEndian32(keyHeader, static_cast<std::uint32_t>(wrapped.size()));
  keyHeader.insert(keyHeader.end(), wrapped.begin(), wrapped.end());
}

void HybridLogEncryptor::encryptMessage(spdlog::memory_buf_t& buffer) const {
  try {
    encryptInto(buffer);
  } catch (const std::exception& error) {
    buffer.clear();
    if (!failureReported.test_and_set()) {
      std::cerr << "A log line could not be encrypted and was left out of the log file: " << error.what()
                << std::endl;
    }
  }
}

void HybridLogEncryptor::encryptInto(spdlog::memory_buf_t& buffer) const {
  std::array<unsigned char, kIvLength> iv{};
  randomBytes(iv.data(), iv.size());

  const std::lock_guard lock(mutex);
  EVP_CIPHER_CTX* const context = cipherContext.get();
  if (EVP_EncryptInit_ex2(context, cipher.get(), aesKey.data(), iv.data(), nullptr) != 1) {
    throw std::runtime_error("EVP_EncryptInit_ex (key/iv) failed.");
  }
  // The record length must fit its 4-byte field as well.
  const std::size_t recordLength = keyHeader.size() + kIvLength + kTagLength + buffer.size();
  if (buffer.size() > INT_MAX || recordLength > UINT32_MAX) {
    throw std::runtime_error("Plaintext too large for EVP_EncryptUpdate (exceeds INT_MAX).");
  }
  std::vector<unsigned char> ciphertext(buffer.size() + 16);
  int written = 0;
  if (EVP_EncryptUpdate(context, ciphertext.data(), &written, reinterpret_cast<const unsigned char*>(buffer.data()),
                        static_cast<int>(buffer.size())) != 1) {
    throw std::runtime_error("EVP_EncryptUpdate failed.");
  }
  int finalWritten = 0;
  if (EVP_EncryptFinal_ex(context, ciphertext.data() + written, &finalWritten) != 1) {
    throw std::runtime_error("EVP_EncryptFinal_ex failed.");
  }
  ciphertext.resize(static_cast<std::size_t>(written + finalWritten));
  std::array<unsigned char, kTagLength> tag{};
  if (EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()), tag.data()) != 1) {
    throw std::runtime_error("Failed to get GCM tag.");
  }

  const auto bytes = [](const auto& container) {
    return std::pair(reinterpret_cast<const char*>(container.data()),
                     reinterpret_cast<const char*>(container.data() + container.size()));
  };
  buffer.clear();
  appendBigEndian32(buffer, static_cast<std::uint32_t>(keyHeader.size() + kIvLength + kTagLength + ciphertext.size()));
  for (const auto& [begin, end] : {bytes(keyHeader), bytes(iv), bytes(tag), bytes(ciphertext)}) {
    buffer.append(begin, end);
  }
}

std::unique_ptr<LogEncryptor> HybridLogEncryptor::clone() const {
  return std::make_unique<HybridLogEncryptor>(publicKeyPem);
}

}  // namespace desktop::logger
