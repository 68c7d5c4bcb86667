#include "logger/logger_capture.h"

#include <atomic>
#include <cassert>
#include <shared_mutex>

namespace {

// The installed capture; the shared lock keeps it alive while a logging thread records into it.
std::shared_mutex installedMutex;
LoggerCapture* installed = nullptr;

} // namespace

LoggerCapture::LoggerCapture()
{
  std::unique_lock lock(installedMutex);
  assert(installed == nullptr);
  installed = this;
}

LoggerCapture::~LoggerCapture()
{
  std::unique_lock lock(installedMutex);
  installed = nullptr;
}

std::vector<LoggerCapture::Record> LoggerCapture::records() const
{
  std::lock_guard lock(mutex_);
  return records_;
}

bool LoggerCapture::record(Level level, const QString& message, const QString& loggerName)
{
  std::shared_lock lock(installedMutex);
  if (installed == nullptr)
    return false;
  std::lock_guard recordsLock(installed->mutex_);
  installed->records_.push_back({level, message, loggerName});
  return true;
}
