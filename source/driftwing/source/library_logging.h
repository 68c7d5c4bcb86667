#pragma once

#include <spdlog/spdlog.h>

#include <memory>
#include <string>

namespace Orvo::Driftwing {

// The registered logger of that name, or a clone of the default logger registered under it.
std::shared_ptr<spdlog::logger> registeredLogger(const std::string& name);

// An unregistered logger with a copy of the default logger's sinks, at trace level.
spdlog::logger privateLogger(const std::string& name);

}  // namespace Orvo::Driftwing
