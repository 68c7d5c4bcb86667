/* SHA-256, SHA-384 and SHA-512 as FIPS 180-2 defines them, with the block buffer in the caller's
 * context. The block functions use that buffer as the workspace of the message schedule. */
#include "litehash/litehash.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* A broken caller contract stops the process whatever the build type. */
static void require(int condition, const char* function)
{
  if (!condition) {
    fprintf(stderr, "%s: invalid argument\n", function);
    abort();
  }
}

/* Wipes the whole context: it must be initialised again before use, and no digest state stays behind. */
static void invalidate(void* context, size_t size)
{
  /* Writes through a volatile pointer must be carried out, even when the memory is a local about
     to go out of scope. */
  volatile unsigned char* bytes = context;
  for (size_t k = 0; k < size; ++k)
    bytes[k] = 0;
}

/* Reads big-endian at any alignment. The casts come before the shifts because a byte of 0x80 or
   more shifted by 24 would overflow a signed int. */
static uint32_t load32(const uint8_t* p)
{
  return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | (uint32_t)p[3];
}

static uint64_t load64(const uint8_t* p)
{
  return ((uint64_t)load32(p) << 32) | load32(p + 4);
}

/* Big-endian whatever the host: 0x01020304 becomes the bytes 1, 2, 3, 4. */
static void store32(uint8_t* p, uint32_t v)
{
  for (int k = 0; k < 4; ++k)
    p[k] = (uint8_t)(v >> (24 - 8 * k));
}

static void store64(uint8_t* p, uint64_t v)
{
  store32(p, (uint32_t)(v >> 32));
  store32(p + 4, (uint32_t)v);
}

/* Schedule words live in the context's byte buffer; memcpy keeps those accesses well-defined. */
static uint32_t get32(const uint8_t* buffer, int index)
{
  uint32_t v;
  memcpy(&v, buffer + 4 * index, sizeof v);
  return v;
}

/* Words are kept in host byte order, so once a block function has run, the buffer no longer holds
   message bytes. */
static void put32(uint8_t* buffer, int index, uint32_t v)
{
  memcpy(buffer + 4 * index, &v, sizeof v);
}

/* The index counts 8-byte words; sixteen of them fill the 128-byte block buffer. */
static uint64_t get64(const uint8_t* buffer, int index)
{
  uint64_t v;
  memcpy(&v, buffer + 8 * index, sizeof v);
  return v;
}

static void put64(uint8_t* buffer, int index, uint64_t v)
{
  memcpy(buffer + 8 * index, &v, sizeof v);
}

/* Needs room for 2 * length + 1 characters. The result points at the terminating zero, not at the
   start of the text, so a caller can append there. */
static char* write_hex(const uint8_t* digest, size_t length, char* buffer)
{
  static const char digits[] = "0123456789abcdef";
  for (size_t k = 0; k < length; ++k) {
    *buffer++ = digits[digest[k] >> 4];
    *buffer++ = digits[digest[k] & 0xF];
  }
  *buffer = '\0';
  return buffer;
}

/* ---- SHA-256 ---- */

static const uint32_t K256[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u, 0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u,
};

static const uint32_t H256[8] = {
    0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au, 0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u,
};

/* n must be 1 to 31: with 0 the left shift would be by 32, which is undefined. */
static uint32_t rotr32(uint32_t x, int n)
{
  return (x >> n) | (x << (32 - n));
}

/* Does nothing for a null context. The zero bit count also marks the buffer as empty, since
   SHA256_Update derives the fill level from it. */
void SHA256_Init(SHA256_CTX* context)
{
  if (context == NULL)
    return;
  memcpy(context->state, H256, sizeof H256);
  context->bitcount = 0;
  memset(context->buffer, 0, sizeof context->buffer);
}

/* Mixes one block into the state and leaves the bit count to the caller. It overwrites the
   context's buffer, so unprocessed bytes there must be part of the block passed in. */
void SHA256_Transform(SHA256_CTX* context, const uint8_t block[SHA256_BLOCK_LENGTH])
{
  /* The schedule rolls through sixteen words in the context's buffer; the block may be that buffer,
   * as word j is read before it is overwritten. */
  uint8_t* w = context->buffer;
  uint32_t a = context->state[0], b = context->state[1], c = context->state[2], d = context->state[3];
  uint32_t e = context->state[4], f = context->state[5], g = context->state[6], h = context->state[7];
  for (int j = 0; j < 64; ++j) {
    uint32_t word;
    if (j < 16) {
      word = load32(block + 4 * j);
    } else {
      /* Modulo 16, j + 1 is word j - 15, j + 14 is j - 2, j + 9 is j - 7, and slot j still holds
         word j - 16. For j = 16 these are slots 1, 14, 9 and 0. */
      uint32_t w15 = get32(w, (j + 1) & 15), w2 = get32(w, (j + 14) & 15);
      uint32_t s0 = rotr32(w15, 7) ^ rotr32(w15, 18) ^ (w15 >> 3);
      uint32_t s1 = rotr32(w2, 17) ^ rotr32(w2, 19) ^ (w2 >> 10);
      word = get32(w, j & 15) + s0 + get32(w, (j + 9) & 15) + s1;
    }
    put32(w, j & 15, word);
    uint32_t t1 = h + (rotr32(e, 6) ^ rotr32(e, 11) ^ rotr32(e, 25)) + ((e & f) ^ (~e & g)) + K256[j] + word;
    uint32_t t2 = (rotr32(a, 2) ^ rotr32(a, 13) ^ rotr32(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    /* The order matters: each variable takes its neighbour's old value, and e must be formed from
       d before d is replaced. */
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  /* The working variables are added to the previous state, modulo 2^32, which chains this block to
     the ones before it. */
  context->state[0] += a;
  context->state[1] += b;
  context->state[2] += c;
  context->state[3] += d;
  context->state[4] += e;
  context->state[5] += f;
  context->state[6] += g;
  context->state[7] += h;
}

/* Tops up a partly filled buffer, processes whole blocks directly from the input, then stores the
   rest. A zero length returns before the pointer check, so null data is accepted with it. */
void SHA256_Update(SHA256_CTX* context, const uint8_t* data, size_t length)
{
  if (length == 0)
    return;
  require(context != NULL && data != NULL, "SHA256_Update");
  /* Bytes waiting in the buffer: after 70 bytes the count is 560 bits, which leaves 6. */
  size_t used = (size_t)((context->bitcount >> 3) % SHA256_BLOCK_LENGTH);
  if (used > 0) {
    size_t free_space = SHA256_BLOCK_LENGTH - used;
    /* Strictly less: input that exactly fills the buffer goes on to be processed, so a full buffer
       is never left waiting. With 60 bytes waiting, 4 more complete the block. */
    if (length < free_space) {
      memcpy(context->buffer + used, data, length);
      context->bitcount += (uint64_t)length << 3;
      return;
    }
    memcpy(context->buffer + used, data, free_space);
    context->bitcount += (uint64_t)free_space << 3;
    data += free_space;
    length -= free_space;
    SHA256_Transform(context, context->buffer);
  }
  while (length >= SHA256_BLOCK_LENGTH) {
    SHA256_Transform(context, data);
    context->bitcount += (uint64_t)SHA256_BLOCK_LENGTH << 3;
    data += SHA256_BLOCK_LENGTH;
    length -= SHA256_BLOCK_LENGTH;
  }
  /* Fewer than 64 bytes are left and the buffer has been used up, so they go to its start. */
  if (length > 0) {
    memcpy(context->buffer, data, length);
    context->bitcount += (uint64_t)length << 3;
  }
}

/* Appends the byte 0x80, zeros and the message length in bits. The padding is not added to
   bitcount, so the stored length covers the message alone. */
static void sha256_last(SHA256_CTX* context)
{
  size_t used = (size_t)((context->bitcount >> 3) % SHA256_BLOCK_LENGTH);
  context->buffer[used++] = 0x80;
  /* The length needs the last 8 bytes. With 55 bytes waiting, the marker brings used to 56 and one
     block is enough; with 56 it becomes 57 and a second block is needed. */
  if (used > SHA256_BLOCK_LENGTH - 8) {
    memset(context->buffer + used, 0, SHA256_BLOCK_LENGTH - used);
    SHA256_Transform(context, context->buffer);
    used = 0;
  }
  memset(context->buffer + used, 0, SHA256_BLOCK_LENGTH - 8 - used);
  store64(context->buffer + SHA256_BLOCK_LENGTH - 8, context->bitcount);
  SHA256_Transform(context, context->buffer);
}

/* A null digest skips the computation, but the context is wiped either way and needs SHA256_Init
   before it is used again. */
void SHA256_Final(uint8_t digest[SHA256_DIGEST_LENGTH], SHA256_CTX* context)
{
  require(context != NULL, "SHA256_Final");
  if (digest != NULL) {
    sha256_last(context);
    for (int k = 0; k < 8; ++k)
      store32(digest + 4 * k, context->state[k]);
  }
  invalidate(context, sizeof *context);
}

/* Writes 64 hexadecimal digits and a terminator, and returns the address of that terminator. A
   null buffer discards the hash and returns null. */
char* SHA256_End(SHA256_CTX* context, char buffer[SHA256_DIGEST_STRING_LENGTH])
{
  require(context != NULL, "SHA256_End");
  if (buffer == NULL) {
    invalidate(context, sizeof *context);
    return NULL;
  }
  uint8_t digest[SHA256_DIGEST_LENGTH];
  SHA256_Final(digest, context);
  char* end = write_hex(digest, sizeof digest, buffer);
  /* SHA256_Final has already wiped the context; this removes the binary copy on the stack. */
  invalidate(digest, sizeof digest);
  return end;
}

/* Hashes one piece of memory in a single call. As with SHA256_End, the result points at the end of
   the text, not at buffer. */
char* SHA256_Data(const uint8_t* data, size_t length, char buffer[SHA256_DIGEST_STRING_LENGTH])
{
  SHA256_CTX context;
  SHA256_Init(&context);
  SHA256_Update(&context, data, length);
  return SHA256_End(&context, buffer);
}

/* ---- SHA-512 and SHA-384 ---- */

static const uint64_t K512[80] = {
    0x428a2f98d728ae22ull, 0x7137449123ef65cdull, 0xb5c0fbcfec4d3b2full, 0xe9b5dba58189dbbcull,
    0x3956c25bf348b538ull, 0x59f111f1b605d019ull, 0x923f82a4af194f9bull, 0xab1c5ed5da6d8118ull,
    0xd807aa98a3030242ull, 0x12835b0145706fbeull, 0x243185be4ee4b28cull, 0x550c7dc3d5ffb4e2ull,
    0x72be5d74f27b896full, 0x80deb1fe3b1696b1ull, 0x9bdc06a725c71235ull, 0xc19bf174cf692694ull,
    0xe49b69c19ef14ad2ull, 0xefbe4786384f25e3ull, 0x0fc19dc68b8cd5b5ull, 0x240ca1cc77ac9c65ull,
    0x2de92c6f592b0275ull, 0x4a7484aa6ea6e483ull, 0x5cb0a9dcbd41fbd4ull, 0x76f988da831153b5ull,
    0x983e5152ee66dfabull, 0xa831c66d2db43210ull, 0xb00327c898fb213full, 0xbf597fc7beef0ee4ull,
    0xc6e00bf33da88fc2ull, 0xd5a79147930aa725ull, 0x06ca6351e003826full, 0x142929670a0e6e70ull,
    0x27b70a8546d22ffcull, 0x2e1b21385c26c926ull, 0x4d2c6dfc5ac42aedull, 0x53380d139d95b3dfull,
    0x650a73548baf63deull, 0x766a0abb3c77b2a8ull, 0x81c2c92e47edaee6ull, 0x92722c851482353bull,
    0xa2bfe8a14cf10364ull, 0xa81a664bbc423001ull, 0xc24b8b70d0f89791ull, 0xc76c51a30654be30ull,
    0xd192e819d6ef5218ull, 0xd69906245565a910ull, 0xf40e35855771202aull, 0x106aa07032bbd1b8ull,
    0x19a4c116b8d2d0c8ull, 0x1e376c085141ab53ull, 0x2748774cdf8eeb99ull, 0x34b0bcb5e19b48a8ull,
    0x391c0cb3c5c95a63ull, 0x4ed8aa4ae3418acbull, 0x5b9cca4f7763e373ull, 0x682e6ff3d6b2b8a3ull,
    0x748f82ee5defb2fcull, 0x78a5636f43172f60ull, 0x84c87814a1f0ab72ull, 0x8cc702081a6439ecull,
    0x90befffa23631e28ull, 0xa4506cebde82bde9ull, 0xbef9a3f7b2c67915ull, 0xc67178f2e372532bull,
    0xca273eceea26619cull, 0xd186b8c721c0c207ull, 0xeada7dd6cde0eb1eull, 0xf57d4f7fee6ed178ull,
    0x06f067aa72176fbaull, 0x0a637dc5a2c898a6ull, 0x113f9804bef90daeull, 0x1b710b35131c471bull,
    0x28db77f523047d84ull, 0x32caab7b40c72493ull, 0x3c9ebe0a15c9bebcull, 0x431d67c49c100d4cull,
    0x4cc5d4becb3e42b6ull, 0x597f299cfc657e2aull, 0x5fcb6fab3ad6faecull, 0x6c44198c4a475817ull,
};

/* SHA-384 runs the SHA-512 code and differs in these starting values and in keeping only 48 bytes
   of the result. */
static const uint64_t H384[8] = {
    0xcbbb9d5dc1059ed8ull, 0x629a292a367cd507ull, 0x9159015a3070dd17ull, 0x152fecd8f70e5939ull,
    0x67332667ffc00b31ull, 0x8eb44a8768581511ull, 0xdb0c2e0d64f98fa7ull, 0x47b5481dbefa4fa4ull,
};

static const uint64_t H512[8] = {
    0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull, 0x3c6ef372fe94f82bull, 0xa54ff53a5f1d36f1ull,
    0x510e527fade682d1ull, 0x9b05688c2b3e6c1full, 0x1f83d9abfb41bd6bull, 0x5be0cd19137e2179ull,
};

/* n must be 1 to 63, for the same reason as in rotr32. */
static uint64_t rotr64(uint64_t x, int n)
{
  return (x >> n) | (x << (64 - n));
}

/* Common set-up; the initial values alone decide which of the two hashes is computed. bitcount[0]
   is the low half of a 128-bit count and bitcount[1] the high half. */
static void sha512_start(SHA512_CTX* context, const uint64_t initial[8])
{
  if (context == NULL)
    return;
  memcpy(context->state, initial, sizeof context->state);
  context->bitcount[0] = 0;
  context->bitcount[1] = 0;
  memset(context->buffer, 0, sizeof context->buffer);
}

void SHA512_Init(SHA512_CTX* context)
{
  sha512_start(context, H512);
}

void SHA384_Init(SHA384_CTX* context)
{
  sha512_start(context, H384);
}

/* The 64-bit counterpart of SHA256_Transform, with 80 rounds and 128-byte blocks. Here too the
   block may be the context's own buffer, because word j is read before slot j is written. */
void SHA512_Transform(SHA512_CTX* context, const uint8_t block[SHA512_BLOCK_LENGTH])
{
  uint8_t* w = context->buffer;
  uint64_t a = context->state[0], b = context->state[1], c = context->state[2], d = context->state[3];
  uint64_t e = context->state[4], f = context->state[5], g = context->state[6], h = context->state[7];
  for (int j = 0; j < 80; ++j) {
    uint64_t word;
    if (j < 16) {
      word = load64(block + 8 * j);
    } else {
      /* The same rolling slots as in SHA-256: for j = 20, words 5, 18, 13 and 4 are in slots 5, 2,
         13 and 4. */
      uint64_t w15 = get64(w, (j + 1) & 15), w2 = get64(w, (j + 14) & 15);
      uint64_t s0 = rotr64(w15, 1) ^ rotr64(w15, 8) ^ (w15 >> 7);
      uint64_t s1 = rotr64(w2, 19) ^ rotr64(w2, 61) ^ (w2 >> 6);
      word = get64(w, j & 15) + s0 + get64(w, (j + 9) & 15) + s1;
    }
    put64(w, j & 15, word);
    uint64_t t1 = h + (rotr64(e, 14) ^ rotr64(e, 18) ^ rotr64(e, 41)) + ((e & f) ^ (~e & g)) + K512[j] + word;
    uint64_t t2 = (rotr64(a, 28) ^ rotr64(a, 34) ^ rotr64(a, 39)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    /* Must precede the assignment to d, as the old d is needed here. */
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  context->state[0] += a;
  context->state[1] += b;
  context->state[2] += c;
  context->state[3] += d;
  context->state[4] += e;
  context->state[5] += f;
  context->state[6] += g;
  context->state[7] += h;
}

/* Adds to the 128-bit count of message bits. The shift by 3 loses the top three bits of a 64-bit
   size, and the last line adds them to the high half. */
static void add_bytes(SHA512_CTX* context, size_t bytes)
{
  uint64_t bits = (uint64_t)bytes << 3;
  context->bitcount[0] += bits;
  /* An unsigned sum smaller than what was added has wrapped: a low half of 2^64 - 8 plus 8 bits
     gives 0, so one is carried. */
  if (context->bitcount[0] < bits)
    ++context->bitcount[1];
  context->bitcount[1] += (uint64_t)bytes >> 61;
}

void SHA512_Update(SHA512_CTX* context, const uint8_t* data, size_t length)
{
  if (length == 0)
    return;
  require(context != NULL && data != NULL, "SHA512_Update");
  /* The low half is enough, because a block of 1024 bits divides 2^64 evenly and a carry does not
     disturb the remainder. */
  size_t used = (size_t)((context->bitcount[0] >> 3) % SHA512_BLOCK_LENGTH);
  if (used > 0) {
    size_t free_space = SHA512_BLOCK_LENGTH - used;
    /* As in SHA256_Update, input that exactly completes the block is processed now rather than
       left in the buffer. */
    if (length < free_space) {
      memcpy(context->buffer + used, data, length);
      add_bytes(context, length);
      return;
    }
    memcpy(context->buffer + used, data, free_space);
    add_bytes(context, free_space);
    data += free_space;
    length -= free_space;
    SHA512_Transform(context, context->buffer);
  }
  while (length >= SHA512_BLOCK_LENGTH) {
    SHA512_Transform(context, data);
    add_bytes(context, SHA512_BLOCK_LENGTH);
    data += SHA512_BLOCK_LENGTH;
    length -= SHA512_BLOCK_LENGTH;
  }
  if (length > 0) {
    memcpy(context->buffer, data, length);
    add_bytes(context, length);
  }
}

/* Forwards unchanged, so the message for an invalid argument names SHA512_Update. */
void SHA384_Update(SHA384_CTX* context, const uint8_t* data, size_t length)
{
  SHA512_Update(context, data, length);
}

/* Pads and processes the final block or blocks, leaving the result in context->state. Wiping the
   context is left to the caller, sha512_finish. */
void SHA512_Last(SHA512_CTX* context)
{
  size_t used = (size_t)((context->bitcount[0] >> 3) % SHA512_BLOCK_LENGTH);
  context->buffer[used++] = 0x80;
  /* The length takes 16 bytes here: 111 waiting bytes plus the marker still fit in one block, 112
     do not. */
  if (used > SHA512_BLOCK_LENGTH - 16) {
    memset(context->buffer + used, 0, SHA512_BLOCK_LENGTH - used);
    SHA512_Transform(context, context->buffer);
    used = 0;
  }
  memset(context->buffer + used, 0, SHA512_BLOCK_LENGTH - 16 - used);
  /* High half first, so that the two words form one big-endian 128-bit number. */
  store64(context->buffer + SHA512_BLOCK_LENGTH - 16, context->bitcount[1]);
  store64(context->buffer + SHA512_BLOCK_LENGTH - 8, context->bitcount[0]);
  SHA512_Transform(context, context->buffer);
}

/* Shared end of both hashes; length is the number of digest bytes to deliver, and function is the
   name reported for a null context. */
static void sha512_finish(uint8_t* digest, size_t length, SHA512_CTX* context, const char* function)
{
  require(context != NULL, function);
  if (digest != NULL) {
    SHA512_Last(context);
    uint8_t full[SHA512_DIGEST_LENGTH];
    /* All 64 bytes go to a local array first, because a SHA-384 caller provides room for only 48. */
    for (int k = 0; k < 8; ++k)
      store64(full + 8 * k, context->state[k]);
    memcpy(digest, full, length);
    invalidate(full, sizeof full);
  }
  invalidate(context, sizeof *context);
}

void SHA512_Final(uint8_t digest[SHA512_DIGEST_LENGTH], SHA512_CTX* context)
{
  sha512_finish(digest, SHA512_DIGEST_LENGTH, context, "SHA512_Final");
}

void SHA384_Final(uint8_t digest[SHA384_DIGEST_LENGTH], SHA384_CTX* context)
{
  sha512_finish(digest, SHA384_DIGEST_LENGTH, context, "SHA384_Final");
}

/* Hexadecimal counterpart of sha512_finish: it writes 2 * length digits and a terminator and
   returns the terminator's address, or wipes the context and returns null when there is no buffer. */
static char* sha512_end(SHA512_CTX* context, char* buffer, size_t length, const char* function)
{
  require(context != NULL, function);
  if (buffer == NULL) {
    invalidate(context, sizeof *context);
    return NULL;
  }
  /* Sized for the longer digest; with SHA-384 only the first 48 bytes are filled and printed. */
  uint8_t digest[SHA512_DIGEST_LENGTH];
  sha512_finish(digest, length, context, function);
  char* end = write_hex(digest, length, buffer);
  invalidate(digest, sizeof digest);
  return end;
}

char* SHA512_End(SHA512_CTX* context, char buffer[SHA512_DIGEST_STRING_LENGTH])
{
  return sha512_end(context, buffer, SHA512_DIGEST_LENGTH, "SHA512_End");
}

char* SHA384_End(SHA384_CTX* context, char buffer[SHA384_DIGEST_STRING_LENGTH])
{
  return sha512_end(context, buffer, SHA384_DIGEST_LENGTH, "SHA384_End");
}

/* The context lives on the stack and is wiped by SHA512_End, even when buffer is null. */
char* SHA512_Data(const uint8_t* data, size_t length, char buffer[SHA512_DIGEST_STRING_LENGTH])
{
  SHA512_CTX context;
  SHA512_Init(&context);
  SHA512_Update(&context, data, length);
  return SHA512_End(&context, buffer);
}

/* Gives 96 digits and a terminator; zero length is valid and yields the digest of the empty
   message. */
char* SHA384_Data(const uint8_t* data, size_t length, char buffer[SHA384_DIGEST_STRING_LENGTH])
{
  SHA384_CTX context;
  SHA384_Init(&context);
  SHA384_Update(&context, data, length);
  return SHA384_End(&context, buffer);
}
