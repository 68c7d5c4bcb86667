#pragma once

#include "check_violation.h"

#include <string_view>

namespace desktop::videowall::checks {

// Debug mode turns every failed check into an abort. The program entry sets it once, before any
// other thread exists; afterwards it is only read.
bool isDebug();
void setDebugMode(bool debug);

// Logs a failed check at critical level; in debug mode then flushes logging and aborts.
void reportFailure(std::string_view expression, std::string_view message, std::string_view file, int line);

}  // namespace desktop::videowall::checks

// Fails with CheckViolation(message) when condition is false (after reporting it).
#define VIDEOWALL_CHECK(condition, message)                                                              \
  do {                                                                                                   \
    if (!(condition)) [[unlikely]] {                                                                     \
      ::desktop::videowall::checks::reportFailure("!(" #condition ")", (message), __FILE__, __LINE__);   \
      throw ::desktop::videowall::checks::CheckViolation(std::string(message));                          \
    }                                                                                                    \
  } while (false)

// Leaves the enclosing function with the fallback (nothing for a void function) when condition is
// false (after reporting it).
#define VIDEOWALL_CHECK_RETURN(condition, message, ...)                                                  \
  do {                                                                                                   \
    if (!(condition)) [[unlikely]] {                                                                     \
      ::desktop::videowall::checks::reportFailure("!(" #condition ")", (message), __FILE__, __LINE__);   \
      return __VA_ARGS__;                                                                                \
    }                                                                                                    \
  } while (false)
