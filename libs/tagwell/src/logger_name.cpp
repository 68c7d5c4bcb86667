#include "tagwell/logger_name.h"

#include <atomic>
#include <forward_list>
#include <mutex>

namespace {

// Readers hold references to the name without any lock, so a stored name is never changed or freed
// before exit: setting a name publishes another entry. Entries are reused by value, so the list holds
// each distinct name once.
struct LoggerNames
{
  std::mutex mutex;
  std::forward_list<QString> names{QString()};
  std::atomic<const QString*> current{&names.front()};
};

LoggerNames& loggerNames()
{
  static LoggerNames instance;
  return instance;
}

} // namespace

void setLoggerName(const QString& loggerName)
{
  LoggerNames& store = loggerNames();
  std::lock_guard lock(store.mutex);
  for (const QString& known : store.names) {
    if (known == loggerName) {
      store.current.store(&known, std::memory_order_release);
      return;
    }
  }
  store.names.push_front(loggerName);
  store.current.store(&store.names.front(), std::memory_order_release);
}

const QString& getLoggerName()
{
  return *loggerNames().current.load(std::memory_order_acquire);
}
