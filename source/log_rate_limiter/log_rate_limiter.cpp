/*
 * Holds back lines that come within the period after the last one let through, and hands their
 * count to the next one allowed.
 */
#include "log_rate_limiter/log_rate_limiter.h"

namespace orvo::desktop::utils {

LogRateLimiter::LogRateLimiter(Clock::duration period) : period_(period) {}

std::optional<long> LogRateLimiter::allow(Clock::time_point now) {
  if (lastAllowed_ && now - *lastAllowed_ < period_) {
    ++leftOut_;
    return std::nullopt;
  }
  lastAllowed_ = now;
  const long leftOut = leftOut_;
  leftOut_ = 0;
  return leftOut;
}

}  // namespace orvo::desktop::utils
