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

#include "random_bytes_pool.h"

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

// The first half reversed and the second half reversed, character by character in turn, into `line`.
void interleaveReversedHalves(const std::string& text, spdlog::memory_buf_t& line) {
  const std::size_t half = text.size() / 2;
  line.resize(2 * half);
  char* out = line.data();
  for (std::size_t index = 0; index < half; ++index) {
    *out++ = text[half - 1 - index];
    *out++ = text[text.size() - 1 - index];
  }
}

}  // namespace

// The algorithms are fetched, the contexts made and both keys set once; each line only gives the cipher its
// IV and restarts the MAC, and reuses the session's buffers. Where a line's time went before: fetching,
// setting the keys and drawing random bytes every line.
struct FernetLogEncryptor::Session {
  Session(const std::array<unsigned char, 16>& signingKey, const std::array<unsigned char, 16>& encryptionKey)
      : cipher(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr), &EVP_CIPHER_free),
        cipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free),
        mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr), &EVP_MAC_free),
        macContext(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr, &EVP_MAC_CTX_free),
        generator(std::random_device("/dev/urandom")()) {
    if (!cipher || !cipherContext) {
      throw std::runtime_error("Failed to create EVP_CIPHER_CTX.");
    }
    if (EVP_EncryptInit_ex2(cipherContext.get(), cipher.get(), encryptionKey.data(), nullptr, nullptr) != 1) {
      throw std::runtime_error("EVP_EncryptInit_ex failed.");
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

  std::array<char, kEnclosingLength> enclosingCharacters() {
    std::uniform_int_distribution<std::size_t> pick(0, kLineAlphabet.size() - 1);
    std::array<char, kEnclosingLength> characters{};
    for (char& character : characters) {
      character = kLineAlphabet[pick(generator)];
    }
    return characters;
  }

  // Appends `plaintext` under AES-128-CBC with `iv` (the key was set once) to the token.
  void appendAes128Cbc(const unsigned char* iv, std::string_view plaintext) {
    if (plaintext.size() > INT_MAX - kBlockLength) {
      throw std::runtime_error("EVP_EncryptUpdate failed.");
    }
    if (EVP_EncryptInit_ex2(cipherContext.get(), nullptr, nullptr, iv, nullptr) != 1) {
      throw std::runtime_error("EVP_EncryptInit_ex failed.");
    }
    const std::size_t start = token.size();
    token.resize(start + plaintext.size() + kBlockLength);
    int written = 0;
    if (EVP_EncryptUpdate(cipherContext.get(), token.data() + start, &written,
                          reinterpret_cast<const unsigned char*>(plaintext.data()),
                          static_cast<int>(plaintext.size())) != 1) {
      throw std::runtime_error("EVP_EncryptUpdate failed.");
    }
    int finalWritten = 0;
    if (EVP_EncryptFinal_ex(cipherContext.get(), token.data() + start + written, &finalWritten) != 1) {
      throw std::runtime_error("EVP_EncryptFinal_ex failed.");
    }
    token.resize(start + static_cast<std::size_t>(written + finalWritten));
  }

  // Appends the HMAC-SHA256 of the token so far to it.
  void appendHmacSha256() {
    if (EVP_MAC_init(macContext.get(), nullptr, 0, nullptr) != 1) {
      throw std::runtime_error("HMAC_Init_ex failed.");
    }
    if (EVP_MAC_update(macContext.get(), token.data(), token.size()) != 1) {
      throw std::runtime_error("HMAC_Update failed.");
    }
    const std::size_t start = token.size();
    token.resize(start + kMacLength);
    std::size_t length = 0;
    if (EVP_MAC_final(macContext.get(), token.data() + start, &length, kMacLength) != 1 || length != kMacLength) {
      throw std::runtime_error("HMAC_Final failed.");
    }
  }

  // The token in standard Base64 with padding and no line breaks.
  const std::string& tokenInBase64() {
    base64.resize(4 * ((token.size() + 2) / 3));
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), token.data(),
                                       static_cast<int>(token.size()));
    base64.resize(static_cast<std::size_t>(length));
    return base64;
  }

  Cipher cipher;
  CipherContext cipherContext;
  Mac mac;
  MacContext macContext;
  std::mt19937 generator;
  RandomBytesPool random;
  // Buffers of the line being encrypted, kept for the next line.
  std::string plaintext;
  std::vector<unsigned char> token;
  std::string base64;
};

FernetLogEncryptor::FernetLogEncryptor(const std::vector<unsigned char>& key) {
  if (key.size() != signingKey.size() + encryptionKey.size()) {
    throw std::runtime_error("Key size must be 32 bytes for AES-128 + HMAC.");
  }
  std::copy(key.begin(), key.begin() + 16, signingKey.begin());
  std::copy(key.begin() + 16, key.end(), encryptionKey.begin());
  session = std::make_unique<Session>(signingKey, encryptionKey);
}

FernetLogEncryptor::~FernetLogEncryptor() = default;

void FernetLogEncryptor::encryptMessage(spdlog::memory_buf_t& buffer) const {
  const std::lock_guard lock(mutex);
  Session& line = *session;
  const auto enclosing = line.enclosingCharacters();
  line.plaintext.assign(enclosing.data(), enclosing.size())
      .append(buffer.data(), buffer.size())
      .append(enclosing.data(), enclosing.size());

  const auto seconds = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
  std::array<unsigned char, kIvLength> iv{};
  line.random.take(iv.data(), iv.size());

  line.token.clear();
  line.token.push_back(kTokenVersion);
  for (int shift = 56; shift >= 0; shift -= 8) {
    line.token.push_back(static_cast<unsigned char>(seconds >> shift));
  }
  line.token.insert(line.token.end(), iv.begin(), iv.end());
  line.appendAes128Cbc(iv.data(), line.plaintext);
  line.appendHmacSha256();

  interleaveReversedHalves(line.tokenInBase64(), buffer);
  buffer.push_back('\n');
}

std::unique_ptr<LogEncryptor> FernetLogEncryptor::clone() const {
  std::vector<unsigned char> key(signingKey.begin(), signingKey.end());
  key.insert(key.end(), encryptionKey.begin(), encryptionKey.end());
  return std::make_unique<FernetLogEncryptor>(key);
}

}  // namespace desktop::logger
