/*
 * Converts bytes to and from Base64 text and computes a file's SHA-256 as lower-case hex text,
 * using OpenSSL's EVP functions. Decoding is strict: the text is checked and its exact decoded
 * length worked out before OpenSSL sees it, and that length must equal the size of the caller's
 * buffer. Unusable text raises std::invalid_argument, file and digest failures raise
 * std::runtime_error.
 */
#include "logger/crypto_wrapper.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

bool isBase64Character(char c)
{
  // "=" is deliberately absent, so padding anywhere but at the end is rejected.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// EVP_DecodeBlock tolerates white space and does not report the padding, so the text is checked here.
std::size_t checkedDecodedLength(const std::string& text)
{
  if (text.size() % 4 != 0)
    throw std::invalid_argument("Base64 text length is not a multiple of 4");
  std::size_t padding = 0;
  // At most two "=" count as padding; a third stays in the checked range and is rejected. "QQ=="
  // has padding 2 and decodes to 4 / 4 * 3 - 2 = 1 byte.
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
    ++padding;
  if (!std::all_of(text.begin(), text.end() - static_cast<std::ptrdiff_t>(padding), isBase64Character))
    throw std::invalid_argument("Base64 text holds a character outside the alphabet");
  return text.size() / 4 * 3 - padding;
}

} // namespace

std::string CryptoWrapper::base64Encode(boost::span<const unsigned char> bytes)
{
  // Four characters per started group of three bytes: 4 bytes need 4 * ((4 + 2) / 3) = 8. The NUL
  // that EVP_EncodeBlock appends falls on the string's own terminator.
  std::string text(4 * ((bytes.size() + 2) / 3), '\0');
  if (bytes.empty())
    return text;
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

void CryptoWrapper::base64DecodeFixedLength(const std::string& text, boost::span<unsigned char> output)
{
  const std::size_t length = checkedDecodedLength(text);
  if (length != output.size())
    throw std::invalid_argument("Base64 text decodes to " + std::to_string(length) + " bytes, expected " +
                                std::to_string(output.size()));
  // EVP_DecodeBlock writes whole groups of three and turns padding into zero bytes, so it could
  // overrun `output`; only the first `length` bytes are copied there.
  std::string decoded(text.size() / 4 * 3, '\0');
  if (!text.empty() &&
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                      reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size())) < 0)
    throw std::invalid_argument("Base64 text does not decode");
  std::copy_n(decoded.begin(), length, output.begin());
}

std::string CryptoWrapper::calculateFileSha256(const std::filesystem::path& file)
{
  std::ifstream in(file, std::ios::binary);
  if (!in)
    throw std::runtime_error("Cannot open file for hashing: " + file.string());
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("Cannot start SHA-256");
  std::array<char, 65536> chunk;
  while (in) {
    in.read(chunk.data(), chunk.size());
    if (in.gcount() > 0 && EVP_DigestUpdate(context.get(), chunk.data(), static_cast<std::size_t>(in.gcount())) != 1)
      throw std::runtime_error("SHA-256 update failed");
  }
  // The short last read sets eofbit and failbit, which is the normal end; only badbit marks a read
  // error.
  if (in.bad())
    throw std::runtime_error("Cannot read file for hashing: " + file.string());
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest;
  unsigned int digestLength = 0;
  if (EVP_DigestFinal_ex(context.get(), digest.data(), &digestLength) != 1)
    throw std::runtime_error("SHA-256 final failed");
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  for (unsigned int k = 0; k < digestLength; ++k) {
    text += digits[digest[k] >> 4];
    text += digits[digest[k] & 0xF];
  }
  return text;
}
