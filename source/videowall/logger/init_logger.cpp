/*
 * Sets up the program's logging: one sink, either a rotating file or the console, behind an
 * asynchronous default logger. chooseSink picks the sink and falls back to the console when the
 * file cannot be used. Outside debug mode the file is encrypted, with the RSA public key from the
 * environment if that works and otherwise with the given log key. namedLogger then derives further
 * loggers from the default one, so initLogger has to run first for them to share its sink.
 */
#include "init_logger.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <system_error>
#include <vector>

#include <spdlog/async.h>
#include <spdlog/async_logger.h>
#include <spdlog/sinks/ansicolor_sink.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/spdlog.h>

#include "encrypted_pattern_formatter.h"
#include "fernet_log_encryptor.h"
#include "hybrid_log_encryptor.h"
#include "log_key.h"
#include "urlsafe_b64decode.h"

namespace desktop::videowall {

namespace {

constexpr std::size_t kMaxFileSize = 10 * 1024 * 1024;
// Counts the rotated files besides the current one, so a log can take up about 31 times 10 MiB.
constexpr std::size_t kMaxFiles = 30;
constexpr std::size_t kQueueSize = 8192;
constexpr std::chrono::seconds kFlushInterval{3};

std::shared_ptr<spdlog::sinks::sink> consoleSink() {
  auto sink = std::make_shared<spdlog::sinks::ansicolor_stdout_sink_mt>(spdlog::color_mode::automatic);
  sink->set_pattern(std::string(kLogPattern));
  return sink;
}

// Tests existence and creates missing parents too. Whether a file can be written there shows when
// fileSink opens it.
bool usableDirectory(const std::filesystem::path& directory) {
  std::error_code error;
  if (std::filesystem::exists(directory, error)) {
    return true;
  }
  std::filesystem::create_directories(directory, error);
  if (error) {
    std::cerr << "Logs directory does not exist and can not be created: " << error.message() << std::endl;
    return false;
  }
  return true;
}

std::unique_ptr<logger::LogEncryptor> hybridEncryptor(const char* publicKeyPem) {
  // An unset and an empty variable both mean that no public key was given; null makes fileSink use
  // the log key.
  if (publicKeyPem == nullptr || *publicKeyPem == '\0') {
    return nullptr;
  }
  try {
    return std::make_unique<logger::HybridLogEncryptor>(publicKeyPem);
  } catch (const std::exception& error) {
    std::cerr << "VIDEOWALL_LOGS_PUBKEY is not a usable RSA public key (" << error.what()
              << "); the log file is encrypted with the built-in key instead." << std::endl;
    return nullptr;
  }
}

std::shared_ptr<spdlog::sinks::sink> fileSink(std::string_view name, const std::filesystem::path& logsDir,
                                              bool debugMode, std::string_view logKey) {
  std::string fileName(name);
  std::unique_ptr<logger::LogEncryptor> encryptor;
  if (!debugMode) {
    encryptor = hybridEncryptor(std::getenv("VIDEOWALL_LOGS_PUBKEY"));
    if (encryptor) {
      // The suffix keeps binary records and text lines in separate files: "wall" gives
      // "wall_r.log" here and "wall.log" otherwise.
      fileName += "_r";
    } else {
      // A key that does not come out as 32 bytes makes the constructor throw, which chooseSink
      // catches.
      encryptor = std::make_unique<logger::FernetLogEncryptor>(logger::urlsafeB64decode(std::string(logKey)));
    }
  }
  fileName += ".log";

  // The final false means no rotation on opening, so a restart appends to the existing file.
  auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>((logsDir / fileName).string(), kMaxFileSize,
                                                                     kMaxFiles, false);
  if (encryptor) {
    sink->set_formatter(
        std::make_unique<logger::EncryptedPatternFormatter>(std::string(kLogPattern), std::move(encryptor)));
  } else {
    sink->set_pattern(std::string(kLogPattern));
  }
  return sink;
}

// Losing the log file must not lose the log: whatever keeps the file from being set up sends the log to the
// console instead.
std::shared_ptr<spdlog::sinks::sink> chooseSink(std::string_view name, const std::filesystem::path& logsDir,
                                                bool debugMode, std::string_view logKey) {
  if (logsDir.empty()) {
    return consoleSink();
  }
  if (usableDirectory(logsDir)) {
    try {
      return fileSink(name, logsDir, debugMode, logKey);
    } catch (const std::exception& error) {
      std::cerr << "The log file can not be set up: " << error.what() << std::endl;
    }
  }
  std::cerr << "Logging to the console instead." << std::endl;
  return consoleSink();
}

}  // namespace

void initLogger(std::string_view name, const std::filesystem::path& logsDir, bool debugMode) {
  initLogger(name, logsDir, debugMode, builtInLogKey());
}

void initLogger(std::string_view name, const std::filesystem::path& logsDir, bool debugMode, std::string_view logKey) {
  try {
    // The sink is chosen before the thread pool is created, and its own fallback covers file
    // errors.
    const std::vector<spdlog::sink_ptr> sinks{chooseSink(name, logsDir, debugMode, logKey)};
    // The pool must exist before the logger that is given it. A single worker writes the lines in
    // queue order, and with the block policy a full queue makes callers wait instead of losing
    // lines.
    spdlog::init_thread_pool(kQueueSize, 1, [] {}, [] {});
    auto logger = std::make_shared<spdlog::async_logger>("default", sinks.begin(), sinks.end(), spdlog::thread_pool(),
                                                         spdlog::async_overflow_policy::block);
    // Installed before the level and flush settings, which spdlog applies to the loggers
    // registered at that moment.
    spdlog::set_default_logger(std::move(logger));
    spdlog::set_level(spdlog::level::trace);
    spdlog::set_automatic_registration(true);
    // Warnings and above are flushed at once, lesser lines by the timer within about three
    // seconds.
    spdlog::flush_on(spdlog::level::warn);
    spdlog::flush_every(kFlushInterval);
  } catch (const std::exception& error) {
    // The library's own console logger stays the default, so the program still logs.
    std::cerr << "Logging could not be set up, logging to the console: " << error.what() << std::endl;
  }
}

std::shared_ptr<spdlog::logger> namedLogger(const std::string& name) {
  if (auto logger = spdlog::get(name)) {
    return logger;
  }
  // The clone takes over the default logger's sinks, level and flush level. Later changes to one
  // logger's level do not reach the other.
  auto logger = spdlog::default_logger()->clone(name);
  try {
    // Throws when the name is already taken, which can happen between the lookup above and this
    // call.
    spdlog::register_logger(logger);
  } catch (const spdlog::spdlog_ex&) {
    // Another thread registered the name first.
    return spdlog::get(name);
  }
  return logger;
}

}  // namespace desktop::videowall
