#include "fernet_log_encryptor.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include <openssl/bio.h>
#include <openssl/buffer.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace desktop::logger {

namespace {

constexpr unsigned char kTokenVersion = 0x80;
constexpr std::size_t kEnclosingLength = 5;
constexpr std::size_t kIvLength = 16;
constexpr std::size_t kBlockLength = 16;
constexpr std::size_t kMacLength = 32;
// Any fixed printable table does: a reader only strips the five characters at each end.
constexpr std::string_view kLineAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ#@%";
static_assert(kLineAlphabet.size() == 27);

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
using Mac = std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)>;
using MacContext = std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free_all)>;

std::string enclosingCharacters() {
  std::random_device device("/dev/urandom");
  std::mt19937 generator(device());
  std::uniform_int_distribution<std::size_t> pick(0, kLineAlphabet.size() - 1);
  std::string characters(kEnclosingLength, ' ');
  for (char& character : characters) {
    character = kLineAlphabet[pick(generator)];
  }
  return characters;
}

std::vector<unsigned char> aes128Cbc(const std::array<unsigned char, 16>& key, const unsigned char* iv,
                                     std::string_view plaintext) {
  if (plaintext.size() > INT_MAX - kBlockLength) {
    throw std::runtime_error("EVP_EncryptUpdate failed.");
  }
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context) {
    throw std::runtime_error("Failed to create EVP_CIPHER_CTX.");
  }
  if (EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv) != 1) {
    throw std::runtime_error("EVP_EncryptInit_ex failed.");
  }
  std::vector<unsigned char> ciphertext(plaintext.size() + kBlockLength);
  int written = 0;
  if (EVP_EncryptUpdate(context.get(), ciphertext.data(), &written,
                        reinterpret_cast<const unsigned char*>(plaintext.data()),
                        static_cast<int>(plaintext.size())) != 1) {
    throw std::runtime_error("EVP_EncryptUpdate failed.");
  }
  int finalWritten = 0;
  if (EVP_EncryptFinal_ex(context.get(), ciphertext.data() + written, &finalWritten) != 1) {
    throw std::runtime_error("EVP_EncryptFinal_ex failed.");
  }
  ciphertext.resize(static_cast<std::size_t>(written + finalWritten));
  return ciphertext;
}

std::array<unsigned char, kMacLength> hmacSha256(const std::array<unsigned char, 16>& key,
                                                 const std::vector<unsigned char>& data) {
  Mac mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr), &EVP_MAC_free);
  MacContext context(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr, &EVP_MAC_CTX_free);
  if (!context) {
    throw std::runtime_error("Failed to create hmacCtx.");
  }
  char digest[] = "SHA256";
  const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                   OSSL_PARAM_construct_end()};
  if (EVP_MAC_init(context.get(), key.data(), key.size(), parameters) != 1) {
    throw std::runtime_error("HMAC_Init_ex failed.");
  }
  if (EVP_MAC_update(context.get(), data.data(), data.size()) != 1) {
    throw std::runtime_error("HMAC_Update failed.");
  }
  std::array<unsigned char, kMacLength> result{};
  std::size_t length = 0;
  if (EVP_MAC_final(context.get(), result.data(), &length, result.size()) != 1 || length != result.size()) {
    throw std::runtime_error("HMAC_Final failed.");
  }
  return result;
}

std::string base64(const std::vector<unsigned char>& data) {
  BIO* encoder = BIO_new(BIO_f_base64());
  if (encoder == nullptr) {
    throw std::runtime_error("Failed to create BIO for base64 encoding");
  }
  Bio chain(encoder, &BIO_free_all);
  BIO* output = BIO_new(BIO_s_mem());
  if (output == nullptr) {
    throw std::runtime_error("Failed to create BIO for base64 output");
  }
  BIO_push(encoder, output);
  BIO_set_flags(encoder, BIO_FLAGS_BASE64_NO_NL);
  if (BIO_write(encoder, data.data(), static_cast<int>(data.size())) != static_cast<int>(data.size()) ||
      BIO_flush(encoder) != 1) {
    throw std::runtime_error("Failed to create BIO for base64 output");
  }
  BUF_MEM* memory = nullptr;
  BIO_get_mem_ptr(output, &memory);
  return {memory->data, memory->length};
}

// The first half reversed and the second half reversed, character by character in turn.
std::string interleaveReversedHalves(const std::string& text) {
  const std::size_t half = text.size() / 2;
  std::string result;
  result.reserve(text.size() + 1);
  for (std::size_t index = 0; index < half; ++index) {
    result.push_back(text[half - 1 - index]);
    result.push_back(text[text.size() - 1 - index]);
  }
  return result;
}

}  // namespace

FernetLogEncryptor::FernetLogEncryptor(const std::vector<unsigned char>& key) {
  if (key.size() != signingKey.size() + encryptionKey.size()) {
    throw std::runtime_error("Key size must be 32 bytes for AES-128 + HMAC.");
  }
  std::copy(key.begin(), key.begin() + 16, signingKey.begin());
  std::copy(key.begin() + 16, key.end(), encryptionKey.begin());
}

void FernetLogEncryptor::encryptMessage(spdlog::memory_buf_t& buffer) const {
  const std::string enclosing = enclosingCharacters();
  std::string plaintext;
  plaintext.reserve(buffer.size() + 2 * kEnclosingLength);
  plaintext.append(enclosing).append(buffer.data(), buffer.size()).append(enclosing);

  const auto seconds = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  std::array<unsigned char, kIvLength> iv{};
  if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) {
    throw std::runtime_error("Failed to generate IV.");
  }
  const std::vector<unsigned char> ciphertext = aes128Cbc(encryptionKey, iv.data(), plaintext);

  std::vector<unsigned char> token;
  token.reserve(1 + 8 + kIvLength + ciphertext.size() + kMacLength);
  token.push_back(kTokenVersion);
  for (int shift = 56; shift >= 0; shift -= 8) {
    token.push_back(static_cast<unsigned char>(seconds >> shift));
  }
  token.insert(token.end(), iv.begin(), iv.end());
  token.insert(token.end(), ciphertext.begin(), ciphertext.end());
  const auto mac = hmacSha256(signingKey, token);
  token.insert(token.end(), mac.begin(), mac.end());

  std::string line = interleaveReversedHalves(base64(token));
  line.push_back('\n');
  buffer.clear();
  buffer.append(line.data(), line.data() + line.size());
}

std::unique_ptr<LogEncryptor> FernetLogEncryptor::clone() const {
  std::vector<unsigned char> key(signingKey.begin(), signingKey.end());
  key.insert(key.end(), encryptionKey.begin(), encryptionKey.end());
  return std::make_unique<FernetLogEncryptor>(key);
}

}  // namespace desktop::logger
