/* A pseudo-random source: rand() words mixed through the SHA-256 compression. Process-wide state
 * without a lock: one thread at a time. */
#include "litehash/litehash.h"

#include <stdlib.h>
#include <string.h>

uint32_t SHA256Random(void)
{
  static SHA256_CTX context;
  static int started = 0;
  static uint64_t counter = 0;
  if (!started) {
    SHA256_Init(&context);
    started = 1;
  }
  uint32_t result;
  if (counter % 8 == 0) {
    uint32_t words[16];
    for (int k = 0; k < 16; ++k)
      words[k] = (uint32_t)rand();
    words[0] ^= (uint32_t)counter;
    words[1] ^= (uint32_t)(counter >> 32);
    uint8_t block[SHA256_BLOCK_LENGTH];
    memcpy(block, words, sizeof block);
    SHA256_Transform(&context, block);
    result = context.state[0];
  } else {
    result = context.state[counter % 8];
  }
  ++counter;
  return result;
}

uint8_t SHA256RandomByte(void)
{
  static uint64_t counter = 0;
  static uint32_t word = 0;
  if (counter % 4 == 0)
    word = SHA256Random();
  uint8_t byte = (uint8_t)(word >> (8 * (counter % 4)));
  ++counter;
  return byte;
}
