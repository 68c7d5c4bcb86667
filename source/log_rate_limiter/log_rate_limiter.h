#pragma once

#include <chrono>
#include <optional>

namespace orvo::desktop::utils {

// Lets one line of a kind through per period and counts the rest: a peer may send thousands of
// faulty datagrams or frames a second, or a link fail every call, and each would otherwise write a
// line of its own.
class LogRateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit LogRateLimiter(Clock::duration period = std::chrono::seconds(1));

  // At `now`: when this line may be written, the number of lines of its kind left out since the
  // last one written; none when it is left out.
  std::optional<long> allow(Clock::time_point now = Clock::now());

 private:
  Clock::duration period_;
  std::optional<Clock::time_point> lastAllowed_;
  long leftOut_ = 0;
};

}  // namespace orvo::desktop::utils
