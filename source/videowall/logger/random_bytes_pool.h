#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace desktop::logger {

// Random bytes from OpenSSL's generator, drawn a few kilobytes at a time: drawing 16 bytes costs more than
// encrypting a whole log line. Bytes are handed out once each; a forked child throws away what its parent drew,
// so that the two never hand out the same bytes. Not thread-safe: its owner serialises the calls.
class RandomBytesPool {
 public:
  // Throws std::runtime_error when the generator fails.
  void take(unsigned char* bytes, std::size_t length);

 private:
  std::array<unsigned char, 4096> pool{};
  std::size_t used = pool.size();
  std::uint64_t forkGeneration = 0;
};

}  // namespace desktop::logger
