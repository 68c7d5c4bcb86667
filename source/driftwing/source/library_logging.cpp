#include "library_logging.h"

#include <mutex>
#include <optional>

namespace Orvo::Driftwing {

std::shared_ptr<spdlog::logger> registeredLogger(const std::string& name) {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  if (auto logger = spdlog::get(name)) {
    return logger;
  }
  auto logger = spdlog::default_logger()->clone(name);
  spdlog::register_logger(logger);
  return logger;
}

spdlog::logger privateLogger(const std::string& name) {
  auto defaultLogger = spdlog::default_logger();
  spdlog::logger logger(name, defaultLogger->sinks().begin(), defaultLogger->sinks().end());
  logger.set_level(spdlog::level::trace);
  return logger;
}

void warnLimited(spdlog::logger& logger, orvo::desktop::utils::LogRateLimiter& limiter, const std::string& line) {
  if (const std::optional<long> leftOut = limiter.allow()) {
    logger.warn(line);
    if (*leftOut > 0) {
      logger.warn("{} more lines like the one before left out", *leftOut);
    }
  }
}

}  // namespace Orvo::Driftwing
