#include "byte_budget.h"

#include <cstdlib>

namespace Orvo::Driftwing {

ByteBudget::ByteBudget(std::size_t limit) : limit_(limit) {}

bool ByteBudget::take(std::size_t bytes) {
  std::size_t held = held_.load();
  do {
    if (bytes > limit_ || held > limit_ - bytes) {
      return false;
    }
  } while (!held_.compare_exchange_weak(held, held + bytes));
  return true;
}

void ByteBudget::give(std::size_t bytes) {
  if (held_.fetch_sub(bytes) < bytes) {
    std::abort();  // more given back than was taken: the accounting is broken
  }
}

}  // namespace Orvo::Driftwing
