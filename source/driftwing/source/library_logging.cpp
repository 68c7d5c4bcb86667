#include "library_logging.h"

#include <mutex>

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

}  // namespace Orvo::Driftwing
