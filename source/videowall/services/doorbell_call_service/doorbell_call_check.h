#pragma once

#include "videowall/checks/checks.h"

// Reports a failed check and goes on: the call flow never throws out of a Qt slot.
#define DOORBELL_CALL_CHECK(condition, message)                                                          \
  do {                                                                                                   \
    if (!(condition)) [[unlikely]] {                                                                     \
      ::desktop::videowall::checks::reportFailure("!(" #condition ")", (message), __FILE__, __LINE__);   \
    }                                                                                                    \
  } while (false)
