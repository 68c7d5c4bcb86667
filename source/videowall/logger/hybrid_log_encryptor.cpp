/*
 * Encrypts log lines into self-contained binary records. The constructor draws one AES key, wraps
 * it with the RSA public key and keeps the result as a header that is copied into every record.
 * encryptMessage is the outer layer that turns an exception into an empty buffer, while
 * encryptInto builds the record in the caller's buffer. The cipher context, the random pool and
 * the plaintext copy are reused from line to line under the mutex.
 */
#include "hybrid_log_encryptor.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

namespace desktop::logger {

namespace {

constexpr std::size_t kGcmIvLength = 12;
constexpr std::size_t kGcmTagLength = 16;

using Bio = std::unique_ptr<BIO, decltype(&BIO_free_all)>;
using PublicKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using PublicKeyContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

// Grows the vector by four bytes, most significant first: 256 is appended as 00 00 01 00.
void appendBigEndian32(std::vector<unsigned char>& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<unsigned char>(value >> shift));
  }
}

// Writes into memory that must already hold four bytes, in the same order as appendBigEndian32.
void storeBigEndian32(unsigned char* bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    *bytes++ = static_cast<unsigned char>(value >> shift);
  }
}

}  // namespace

// The cipher is fetched, its context made and the key set once; each line only gives the context its IV.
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
  // The key is drawn per encryptor and leaves it only in wrapped form, so reading the records
  // takes the RSA private key.
  if (RAND_bytes(aesKey.data(), static_cast<int>(aesKey.size())) != 1) {
    throw std::runtime_error("Failed to generate random bytes.");
  }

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
  // The first call, with a null output, asks for the largest possible size. The second encrypts
  // and sets wrappedLength to the bytes really written, hence the resize after it.
  std::size_t wrappedLength = 0;
  if (EVP_PKEY_encrypt(context.get(), nullptr, &wrappedLength, aesKey.data(), aesKey.size()) != 1) {
    throw std::runtime_error("EVP_PKEY_encrypt (size query) failed.");
  }
  std::vector<unsigned char> wrapped(wrappedLength);
  if (EVP_PKEY_encrypt(context.get(), wrapped.data(), &wrappedLength, aesKey.data(), aesKey.size()) != 1) {
    throw std::runtime_error("EVP_PKEY_encrypt failed.");
  }
  wrapped.resize(wrappedLength);

  // The key is set once; each line only gives the context its IV.
  if (EVP_EncryptInit_ex2(cipherContext.get(), cipher.get(), aesKey.data(), nullptr, nullptr) != 1) {
    throw std::runtime_error("EVP_EncryptInit_ex (key/iv) failed.");
  }

  // The header is the wrapped key behind its own 4-byte length. A 2048-bit RSA key wraps to 256
  // bytes, which makes a header of 260.
  keyHeader.reserve(4 + wrapped.size());
  appendBigEndian32(keyHeader, static_cast<std::uint32_t>(wrapped.size()));
  keyHeader.insert(keyHeader.end(), wrapped.begin(), wrapped.end());
}

void HybridLogEncryptor::encryptMessage(spdlog::memory_buf_t& buffer) const {
  try {
    encryptInto(buffer);
  } catch (const std::exception& error) {
    // encryptInto may throw after it has overwritten part of the buffer, so whatever is there is
    // discarded.
    buffer.clear();
    // test_and_set returns false just the first time, which limits the message to one per
    // encryptor.
    if (!failureReported.test_and_set()) {
      std::cerr << "A log line could not be encrypted and was left out of the log file: " << error.what()
                << std::endl;
    }
  }
}

void HybridLogEncryptor::encryptInto(spdlog::memory_buf_t& buffer) const {
  // The record length must fit its 4-byte field as well.
  const std::size_t recordLength = keyHeader.size() + kGcmIvLength + kGcmTagLength + buffer.size();
  // OpenSSL takes the plaintext length as an int, and the check comes before the buffer is
  // touched.
  if (buffer.size() > INT_MAX || recordLength > UINT32_MAX) {
    throw std::runtime_error("Plaintext too large for EVP_EncryptUpdate (exceeds INT_MAX).");
  }
  const std::lock_guard lock(mutex);
  // GCM must not see the same IV twice under one key, and the key stays the same for the
  // encryptor's lifetime, so each line takes its own 12 bytes.
  std::array<unsigned char, kGcmIvLength> iv{};
  random.take(iv.data(), iv.size());
  EVP_CIPHER_CTX* const context = cipherContext.get();
  // Null for cipher and key keeps those set in the constructor.
  if (EVP_EncryptInit_ex2(context, nullptr, nullptr, iv.data(), nullptr) != 1) {
    throw std::runtime_error("EVP_EncryptInit_ex (key/iv) failed.");
  }
  // The record is built over the caller's buffer and its header would overwrite the line, so the
  // line is copied out first.
  plaintext.resize(buffer.size());
  std::memcpy(plaintext.data(), buffer.data(), buffer.size());

  // The record: its length, the key header, the IV, the tag (written last) and the ciphertext, which GCM makes
  // as long as the line.
  const std::size_t ivAt = 4 + keyHeader.size();
  const std::size_t tagAt = ivAt + kGcmIvLength;
  const std::size_t ciphertextAt = tagAt + kGcmTagLength;
  // With a 260-byte header and a 100-byte line, the IV is at 264, the tag at 276, the ciphertext
  // at 292, and the buffer holds 392 bytes.
  buffer.resize(ciphertextAt + plaintext.size());
  auto* const record = reinterpret_cast<unsigned char*>(buffer.data());
  // The stored length leaves out its own four bytes: 388 for a buffer of 392.
  storeBigEndian32(record, static_cast<std::uint32_t>(recordLength));
  std::memcpy(record + 4, keyHeader.data(), keyHeader.size());
  std::memcpy(record + ivAt, iv.data(), iv.size());
  int written = 0;
  if (EVP_EncryptUpdate(context, record + ciphertextAt, &written, plaintext.data(),
                        static_cast<int>(plaintext.size())) != 1) {
    throw std::runtime_error("EVP_EncryptUpdate failed.");
  }
  int finalWritten = 0;
  if (EVP_EncryptFinal_ex(context, record + ciphertextAt + written, &finalWritten) != 1 ||
      static_cast<std::size_t>(written + finalWritten) != plaintext.size()) {
    throw std::runtime_error("EVP_EncryptFinal_ex failed.");
  }
  // Asked as a parameter: the control call would translate itself into this one.
  OSSL_PARAM tag[] = {OSSL_PARAM_construct_octet_string(OSSL_CIPHER_PARAM_AEAD_TAG, record + tagAt, kGcmTagLength),
                      OSSL_PARAM_construct_end()};
  // The tag exists only after EVP_EncryptFinal_ex, so its place in front of the ciphertext is
  // filled last.
  if (EVP_CIPHER_CTX_get_params(context, tag) != 1) {
    throw std::runtime_error("Failed to get GCM tag.");
  }
}

std::unique_ptr<LogEncryptor> HybridLogEncryptor::clone() const {
  // Built from the PEM text again, the copy draws its own AES key and shares no key, context or
  // lock with this encryptor.
  return std::make_unique<HybridLogEncryptor>(publicKeyPem);
}

}  // namespace desktop::logger
