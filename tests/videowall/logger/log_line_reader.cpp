/*
 * Reads back what the two log encryptors write, using OpenSSL directly so that the tests don't
 * depend on the encryptors' own code. readFernetLine undoes the interleaved Base64, checks the MAC
 * and then decrypts; readHybridRecord unwraps the AES key with the RSA private key and then
 * decrypts. Both end in the shared decrypt(), and malformed input or a failed check throws
 * std::runtime_error. The last two functions make the RSA keys and PEM text that the hybrid
 * encryptor's users need.
 */
#include "log_line_reader.h"

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/buffer.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace desktop::logger::test_reader {

namespace {

const unsigned char* bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

std::uint32_t bigEndian32(std::string_view text) {
  if (text.size() < 4) {
    throw std::runtime_error("truncated length");
  }
  const unsigned char* data = bytes(text);
  return std::uint32_t{data[0]} << 24 | std::uint32_t{data[1]} << 16 | std::uint32_t{data[2]} << 8 | data[3];
}

// Serves both formats: an empty tag means CBC, and a tag means GCM with an IV length taken from
// the view.
std::string decrypt(const EVP_CIPHER* cipher, const unsigned char* key, std::string_view iv,
                    std::string_view ciphertext, std::string_view tag = {}) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  // The cipher is set first and the key and IV last, because the GCM IV length can be set only
  // once the cipher is known and must be in place before the IV is read.
  if (EVP_DecryptInit_ex(context.get(), cipher, nullptr, nullptr, nullptr) != 1 ||
      (!tag.empty() && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv.size()),
                                           nullptr) != 1) ||
      EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key, bytes(iv)) != 1) {
    throw std::runtime_error("cipher set-up failed");
  }
  // Decryption may need up to one block more room than the ciphertext, so 16 bytes are added and
  // the string is cut to the real length at the end.
  std::string plaintext(ciphertext.size() + 16, '\0');
  int written = 0;
  int finalWritten = 0;
  // The GCM tag has to be set before the final call, which is where it is compared. For CBC the
  // final call checks and removes the padding, so a wrong key usually fails there.
  if (EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plaintext.data()), &written,
                        bytes(ciphertext), static_cast<int>(ciphertext.size())) != 1 ||
      (!tag.empty() && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()),
                                           const_cast<char*>(tag.data())) != 1) ||
      EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plaintext.data()) + written,
                          &finalWritten) != 1) {
    throw std::runtime_error("decryption failed");
  }
  plaintext.resize(static_cast<std::size_t>(written + finalWritten));
  return plaintext;
}

}  // namespace

std::string readFernetLine(const std::vector<unsigned char>& key, std::string_view line) {
  std::string evenCharacters;
  std::string oddCharacters;
  for (std::size_t index = 0; index < line.size(); ++index) {
    (index % 2 == 0 ? evenCharacters : oddCharacters).push_back(line[index]);
  }
  // The writer put the first half of the Base64 backwards on the even positions and the second
  // half backwards on the odd ones.
  std::ranges::reverse(evenCharacters);
  std::ranges::reverse(oddCharacters);
  const std::string base64 = evenCharacters + oddCharacters;
  if (base64.size() % 4 != 0) {
    throw std::runtime_error("not Base64");
  }
  std::string token(base64.size() / 4 * 3, '\0');
  if (EVP_DecodeBlock(reinterpret_cast<unsigned char*>(token.data()), bytes(base64), static_cast<int>(base64.size())) <
      0) {
    throw std::runtime_error("not Base64");
  }
  // The decoder turns each '=' into a zero byte and counts it, so those are cut off: 184
  // characters with one '=' decode to 138 bytes, of which 137 are the token.
  token.resize(token.size() - static_cast<std::size_t>(std::ranges::count(base64, '=')));
  // A token has a version byte, 8 bytes of time, a 16-byte IV and a 32-byte MAC, 57 in all, and at
  // least one 16-byte cipher block.
  if (token.size() < 57 + 16 || static_cast<unsigned char>(token[0]) != 0x80) {
    throw std::runtime_error("not a token");
  }
  // The MAC covers everything before its own 32 bytes. It is checked before decryption, so a wrong
  // signing key or a changed byte is reported as such and not as a padding error.
  const std::string_view signedPart = std::string_view(token).substr(0, token.size() - 32);
  std::array<unsigned char, 32> mac{};
  std::size_t macLength = 0;
  if (EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA256", nullptr, key.data(), 16, bytes(signedPart), signedPart.size(),
                mac.data(), mac.size(), &macLength) == nullptr ||
      !std::ranges::equal(mac, std::string_view(token).substr(signedPart.size()),
                          [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); })) {
    throw std::runtime_error("wrong MAC");
  }
  // The first half of the key signed the token and the second half decrypts it. The IV follows the
  // version and time at byte 9, and the ciphertext starts at 25.
  const std::string plaintext =
      decrypt(EVP_aes_128_cbc(), key.data() + 16, signedPart.substr(9, 16), signedPart.substr(25));
  // The line sits between two equal runs of 5 characters. An empty line still leaves 10 bytes, and
  // 74 bytes of plaintext give a line of 64.
  if (plaintext.size() < 10 || plaintext.substr(0, 5) != plaintext.substr(plaintext.size() - 5)) {
    throw std::runtime_error("enclosing characters differ");
  }
  return plaintext.substr(5, plaintext.size() - 10);
}

std::string hybridKeyHeader(std::string_view record) {
  // The header includes its own 4-byte length, so a 2048-bit key gives 4 + 256 = 260 bytes.
  return std::string(record.substr(0, 4 + bigEndian32(record)));
}

std::string readHybridRecord(EVP_PKEY* privateKey, std::string_view record) {
  const std::string header = hybridKeyHeader(record);
  const std::string_view wrapped = std::string_view(header).substr(4);
  std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new(privateKey, nullptr),
                                                                        &EVP_PKEY_CTX_free);
  // OpenSSL asks for room for a whole modulus and not just the 32 bytes of the AES key; 512 bytes
  // are enough for RSA keys of up to 4096 bits.
  std::array<unsigned char, 512> aesKey{};
  std::size_t aesKeyLength = aesKey.size();
  if (EVP_PKEY_decrypt_init(context.get()) != 1 ||
      EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_OAEP_PADDING) != 1 ||
      EVP_PKEY_decrypt(context.get(), aesKey.data(), &aesKeyLength, bytes(wrapped), wrapped.size()) != 1 ||
      aesKeyLength != 32) {
    throw std::runtime_error("key unwrap failed");
  }
  const std::string_view rest = record.substr(header.size());
  // The 12-byte IV and the 16-byte tag must be there, while the ciphertext after them may be
  // empty, as it is for an empty line.
  if (rest.size() < 28) {
    throw std::runtime_error("truncated record");
  }
  return decrypt(EVP_aes_256_gcm(), aesKey.data(), rest.substr(0, 12), rest.substr(28), rest.substr(12, 16));
}

// The caller owns the key and frees it with EVP_PKEY_free.
EVP_PKEY* generateRsaKey(unsigned bits) {
  return EVP_RSA_gen(bits);
}

std::string publicKeyPem(EVP_PKEY* key) {
  std::unique_ptr<BIO, decltype(&BIO_free_all)> bio(BIO_new(BIO_s_mem()), &BIO_free_all);
  PEM_write_bio_PUBKEY(bio.get(), key);
  BUF_MEM* memory = nullptr;
  BIO_get_mem_ptr(bio.get(), &memory);
  // The memory belongs to the BIO and has no closing zero, so the text is copied by length before
  // the BIO is freed on return.
  return {memory->data, memory->length};
}

}  // namespace desktop::logger::test_reader
