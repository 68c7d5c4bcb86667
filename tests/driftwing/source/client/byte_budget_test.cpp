/*
 * Checks a byte budget's bookkeeping, first step by step on one thread, then with eight threads
 * competing for the same limit.
 */
#include "byte_budget.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <thread>
#include <vector>

namespace Orvo::Driftwing {
namespace {

struct Step {
  bool take;  // else give
  std::size_t bytes;
  bool taken;  // for a take: whether it fits
  std::size_t held;
};

TEST(ByteBudgetTest, TakesWhatFitsBesideWhatIsHeld) {
  ByteBudget budget(100);
  // Each row's held is the total after that step. With 60 held, 41 more would make 101 and is
  // refused without changing the total, while 40 fills the budget exactly.
  const std::vector<Step> steps = {
      {true, 60, true, 60},  {true, 41, false, 60}, {true, 40, true, 100}, {true, 1, false, 100},
      {false, 30, true, 70}, {true, 30, true, 100}, {false, 100, true, 0}, {true, 101, false, 0},
      {true, 0, true, 0},    {true, 100, true, 100},
  };
  for (std::size_t index = 0; index < steps.size(); ++index) {
    SCOPED_TRACE(index);
    const Step& step = steps[index];
    if (step.take) {
      EXPECT_EQ(budget.take(step.bytes), step.taken);
    } else {
      budget.give(step.bytes);
    }
    EXPECT_EQ(budget.held(), step.held);
  }
  EXPECT_EQ(budget.limit(), 100U);
}

TEST(ByteBudgetTest, ThreadsTakingAtOnceNeverPassTheLimit) {
  ByteBudget budget(1000);
  std::vector<std::thread> threads;
  std::vector<int> taken(8, 0);
  for (std::size_t thread = 0; thread < taken.size(); ++thread) {
    // The index is captured by value, as the loop goes on changing it; each thread counts in its
    // own element.
    threads.emplace_back([&, thread] {
      for (int attempt = 0; attempt < 10000; ++attempt) {
        taken[thread] += budget.take(7) ? 1 : 0;
      }
    });
  }
  // The counts may be read only after every thread has ended.
  for (std::thread& thread : threads) {
    thread.join();
  }
  int total = 0;
  for (const int count : taken) {
    total += count;
  }
  // 142 takes hold 994 bytes; one more would make 1001.
  EXPECT_EQ(total, 1000 / 7);
  EXPECT_EQ(budget.held(), static_cast<std::size_t>(total) * 7);
}

}  // namespace
}  // namespace Orvo::Driftwing
