/*
 * Redirects the log output of gRPC and Protocol Buffers to the spdlog logger "absl". Each
 * library's callback maps its severity with levelOf and passes the text to write, which both
 * share.
 */
#include "grpc_log_handlers.h"

#include <memory>
#include <string>

#include <spdlog/spdlog.h>

namespace desktop::videowall::grpc_log_handlers {

namespace {

void write(spdlog::level::level_enum level, const char* message) {
  // Never destroyed: gRPC threads may still log while the process's static objects are being destroyed.
  static const auto* const kLogger = new std::shared_ptr<spdlog::logger>(spdlog::get("absl"));
  // The logger is looked up once, at the first write. If "absl" is not registered by then, the
  // null stays and later lines are dropped too.
  if (*kLogger && message) {
    (*kLogger)->log(level, spdlog::string_view_t(message));
  }
}

void logGrpc(gpr_log_func_args* args) {
  if (const auto level = levelOf(args->severity)) {
    write(*level, args->message);
  }
}

void logProtobuf(google::protobuf::LogLevel protobufLevel, const char* /*file*/, int /*line*/,
                 const std::string& message) {
  if (const auto level = levelOf(protobufLevel)) {
    // The text is passed as a C string, so it ends at the first NUL character.
    write(*level, message.c_str());
  }
}

}  // namespace

std::optional<spdlog::level::level_enum> levelOf(gpr_log_severity severity) {
  switch (severity) {
    case GPR_LOG_SEVERITY_INFO:
      return spdlog::level::info;
    case GPR_LOG_SEVERITY_ERROR:
      return spdlog::level::err;
    // Debug lines get no level, and logGrpc skips them.
    case GPR_LOG_SEVERITY_DEBUG:
      break;
  }
  return std::nullopt;
}

std::optional<spdlog::level::level_enum> levelOf(google::protobuf::LogLevel level) {
  switch (level) {
    case google::protobuf::LOGLEVEL_INFO:
      return spdlog::level::info;
    case google::protobuf::LOGLEVEL_WARNING:
      return spdlog::level::warn;
    case google::protobuf::LOGLEVEL_ERROR:
      return spdlog::level::err;
    case google::protobuf::LOGLEVEL_FATAL:
      return spdlog::level::critical;
  }
  return std::nullopt;
}

void install() {
  // Both setters replace a process-wide handler.
  gpr_set_log_function(logGrpc);
  google::protobuf::SetLogHandler(logProtobuf);
}

}  // namespace desktop::videowall::grpc_log_handlers
