/*
 * Exercises RandomBytesPool through 16-byte draws: values stay distinct across many draws, a
 * forked child gets other bytes than its parent, and an oversized request throws.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <set>

#include <gtest/gtest.h>

#include "random_bytes_pool.h"

namespace desktop::logger {
namespace {

using Iv = std::array<unsigned char, 16>;

Iv take(RandomBytesPool& pool) {
  Iv bytes{};
  pool.take(bytes.data(), bytes.size());
  return bytes;
}

TEST(RandomBytesPool, HandsOutEveryByteOnceAcrossRefills) {
  RandomBytesPool pool;
  std::set<Iv> seen;
  // Several pools' worth: the refills give new bytes too.
  for (int index = 0; index < 2000; ++index) {
    EXPECT_TRUE(seen.insert(take(pool)).second) << index;
  }
}

TEST(RandomBytesPool, AForkedChildDoesNotHandOutItsParentsBytes) {
  RandomBytesPool pool;
  // A draw before the fork makes the child inherit a pool already in use, not an untouched one.
  take(pool);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const Iv bytes = take(pool);
    // _exit skips the exit handlers and stdio buffers inherited from the test process.
    _exit(write(pipeEnds[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) ? 0 : 1);
  }
  // With the parent's write end closed, read sees end of file if the child dies early, instead of
  // blocking.
  close(pipeEnds[1]);
  Iv childBytes{};
  EXPECT_EQ(read(pipeEnds[0], childBytes.data(), childBytes.size()), static_cast<ssize_t>(childBytes.size()));
  close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(take(pool), childBytes);
}

TEST(RandomBytesPool, RefusesMoreThanAPool) {
  RandomBytesPool pool;
  std::array<unsigned char, 8192> bytes{};
  EXPECT_THROW(pool.take(bytes.data(), bytes.size()), std::runtime_error);
}

}  // namespace
}  // namespace desktop::logger
