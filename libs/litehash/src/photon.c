/* The PHOTON-80/20/16 sponge: state set-up, absorbing, squeezing and the permutation. */
#include "litehash/litehash.h"

#include <string.h>

/* Hashes a message measured in bits by XORing 20-bit blocks into the first row of a 5 by 5 state
   of 4-bit cells and permuting the state after each block. The hash function prepares the state
   with Init, passes the full blocks and one padded block to CompressFunction, then lets Squeeze
   read out the digest. Cells are numbered row by row and bits from the top of a byte, so a block
   may start in the middle of a byte. Cells must stay below 16, because they index the lookup
   tables. */
enum { RATE_BITS = 20, CELL_BITS = 4 };

const unsigned char sbox[16] = {0xC, 0x5, 0x6, 0xB, 0x9, 0x0, 0xA, 0xD, 0x3, 0xE, 0xF, 0x8, 0x4, 0x7, 0x1, 0x2};

/* Round constant of round v XOR the internal constant of row i (0, 1, 3, 6, 4 for d = 5). */
const unsigned char RC[PHOTON_D][PHOTON_ROUNDS] = {
    {1, 3, 7, 14, 13, 11, 6, 12, 9, 2, 5, 10},
    {0, 2, 6, 15, 12, 10, 7, 13, 8, 3, 4, 11},
    {2, 0, 4, 13, 14, 8, 5, 15, 10, 1, 6, 9},
    {7, 5, 1, 8, 11, 13, 0, 10, 15, 4, 3, 12},
    {5, 7, 3, 10, 9, 15, 2, 8, 13, 6, 1, 14},
};

/* Serial(1, 2, 9, 9, 2) to the fifth power over GF(2^4). */
const unsigned char MixColMatrix[PHOTON_D][PHOTON_D] = {
    {1, 2, 9, 9, 2}, {2, 5, 3, 8, 13}, {13, 11, 10, 12, 1}, {1, 15, 2, 3, 14}, {14, 14, 8, 5, 12},
};

/* Table[i][x]: for each output row k, c[k][i] * sbox[x] in bits 4 * (4 - k) to 4 * (4 - k) + 3, where
 *   c = {{7, 2, 3, 9, 2}, {2, 1, 5, 8, 13}, {5, 11, 9, 12, 1}, {2, 7, 15, 11, 12}, {14, 11, 3, 5, 9}}.
 * These are the coefficients the digests are defined with; they are not MixColMatrix. */
const uint32_t Table[PHOTON_D][16] = {
    {0x2b9b4u, 0x8a2a3u, 0x1cdc2u, 0x45158u, 0xa1b17u, 0x00000u, 0x37476u, 0x59c9au, 0x96f61u, 0xcf3fbu,
     0xbd6d5u, 0xd3e39u, 0xf878du, 0x6e8ecu, 0x7252eu, 0xe4a4fu},
    {0xbcd2du, 0xa5181u, 0xc6f1fu, 0x5b949u, 0x19cacu, 0x00000u, 0x7a232u, 0x9d656u, 0x63e9eu, 0xfe8c8u,
     0xdf3b3u, 0x387d7u, 0x84afau, 0xe7464u, 0x21b7bu, 0x425e5u},
    {0x79687u, 0xf2b6fu, 0xad34au, 0xe1c3eu, 0x8bde8u, 0x00000u, 0xd45cdu, 0x4cf74u, 0x5f825u, 0x13751u,
     0x26ea2u, 0xbe41bu, 0xc729cu, 0x98ab9u, 0x359f3u, 0x6a1d6u},
    {0x6afd9u, 0xbe912u, 0x35efdu, 0xc7d91u, 0xd46cbu, 0x00000u, 0x5f124u, 0xf236cu, 0x8b7efu, 0x79483u,
     0xe1836u, 0x4ca7eu, 0x265a7u, 0xad248u, 0x98cb5u, 0x13b5au},
    {0xb3cf6u, 0xac59bu, 0xc86e3u, 0x56bdcu, 0x1f96du, 0x00000u, 0x7ba15u, 0x9ed3fu, 0x64378u, 0xfae47u,
     0xd7f8eu, 0x328a4u, 0x81452u, 0xe572au, 0x2d1c9u, 0x492b1u},
};

/* The low bits of x^4 + x + 1: FieldMult XORs them in when a bit is shifted out of the cell. */
const unsigned char ReductionPoly = 0x3;
const unsigned char WORDFILTER = 0xF;
/* Switches the output of PrintState and PrintState_Column for the whole process; no digest depends
   on it. */
int DEBUG = 0;

void Init(unsigned char state[PHOTON_D][PHOTON_D])
{
  memset(state, 0, PHOTON_D * PHOTON_D);
  /* The initial value: digest bits / 4, rate and squeeze rate, one byte each, in the last cells. */
  static const unsigned char iv[6] = {1, 4, 1, 4, 1, 0};
  /* Cell 19 is the last one of row 3, and cells 20 to 24 fill row 4. */
  for (int k = 0; k < 6; ++k) {
    int cell = 19 + k;
    state[cell / PHOTON_D][cell % PHOTON_D] = iv[k];
  }
}

/* Changes column 0 only. The round must lie in 0 to PHOTON_ROUNDS - 1; round 0 XORs 1, 0, 2, 7, 5
   down the column. */
void AddKey(unsigned char state[PHOTON_D][PHOTON_D], int round)
{
  for (int i = 0; i < PHOTON_D; ++i)
    state[i][0] ^= RC[i][round];
}

void SubCell(unsigned char state[PHOTON_D][PHOTON_D])
{
  for (int i = 0; i < PHOTON_D; ++i)
    for (int j = 0; j < PHOTON_D; ++j)
      state[i][j] = sbox[state[i][j]];
}

/* Rotates row i left by i cells, so row 0 is skipped. The copy in row is needed because later
   cells still read the old values. */
void ShiftRow(unsigned char state[PHOTON_D][PHOTON_D])
{
  unsigned char row[PHOTON_D];
  for (int i = 1; i < PHOTON_D; ++i) {
    for (int j = 0; j < PHOTON_D; ++j)
      row[j] = state[i][(j + i) % PHOTON_D];
    memcpy(state[i], row, PHOTON_D);
  }
}

/* Shift-and-add multiplication in GF(2^4). Bits that leave the cell stay in the upper half of a
   and do no harm: the carry test looks at bit 3 alone and the final mask drops them. Example: 9
   times 2 shifts 9 to 0x12, the reduction makes it 0x11, and the mask returns 1. */
unsigned char FieldMult(unsigned char a, unsigned char b)
{
  unsigned char result = 0;
  for (int bit = 0; bit < CELL_BITS; ++bit) {
    if (b & 1)
      result ^= a;
    unsigned char carry = a & 0x8;
    a <<= 1;
    if (carry)
      a ^= ReductionPoly;
    b >>= 1;
  }
  return result & WORDFILTER;
}

void MixColumn(unsigned char state[PHOTON_D][PHOTON_D])
{
  unsigned char column[PHOTON_D];
  for (int j = 0; j < PHOTON_D; ++j) {
    /* The new column is completed before it is stored, since every output row needs all the old
       cells. */
    for (int i = 0; i < PHOTON_D; ++i) {
      unsigned char sum = 0;
      for (int k = 0; k < PHOTON_D; ++k)
        sum ^= FieldMult(MixColMatrix[i][k], state[k][j]);
      column[i] = sum;
    }
    for (int i = 0; i < PHOTON_D; ++i)
      state[i][j] = column[i];
  }
}

/* One table-driven step for substitution, row shift and column mixing. Table has its own
   coefficients, so calling SubCell, ShiftRow and MixColumn instead would give other digests. */
void SCShRMCS(unsigned char state[PHOTON_D][PHOTON_D])
{
  uint32_t columns[PHOTON_D];
  for (int j = 0; j < PHOTON_D; ++j) {
    uint32_t word = 0;
    /* Reading row i at column j + i performs the row shift. The state is rewritten only after all
       columns are computed, because each one draws on cells from several columns. */
    for (int i = 0; i < PHOTON_D; ++i)
      word ^= Table[i][state[i][(j + i) % PHOTON_D]];
    columns[j] = word;
  }
  for (int j = 0; j < PHOTON_D; ++j)
    for (int k = 0; k < PHOTON_D; ++k)
      state[k][j] = (unsigned char)((columns[j] >> (CELL_BITS * (PHOTON_D - 1 - k))) & WORDFILTER);
}

/* The round number indexes RC, so rounds must not exceed PHOTON_ROUNDS. */
void Permutation(unsigned char state[PHOTON_D][PHOTON_D], int rounds)
{
  for (int round = 0; round < rounds; ++round) {
    AddKey(state, round);
    SCShRMCS(state);
  }
}

/* Returns four bits, not a byte: the upper half when the position is a multiple of 8, else the
   lower half. Bit 20, where the second block starts, gives the lower half of byte 2. */
unsigned char GetByte(const unsigned char* data, int bitPosition)
{
  unsigned char byte = data[bitPosition / 8];
  return (bitPosition % 8 == 0) ? (unsigned char)(byte >> 4) : (unsigned char)(byte & WORDFILTER);
}

void WordXorByte(unsigned char state[PHOTON_D][PHOTON_D], const unsigned char* data, int bitPosition,
                 int firstCell, int bits)
{
  int cell = firstCell;
  for (int done = 0; done < bits; done += CELL_BITS, ++cell) {
    unsigned char nibble = GetByte(data, bitPosition + done);
    /* With 2 bits left the mask is 0xC, which keeps the two leading bits. */
    int left = bits - done;
    /* A last group of fewer than four bits takes only that many leading bits of its nibble. */
    if (left < CELL_BITS)
      nibble &= (unsigned char)(WORDFILTER << (CELL_BITS - left)) & WORDFILTER;
    state[cell / PHOTON_D][cell % PHOTON_D] ^= nibble;
  }
}

/* Writes the low bits of value, highest first, and leaves the neighbouring bits of the buffer
   alone. Zeros are written too, so the buffer needs no clearing. */
void WriteByte(unsigned char* buffer, unsigned char value, int bitPosition, int bits)
{
  for (int k = 0; k < bits; ++k) {
    int bit = (value >> (bits - 1 - k)) & 1;
    int position = bitPosition + k;
    unsigned char mask = (unsigned char)(0x80u >> (position % 8));
    if (bit)
      buffer[position / 8] |= mask;
    else
      buffer[position / 8] &= (unsigned char)~mask;
  }
}

void WordToByte(const unsigned char state[PHOTON_D][PHOTON_D], unsigned char* buffer, int bitPosition, int bits)
{
  int cell = 0;
  for (int done = 0; done < bits; done += CELL_BITS, ++cell) {
    unsigned char value = state[cell / PHOTON_D][cell % PHOTON_D];
    int left = bits - done;
    if (left >= CELL_BITS)
      WriteByte(buffer, value, bitPosition + done, CELL_BITS);
    else
      WriteByte(buffer, (unsigned char)(value >> (CELL_BITS - left)), bitPosition + done, left);
  }
}

/* The state takes 100 bits: the buffer must hold 13 bytes, and the lower half of the last one is
   kept. */
void PermutationOnByte(unsigned char* buffer, int rounds)
{
  unsigned char state[PHOTON_D][PHOTON_D];
  for (int cell = 0; cell < PHOTON_D * PHOTON_D; ++cell)
    state[cell / PHOTON_D][cell % PHOTON_D] = GetByte(buffer, CELL_BITS * cell);
  Permutation(state, rounds);
  WordToByte(state, buffer, 0, CELL_BITS * PHOTON_D * PHOTON_D);
}

void CompressFunction(unsigned char state[PHOTON_D][PHOTON_D], const unsigned char* data, int bitPosition)
{
  WordXorByte(state, data, bitPosition, 0, RATE_BITS);
  Permutation(state, PHOTON_ROUNDS);
}

/* Each pass takes 16 bits from four cells. The state arrives already permuted, and no permutation
   follows the last pair of bytes. */
void Squeeze(unsigned char state[PHOTON_D][PHOTON_D], unsigned char* digest)
{
  for (int m = 0; m < PHOTON_DIGEST_BYTES / 2; ++m) {
    digest[2 * m] = (unsigned char)(state[0][0] * 16 + state[0][1]);
    digest[2 * m + 1] = (unsigned char)(state[0][2] * 16 + state[0][3]);
    if (m + 1 < PHOTON_DIGEST_BYTES / 2)
      Permutation(state, PHOTON_ROUNDS);
  }
}

void hash(unsigned char* digest, const unsigned char* message, int bits)
{
  unsigned char state[PHOTON_D][PHOTON_D];
  Init(state);
  /* A negative length hashes like an empty message. */
  if (bits < 0)
    bits = 0;
  int absorbed = 0;
  for (; bits - absorbed >= RATE_BITS; absorbed += RATE_BITS)
    CompressFunction(state, message, absorbed);

  /* The last block holds the remaining message bits exactly, then one 1 bit, then 0 bits; this also
   * serves lengths that are not whole bytes. */
  unsigned char block[3] = {0, 0, 0};
  /* At most 19 bits remain, so the closing 1 bit fits. A 20-bit message leaves none and gets a
     block of padding alone. */
  int remaining = bits - absorbed;
  for (int k = 0; k < remaining; ++k) {
    int position = absorbed + k;
    int bit = (message[position / 8] >> (7 - position % 8)) & 1;
    WriteByte(block, (unsigned char)bit, k, 1);
  }
  WriteByte(block, 1, remaining, 1);
  CompressFunction(state, block, 0);
  Squeeze(state, digest);
}
