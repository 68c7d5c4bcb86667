#pragma once

#include "log_rate_limiter/log_rate_limiter.h"

#include <spdlog/spdlog.h>

#include <memory>
#include <string>

namespace Orvo::Driftwing {

// The registered logger of that name, or a clone of the default logger registered under it.
std::shared_ptr<spdlog::logger> registeredLogger(const std::string& name);

// An unregistered logger with a copy of the default logger's sinks, at trace level.
spdlog::logger privateLogger(const std::string& name);

// Writes `line` as a warning when `limiter` lets it through, followed by the count of lines of its
// kind it left out: a peer can make a line a frame, thousands a second.
void warnLimited(spdlog::logger& logger, orvo::desktop::utils::LogRateLimiter& limiter, const std::string& line);

}  // namespace Orvo::Driftwing
