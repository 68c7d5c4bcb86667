#pragma once

#include <optional>

#include <absl/base/log_severity.h>
#include <absl/log/log_sink.h>
#include <spdlog/common.h>

namespace desktop::videowall {

// Carries Abseil's log entries (gRPC, Protocol Buffers) into the logger "absl".
class AbslLogSink final : public absl::LogSink {
 public:
  // The log level of an Abseil severity; none for a severity that is not logged.
  static std::optional<spdlog::level::level_enum> levelOf(absl::LogSeverity severity);

  void Send(const absl::LogEntry& entry) override;
};

}  // namespace desktop::videowall
