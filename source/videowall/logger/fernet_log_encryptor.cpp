#include "fernet_log_encryptor.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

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

using Cipher = std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;
using Mac = std::unique_ptr<EVP_MAC, decltype(&EVP_MAC_free)>;
using MacContext = std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)>;

std::string base64(const std::vector<unsigned char>& data) {
  // Standard alphabet with padding and no line breaks.
  std::string text(4 * ((data.size() + 2) / 3), '\0');
  const int length =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(), static_cast<int>(data.size()));
  text.resize(static_cast<std::size_t>(length));
  return text;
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

// The algorithms are fetched and the contexts made once; each line only re-initialises them, which is
// where a line's time went before.
struct FernetLogEncryptor::Session {
  explicit Session(const std::array<unsigned char, 16>& signingKey)
      : cipher(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr), &EVP_CIPHER_free),
        cipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free),
        mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr), &EVP_MAC_free),
        macContext(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr, &EVP_MAC_CTX_free),
        generator(std::random_device("/dev/urandom")()) {
    if (!cipher || !cipherContext) {
      throw std::runtime_error("Failed to create EVP_CIPHER_CTX.");
    }
    // Naming the digest fetches it: done once here, not for every line.
    char digest[] = "SHA256";
    const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
    if (!macContext) {
      throw std::runtime_error("Failed to create hmacCtx.");
    }
    // The key is set once too; a later init without a key restarts from it.
    if (EVP_MAC_init(macContext.get(), signingKey.data(), signingKey.size(), parameters) != 1) {
      throw std::runtime_error("HMAC_Init_ex failed.");
    }
  }

  std::string enclosingCharacters() {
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
    if (EVP_EncryptInit_ex2(cipherContext.get(), cipher.get(), key.data(), iv, nullptr) != 1) {
      throw std::runtime_error("EVP_EncryptInit_ex failed.");
    }
    std::vector<unsigned char> ciphertext(plaintext.size() + kBlockLength);
    int written = 0;
    if (EVP_EncryptUpdate(cipherContext.get(), ciphertext.data(), &written,
                          reinterpret_cast<const unsigned char*>(plaintext.data()),
                          static_cast<int>(plaintext.size())) != 1) {
      throw std::runtime_error("EVP_EncryptUpdate failed.");
    }
    int finalWritten = 0;
    if (EVP_EncryptFinal_ex(cipherContext.get(), ciphertext.data() + written, &finalWritten) != 1) {
      throw std::runtime_error("EVP_EncryptFinal_ex failed.");
    }
    ciphertext.resize(static_cast<std::size_t>(written + finalWritten));
    return ciphertext;
  }

  std::array<unsigned char, kMacLength> hmacSha256(const std::vector<unsigned char>& data) {
    if (EVP_MAC_init(macContext.get(), nullptr, 0, nullptr) != 1) {
      throw std::runtime_error("HMAC_Init_ex failed.");
    }
    if (EVP_MAC_update(macContext.get(), data.data(), data.size()) != 1) {
      throw std::runtime_error("HMAC_Update failed.");
    }
    std::array<unsigned char, kMacLength> result{};
    std::size_t length = 0;
    if (EVP_MAC_final(macContext.get(), result.data(), &length, result.size()) != 1 || length != result.size()) {
      throw std::runtime_error("HMAC_Final failed.");
    }
    return result;
  }

  Cipher cipher;
  CipherContext cipherContext;
  Mac mac;
  MacContext macContext;
  std::mt19937 generator;
};

FernetLogEncryptor::FernetLogEncryptor(const std::vector<unsigned char>& key) {
  if (key.size() != signingKey.size() + encryptionKey.size()) {
    throw std::runtime_error("Key size must be 32 bytes for AES-128 + HMAC.");
  }
  std::copy(key.begin(), key.begin() + 16, signingKey.begin());
  std::copy(key.begin() + 16, key.end(), encryptionKey.begin());
  session = std::make_unique<Session>(signingKey);
}

FernetLogEncryptor::~FernetLogEncryptor() = default;

void FernetLogEncryptor::encryptMessage(spdlog::memory_buf_t& buffer) const {
  const std::lock_guard lock(mutex);
  const std::string enclosing = session->enclosingCharacters();
  std::string plaintext;
  plaintext.reserve(buffer.size() + 2 * kEnclosingLength);
  plaintext.append(enclosing).append(buffer.data(), buffer.size()).append(enclosing);

  const auto seconds = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  std::array<unsigned char, kIvLength> iv{};
  if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) {
    throw std::runtime_error("Failed to generate IV.");
  }
  const std::vector<unsigned char> ciphertext = session->aes128Cbc(encryptionKey, iv.data(), plaintext);

  std::vector<unsigned char> token;
  token.reserve(1 + 8 + kIvLength + ciphertext.size() + kMacLength);
  token.push_back(kTokenVersion);
  for (int shift = 56; shift >= 0; shift -= 8) {
    token.push_back(static_cast<unsigned char>(seconds >> shift));
  }
  token.insert(token.end(), iv.begin(), iv.end());
  token.insert(token.end(), ciphertext.begin(), ciphertext.end());
  const auto mac = session->hmacSha256(token);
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
