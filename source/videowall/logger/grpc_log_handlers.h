#pragma once

#include <optional>

#include <google/protobuf/stubs/logging.h>
#include <grpc/support/log.h>
#include <spdlog/common.h>

namespace desktop::videowall {

// gRPC 1.51 and Protocol Buffers 3.21 log through handlers of their own, not through Abseil: these carry
// their lines into the logger "absl" as Abseil's entries are, instead of stderr.
namespace grpc_log_handlers {

// The log level of a gRPC severity; none for a severity that is not logged.
std::optional<spdlog::level::level_enum> levelOf(gpr_log_severity severity);
// The log level of a Protocol Buffers level; none for a level that is not logged.
std::optional<spdlog::level::level_enum> levelOf(google::protobuf::LogLevel level);

// Once per process, after the logger "absl" exists.
void install();

}  // namespace grpc_log_handlers

}  // namespace desktop::videowall
