/* State and digest printers and the self-tests that print to standard output. */
#include "litehash/litehash.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Prints PHOTON digests and states in hexadecimal and runs a text vector, a zero block and a speed
   measurement. The state printers obey the process-wide DEBUG flag, which both test vectors set
   and leave at 0. The digest printer ignores that flag. */
void printDigest(const unsigned char* digest)
{
  for (int k = 0; k < PHOTON_DIGEST_BYTES; ++k)
    printf("%.2x", digest[k]);
  printf("\n");
}

void PrintState(const unsigned char state[PHOTON_D][PHOTON_D])
{
  if (!DEBUG)
    return;
  for (int i = 0; i < PHOTON_D; ++i) {
    for (int j = 0; j < PHOTON_D; ++j)
      printf("%2X ", state[i][j]);
    printf("\n");
  }
  printf("\n");
}

void PrintState_Column(const uint32_t columns[PHOTON_D])
{
  if (!DEBUG)
    return;
  for (int i = 0; i < PHOTON_D; ++i) {
    for (int j = 0; j < PHOTON_D; ++j)
      printf("%2X ", (unsigned)((columns[j] >> (4 * i)) & WORDFILTER));
    printf("\n");
  }
  printf("\n");
}

void TestVector1(void)
{
  static const char message[] = "The PHOTON Lightweight Hash Functions Family";
  unsigned char digest[PHOTON_DIGEST_BYTES];
  DEBUG = 0;
  printf("(\"%s\") = ", message);
  hash(digest, (const unsigned char*)message, (int)(8 * strlen(message)));
  printDigest(digest);
}

void TestVector2(void)
{
  unsigned char state[PHOTON_D][PHOTON_D];
  static const unsigned char block[3] = {0, 0, 0};
  DEBUG = 1;
  Init(state);
  PrintState(state);
  /* XORing a zero block changes nothing, so this amounts to one permutation of the initial state. */
  CompressFunction(state, block, 0);
  DEBUG = 0;
}

void TestSpeed(void)
{
  enum { BYTES = 1048576 };
  unsigned char* message = malloc(BYTES);
  if (message == NULL)
    return;
  /* The message is filled before tstart, which keeps the cost of the random source out of the
     measurement. If the allocation fails, nothing is printed. */
  for (int k = 0; k < BYTES; ++k)
    message[k] = SHA256RandomByte();
  unsigned char digest[PHOTON_DIGEST_BYTES];
  tstart();
  hash(digest, message, 8 * BYTES);
  printf("%.0f cycles per byte\n", (double)tdiff() / BYTES);
  free(message);
}
