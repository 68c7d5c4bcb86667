#pragma once

#include <QCoreApplication>

namespace desktop::videowall::test {

// A few turns of the event loop: what the stores queued for themselves has been handled.
inline void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
  }
}

}  // namespace desktop::videowall::test
