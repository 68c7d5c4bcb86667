#pragma once

#include <sys/types.h>

namespace desktop::videowall::benchmark {

// Processor seconds (user and system, all threads) this process has used.
double ownCpuSeconds();
// Processor seconds another process of ours has used so far, read from /proc; -1 when it is gone.
double cpuSecondsOf(pid_t pid);
// This process's resident set size in bytes.
double ownResidentBytes();

}  // namespace desktop::videowall::benchmark
