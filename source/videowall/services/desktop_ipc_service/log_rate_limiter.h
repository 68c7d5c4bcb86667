#pragma once

#include <chrono>
#include <optional>

namespace desktop::videowall {

// Lets one line of a kind through per period and counts the rest: a peer that stays away makes every
// call of the link fail each second, and the log must stay readable.
class LogRateLimiter {
public:
  using Clock = std::chrono::steady_clock;

  explicit LogRateLimiter(Clock::duration period);

  // At now: the number of lines left out since the last one let through when this one may be written,
  // none when it is left out.
  std::optional<int> allow(Clock::time_point now = Clock::now());

private:
  Clock::duration m_period;
  std::optional<Clock::time_point> m_lastAllowed;
  int m_leftOut = 0;
};

}  // namespace desktop::videowall
