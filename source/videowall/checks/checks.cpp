#include "checks.h"

#include <spdlog/spdlog.h>

#include <atomic>
#include <cstdlib>

namespace desktop::videowall::checks {

namespace {
std::atomic<bool> debugMode{false};
}  // namespace

bool isDebug() {
  return debugMode.load(std::memory_order_relaxed);
}

void setDebugMode(bool debug) {
  debugMode.store(debug, std::memory_order_relaxed);
}

void reportFailure(std::string_view expression, std::string_view message, std::string_view file, int line) {
  spdlog::critical("Check failed: {} - {} at {}:{}", expression, message, file, line);
  if (isDebug()) {
    // The report must reach the log before the process goes: shutdown drains and flushes every logger.
    spdlog::shutdown();
    std::abort();
  }
}

}  // namespace desktop::videowall::checks
