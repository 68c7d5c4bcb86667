#pragma once

// Splits a fuzz input into the messages or datagrams it stands for, in the form that
// tests/driftwing/source/hostile_inputs.py writes: each a 4-byte little-endian length and its bytes.
// A length past the end takes what is left, so that every input means something.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace mosaiq::fuzz {

inline std::vector<std::span<const std::uint8_t>> lengthPrefixedInputs(std::span<const std::uint8_t> data) {
  std::vector<std::span<const std::uint8_t>> pieces;
  while (data.size() >= 4) {
    const std::size_t length = static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8 |
                               static_cast<std::size_t>(data[2]) << 16 | static_cast<std::size_t>(data[3]) << 24;
    const std::size_t taken = std::min(length, data.size() - 4);
    pieces.push_back(data.subspan(4, taken));
    data = data.subspan(4 + taken);
  }
  return pieces;
}

}  // namespace mosaiq::fuzz
