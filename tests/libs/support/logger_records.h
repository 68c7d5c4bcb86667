#pragma once

#include "logger/logger_capture.h"

#include <QString>

#include <algorithm>

// Whether the capture holds a record of `level` whose message contains `text`.
inline bool loggedRecord(const LoggerCapture& capture, LoggerCapture::Level level, const QString& text)
{
  const auto records = capture.records();
  return std::any_of(records.begin(), records.end(), [&](const LoggerCapture::Record& record) {
    return record.level == level && record.message.contains(text);
  });
}
