/*
 * Remembers when a line last passed and how many were refused since: with a 10 s period, calls at
 * 0, 3 and 10 s return 0, nullopt and 1.
 */
#include "videowall/services/desktop_ipc_service/log_rate_limiter.h"

namespace desktop::videowall {

LogRateLimiter::LogRateLimiter(Clock::duration period) : m_period(period) {}

std::optional<int> LogRateLimiter::allow(Clock::time_point now) {
  if (m_lastAllowed && now - *m_lastAllowed < m_period) {
    ++m_leftOut;
    return std::nullopt;
  }
  m_lastAllowed = now;
  const int leftOut = m_leftOut;
  m_leftOut = 0;
  return leftOut;
}

}  // namespace desktop::videowall
