#include "webrtc_facade/gst/exit_awaited_threads.h"

#include <gtest/gtest.h>

#include <chrono>

namespace Orvo::Driftwing::Rtc {
namespace {

// A thread that never ends (a decoder stuck on its device) holds its owner's end for the bound,
// and then neither a later end of that owner nor the exit waits for it again.
TEST(ExitAwaitedThreadsTest, AThreadGivenUpOnceIsNotWaitedForAgain) {
  ExitAwaitedThreads& threads = ExitAwaitedThreads::instance();
  const int owner = 0;
  int stopped = 0;
  const std::uint64_t stuck = threads.add(&owner, [&] { ++stopped; });
  const auto first = std::chrono::steady_clock::now();
  threads.awaitEnd(&owner);
  EXPECT_GE(std::chrono::steady_clock::now() - first, ExitAwaitedThreads::kLongestWait);
  EXPECT_EQ(stopped, 1);

  const auto second = std::chrono::steady_clock::now();
  threads.awaitEnd(&owner);
  EXPECT_LT(std::chrono::steady_clock::now() - second, ExitAwaitedThreads::kLongestWait);
  EXPECT_EQ(stopped, 1);
  threads.remove(stuck);
}

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
