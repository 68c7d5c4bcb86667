#include "urlsafe_b64decode.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/evp.h>

namespace desktop::logger {

std::vector<unsigned char> urlsafeB64decode(std::string text) {
  std::ranges::replace(text, '-', '+');
  std::ranges::replace(text, '_', '/');
  text.append((4 - text.size() % 4) % 4, '=');
  if (text.size() > INT_MAX) {
    throw std::runtime_error("Failed to decode base64 data");
  }

  std::unique_ptr<BIO, decltype(&BIO_free_all)> memory(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())),
                                                       &BIO_free_all);
  if (!memory) {
    throw std::runtime_error("Failed to create memory BIO");
  }
  BIO* base64 = BIO_new(BIO_f_base64());
  if (base64 == nullptr) {
    throw std::runtime_error("Failed to create base64 BIO");
  }
  BIO_set_flags(base64, BIO_FLAGS_BASE64_NO_NL);
  // The chain owns the memory BIO from here on.
  std::unique_ptr<BIO, decltype(&BIO_free_all)> chain(BIO_push(base64, memory.release()), &BIO_free_all);

  std::vector<unsigned char> decoded(text.size() / 4 * 3);
  const int length = BIO_read(chain.get(), decoded.data(), static_cast<int>(decoded.size()));
  // Four characters that are not all padding decode to at least one byte; anything less is malformed input.
  const auto padding = static_cast<std::size_t>(std::ranges::count(text, '='));
  if (length < 0 || static_cast<std::size_t>(length) != decoded.size() - std::min(padding, std::size_t{2})) {
    throw std::runtime_error("Failed to decode base64 data");
  }
  decoded.resize(static_cast<std::size_t>(length));
  return decoded;
}

}  // namespace desktop::logger
