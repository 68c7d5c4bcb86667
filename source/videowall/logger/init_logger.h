#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace spdlog {
class logger;
}

namespace desktop::videowall {

// The layout of every log line, on the console and in log files.
inline constexpr std::string_view kLogPattern = "[%Y-%m-%d %H:%M:%S.%f]%^[%l][%n] | %v%$";

// Sets up the process-wide default logger; call once, before anything logs.
// `name` is the base name of the log file; with an empty `logsDir` the log goes to the console. Outside
// `debugMode` file lines are encrypted: with the RSA public key in VIDEOWALL_LOGS_PUBKEY when one is given,
// else with the symmetric log key the program was built with.
void initLogger(std::string_view name, const std::filesystem::path& logsDir, bool debugMode);

// The same with an explicit symmetric log key (44 characters of URL-safe Base64).
void initLogger(std::string_view name, const std::filesystem::path& logsDir, bool debugMode, std::string_view logKey);

// The logger registered under `name`, or a new clone of the default logger registered under it. A clone writes to
// the default logger's sinks with its level and flush level.
std::shared_ptr<spdlog::logger> namedLogger(const std::string& name);

}  // namespace desktop::videowall
