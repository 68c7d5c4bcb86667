#pragma once

#include <QString>

#ifdef LOGGER_BUILDING
#define LOGGER_EXPORT Q_DECL_EXPORT
#else
#define LOGGER_EXPORT Q_DECL_IMPORT
#endif

// The desktop application's logging entry points, one per level. Callable from any thread at once;
// never throws.
class LOGGER_EXPORT Logger
{
public:
  static void debug(const QString& message, const QString& loggerName) noexcept;
  static void info(const QString& message, const QString& loggerName) noexcept;
  static void warning(const QString& message, const QString& loggerName) noexcept;
  static void error(const QString& message, const QString& loggerName) noexcept;
  static void critical(const QString& message, const QString& loggerName) noexcept;
};
