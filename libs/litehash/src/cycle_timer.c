/* Processor cycle timer for the speed self-test. */
#include "litehash/litehash.h"

#include <stdio.h>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
static uint64_t now(void)
{
  return __rdtsc();
}
#else
#include <time.h>
/* Without a time-stamp counter, nanoseconds of the monotonic clock stand in for cycles. */
static uint64_t now(void)
{
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}
#endif

static uint64_t start = 0;

uint64_t tstart(void)
{
  start = now();
  return start;
}

uint64_t tdiff(void)
{
  return now() - start;
}

void ptdiff(void)
{
  printf("%llu cycles\n", (unsigned long long)tdiff());
}
