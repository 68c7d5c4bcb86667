#include "litehash/litehash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The generator's process-wide counters start at zero in this executable, which holds no other test.
TEST(Sha256Random, WordsAndBytesComeFromTheCompressionOfRandWords)
{
  // Expected words: the SHA-256 compression of sixteen rand() words, the first two mixed with the call
  // counter, every eighth call; the calls between return the other state words.
  auto expectedWords = [](unsigned seed, int blocks) {
    std::srand(seed);
    SHA256_CTX context;
    SHA256_Init(&context);
    std::vector<uint32_t> words;
    for (int b = 0; b < blocks; ++b) {
      const uint64_t counter = 8u * static_cast<uint64_t>(b);
      uint32_t block[16];
      for (uint32_t& word : block)
        word = static_cast<uint32_t>(std::rand());
      block[0] ^= static_cast<uint32_t>(counter);
      block[1] ^= static_cast<uint32_t>(counter >> 32);
      uint8_t bytes[SHA256_BLOCK_LENGTH];
      std::memcpy(bytes, block, sizeof bytes);
      SHA256_Transform(&context, bytes);
      words.insert(words.end(), context.state, context.state + 8);
    }
    return words;
  };

  // 32 bytes take the first eight words (four bytes each, least significant first); the next eight
  // calls of the word generator go on with the second block, which draws the next sixteen rand() words.
  const std::vector<uint32_t> expected = expectedWords(5, 2);
  std::srand(5);
  for (int k = 0; k < 32; ++k)
    EXPECT_EQ(SHA256RandomByte(), static_cast<uint8_t>(expected[k / 4] >> (8 * (k % 4)))) << k;
  for (int k = 8; k < 16; ++k)
    EXPECT_EQ(SHA256Random(), expected[k]) << k;
}

} // namespace
