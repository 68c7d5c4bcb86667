/* liblitehash: the PHOTON-80/20/16 sponge hash, SHA-256/384/512, a pseudo-random byte source
 * and a cycle timer, as plain C functions.
 *
 * The SHA-2 names are those of the classic sha2.c interface. They share names (not layouts) with
 * OpenSSL's, so this header cannot be included together with <openssl/sha.h>, and the library binds
 * every exported name to its own version node (LITEHASH_1.0): a process that also loads libcrypto
 * keeps OpenSSL's functions for OpenSSL's callers and this library's for this library's callers. */
#ifndef LITEHASH_LITEHASH_H
#define LITEHASH_LITEHASH_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Keeps the functions and tables visible when the library is built with hidden symbols. It is
   undefined again at the end, so it does not leak into including code. */
#define LITEHASH_EXPORT __attribute__((visibility("default")))

/* PHOTON state: 5 x 5 cells of 4 bits, one per byte, row-major; row 0 is the rate part. */
enum { PHOTON_D = 5, PHOTON_ROUNDS = 12, PHOTON_DIGEST_BYTES = 10 };

/* One entry per value of a 4-bit cell, so an index must stay below 16. */
LITEHASH_EXPORT extern const unsigned char sbox[16];
/* One constant per row and round; a round index runs from 0 to 11. */
LITEHASH_EXPORT extern const unsigned char RC[PHOTON_D][PHOTON_ROUNDS];
LITEHASH_EXPORT extern const unsigned char MixColMatrix[PHOTON_D][PHOTON_D];
/* Five rows of 16 words, matching five cell positions and 16 cell values. A column of five 4-bit
   cells takes 20 bits and so fits into one 32-bit word. */
LITEHASH_EXPORT extern const uint32_t Table[PHOTON_D][16];
LITEHASH_EXPORT extern const unsigned char ReductionPoly;
LITEHASH_EXPORT extern const unsigned char WORDFILTER;
/* When non-zero, the state printers print. */
LITEHASH_EXPORT extern int DEBUG;

/* The length is in bits, not bytes: a 3-byte message is passed as 24. As an int it limits a
   message to just under 256 MiB. The digest needs room for 10 bytes. */
LITEHASH_EXPORT void hash(unsigned char* digest, const unsigned char* message, int bits);
/* The sponge steps run in this order: Init() once, CompressFunction() for each 20-bit block, then
   Squeeze(), which draws the 80-bit digest in five pieces of 16 bits. */
LITEHASH_EXPORT void Init(unsigned char state[PHOTON_D][PHOTON_D]);
/* Blocks of 20 bits do not end on byte borders, so the position counts bits: the second block
   starts at bit 20, in the middle of byte 2. */
LITEHASH_EXPORT void CompressFunction(unsigned char state[PHOTON_D][PHOTON_D], const unsigned char* data,
                                      int bitPosition);
LITEHASH_EXPORT void Squeeze(unsigned char state[PHOTON_D][PHOTON_D], unsigned char* digest);
/* Changes the state in place. RC holds constants for 12 rounds, so rounds must not exceed
   PHOTON_ROUNDS. */
LITEHASH_EXPORT void Permutation(unsigned char state[PHOTON_D][PHOTON_D], int rounds);
LITEHASH_EXPORT void PermutationOnByte(unsigned char* buffer, int rounds);
LITEHASH_EXPORT void SCShRMCS(unsigned char state[PHOTON_D][PHOTON_D]);
/* A PHOTON round applies this and the next three in sequence: add constants, substitute cells,
   shift rows, mix columns. */
LITEHASH_EXPORT void AddKey(unsigned char state[PHOTON_D][PHOTON_D], int round);
LITEHASH_EXPORT void SubCell(unsigned char state[PHOTON_D][PHOTON_D]);
LITEHASH_EXPORT void ShiftRow(unsigned char state[PHOTON_D][PHOTON_D]);
LITEHASH_EXPORT void MixColumn(unsigned char state[PHOTON_D][PHOTON_D]);
LITEHASH_EXPORT unsigned char FieldMult(unsigned char a, unsigned char b);
LITEHASH_EXPORT unsigned char GetByte(const unsigned char* data, int bitPosition);
LITEHASH_EXPORT void WordXorByte(unsigned char state[PHOTON_D][PHOTON_D], const unsigned char* data,
                                 int bitPosition, int firstCell, int bits);
LITEHASH_EXPORT void WriteByte(unsigned char* buffer, unsigned char value, int bitPosition, int bits);
LITEHASH_EXPORT void WordToByte(const unsigned char state[PHOTON_D][PHOTON_D], unsigned char* buffer,
                                int bitPosition, int bits);

LITEHASH_EXPORT void printDigest(const unsigned char* digest);
LITEHASH_EXPORT void PrintState(const unsigned char state[PHOTON_D][PHOTON_D]);
/* Takes the state as five column words, unlike PrintState(), which takes one cell per byte. */
LITEHASH_EXPORT void PrintState_Column(const uint32_t columns[PHOTON_D]);
LITEHASH_EXPORT void TestVector1(void);
LITEHASH_EXPORT void TestVector2(void);
LITEHASH_EXPORT void TestSpeed(void);

LITEHASH_EXPORT uint64_t tstart(void);
/* Takes no start value, so the measurement rests on state inside the library. */
LITEHASH_EXPORT uint64_t tdiff(void);
LITEHASH_EXPORT void ptdiff(void);

enum {
  SHA256_BLOCK_LENGTH = 64,
  SHA256_DIGEST_LENGTH = 32,
  /* Two hex digits per byte plus the closing zero: 65 characters here, 97 for SHA-384 and 129 for
     SHA-512. */
  SHA256_DIGEST_STRING_LENGTH = 2 * SHA256_DIGEST_LENGTH + 1,
  SHA384_BLOCK_LENGTH = 128,
  SHA384_DIGEST_LENGTH = 48,
  SHA384_DIGEST_STRING_LENGTH = 2 * SHA384_DIGEST_LENGTH + 1,
  SHA512_BLOCK_LENGTH = 128,
  SHA512_DIGEST_LENGTH = 64,
  SHA512_DIGEST_STRING_LENGTH = 2 * SHA512_DIGEST_LENGTH + 1
};

/* A running SHA-256. The fill of the buffer follows from the bit count: after 100 bytes bitcount
   is 800, one block of 64 has been processed and 36 bytes wait in the buffer. */
typedef struct _SHA256_CTX {
  uint32_t state[8];
  uint64_t bitcount;
  uint8_t buffer[SHA256_BLOCK_LENGTH];
} SHA256_CTX;

typedef struct _SHA512_CTX {
  uint64_t state[8];
  /* Two words, because SHA-512 pads with a 128-bit message length. */
  uint64_t bitcount[2]; /* low word first */
  uint8_t buffer[SHA512_BLOCK_LENGTH];
} SHA512_CTX;

/* SHA-384 is SHA-512 with other start values and a digest cut to 48 bytes, so the context is the
   same. The compiler cannot tell the two apart: a context must stay with the function family that
   initialised it. */
typedef SHA512_CTX SHA384_CTX;

/* Call order is Init, any number of Updates, then either Final for raw bytes or End for hex text.
   A context needs Init again before the next message. */
LITEHASH_EXPORT void SHA256_Init(SHA256_CTX* context);
LITEHASH_EXPORT void SHA256_Update(SHA256_CTX* context, const uint8_t* data, size_t length);
LITEHASH_EXPORT void SHA256_Final(uint8_t digest[SHA256_DIGEST_LENGTH], SHA256_CTX* context);
LITEHASH_EXPORT char* SHA256_End(SHA256_CTX* context, char buffer[SHA256_DIGEST_STRING_LENGTH]);
/* Covers the whole sequence in one call for data that is already in memory. */
LITEHASH_EXPORT char* SHA256_Data(const uint8_t* data, size_t length, char buffer[SHA256_DIGEST_STRING_LENGTH]);
/* Takes exactly one block of 64 bytes. The array size in the parameter is not enforced by C, so a
   shorter buffer would be read past its end. */
LITEHASH_EXPORT void SHA256_Transform(SHA256_CTX* context, const uint8_t block[SHA256_BLOCK_LENGTH]);

LITEHASH_EXPORT void SHA384_Init(SHA384_CTX* context);
LITEHASH_EXPORT void SHA384_Update(SHA384_CTX* context, const uint8_t* data, size_t length);
LITEHASH_EXPORT void SHA384_Final(uint8_t digest[SHA384_DIGEST_LENGTH], SHA384_CTX* context);
LITEHASH_EXPORT char* SHA384_End(SHA384_CTX* context, char buffer[SHA384_DIGEST_STRING_LENGTH]);
LITEHASH_EXPORT char* SHA384_Data(const uint8_t* data, size_t length, char buffer[SHA384_DIGEST_STRING_LENGTH]);

LITEHASH_EXPORT void SHA512_Init(SHA512_CTX* context);
LITEHASH_EXPORT void SHA512_Update(SHA512_CTX* context, const uint8_t* data, size_t length);
LITEHASH_EXPORT void SHA512_Final(uint8_t digest[SHA512_DIGEST_LENGTH], SHA512_CTX* context);
LITEHASH_EXPORT char* SHA512_End(SHA512_CTX* context, char buffer[SHA512_DIGEST_STRING_LENGTH]);
LITEHASH_EXPORT char* SHA512_Data(const uint8_t* data, size_t length, char buffer[SHA512_DIGEST_STRING_LENGTH]);
LITEHASH_EXPORT void SHA512_Transform(SHA512_CTX* context, const uint8_t block[SHA512_BLOCK_LENGTH]);
/* The closing step common to SHA-384 and SHA-512: it pads the message and processes the final
   block before the digest is taken from the state. */
LITEHASH_EXPORT void SHA512_Last(SHA512_CTX* context);

/* Neither this nor the byte variant takes a seed or a context from the caller. */
LITEHASH_EXPORT uint32_t SHA256Random(void);
LITEHASH_EXPORT uint8_t SHA256RandomByte(void);

#undef LITEHASH_EXPORT

#ifdef __cplusplus
}
#endif

#endif
