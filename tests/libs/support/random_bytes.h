#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// `size` bytes of a generator seeded with `seed`: the same bytes on every run.
inline std::vector<uint8_t> randomBytes(std::size_t size, unsigned seed)
{
  std::mt19937 engine(seed);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes)
    byte = static_cast<uint8_t>(engine());
  return bytes;
}
