#pragma once

#include "logger/logger.h"
#include "tagwell/create_log_message.h"
#include "tagwell/logger_name.h"

// One log line of the updater: the caller's signature, ": " and the parts, under the process-wide
// logger name.
#define NEXVER_LOG(level, ...) Logger::level(createLogMessage(Q_FUNC_INFO, __VA_ARGS__), getLoggerName())
