#pragma once

#include "logger/logger.h"

#include <QString>

#include <mutex>
#include <vector>

// Test hook of the stand-in: while a LoggerCapture lives, every Logger call is recorded here instead of
// being written to standard error. One capture at a time.
class LOGGER_EXPORT LoggerCapture
{
public:
  enum class Level { Debug, Info, Warning, Error, Critical };

  struct Record
  {
    Level level;
    QString message;
    QString loggerName;

    bool operator==(const Record&) const = default;
  };

  LoggerCapture();
  ~LoggerCapture();
  LoggerCapture(const LoggerCapture&) = delete;
  LoggerCapture& operator=(const LoggerCapture&) = delete;

  std::vector<Record> records() const;

  // Called by Logger: records the line when a capture is installed, else returns false.
  static bool record(Level level, const QString& message, const QString& loggerName);

private:
  mutable std::mutex mutex_;
  std::vector<Record> records_;
};
