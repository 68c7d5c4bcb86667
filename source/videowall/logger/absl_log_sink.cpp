/*
 * Forwards each Abseil entry that has a matching level to the spdlog logger "absl". The logger is
 * looked up once, on the first entry, so it must be registered before that.
 */
#include "absl_log_sink.h"

#include <absl/log/log_entry.h>
#include <spdlog/spdlog.h>

namespace desktop::videowall {

std::optional<spdlog::level::level_enum> AbslLogSink::levelOf(absl::LogSeverity severity) {
  switch (severity) {
    case absl::LogSeverity::kInfo:
      return spdlog::level::info;
    case absl::LogSeverity::kWarning:
      return spdlog::level::warn;
    case absl::LogSeverity::kError:
      return spdlog::level::err;
    case absl::LogSeverity::kFatal:
      return spdlog::level::critical;
  }
  // Reached by a value outside the four named severities, which Send then drops.
  return std::nullopt;
}

void AbslLogSink::Send(const absl::LogEntry& entry) {
  // Never destroyed: gRPC threads may still log while the process's static objects are being destroyed.
  static const auto* const kAbslLogger = new std::shared_ptr<spdlog::logger>(spdlog::get("absl"));
  // A failed lookup is kept as null, so later entries are dropped as well.
  if (!*kAbslLogger) {
    return;
  }
  if (const auto level = levelOf(entry.log_severity())) {
    const absl::string_view text = entry.text_message();
    (*kAbslLogger)->log(*level, spdlog::string_view_t(text.data(), text.size()));
  }
}

}  // namespace desktop::videowall
