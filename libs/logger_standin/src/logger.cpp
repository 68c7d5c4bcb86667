#include "logger/logger.h"

#include "logger/logger_capture.h"

#include <cstdio>

namespace {

void write(LoggerCapture::Level level, const char* levelName, const QString& message,
           const QString& loggerName) noexcept
{
  try {
    if (LoggerCapture::record(level, message, loggerName))
      return;
    // One fprintf per line: stdio locks the stream, so lines of several threads do not interleave.
    std::fprintf(stderr, "[%s] %s: %s\n", levelName, loggerName.toUtf8().constData(),
                 message.toUtf8().constData());
  } catch (...) {
    // Logging is best effort and must not throw into its callers' exception handlers.
  }
}

} // namespace

void Logger::debug(const QString& message, const QString& loggerName) noexcept
{
  write(LoggerCapture::Level::Debug, "debug", message, loggerName);
}

void Logger::info(const QString& message, const QString& loggerName) noexcept
{
  write(LoggerCapture::Level::Info, "info", message, loggerName);
}

void Logger::warning(const QString& message, const QString& loggerName) noexcept
{
  write(LoggerCapture::Level::Warning, "warning", message, loggerName);
}

void Logger::error(const QString& message, const QString& loggerName) noexcept
{
  write(LoggerCapture::Level::Error, "error", message, loggerName);
}

void Logger::critical(const QString& message, const QString& loggerName) noexcept
{
  write(LoggerCapture::Level::Critical, "critical", message, loggerName);
}
