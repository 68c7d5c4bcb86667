/*
 * Takes usage figures from the kernel: getrusage for this process's processor time, text files
 * under /proc for another process's time and for resident memory. Processor times are running
 * totals, so the usage of a window is the difference between two readings.
 */
#include "process_usage.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace desktop::videowall::benchmark {

namespace {

double seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

}  // namespace

double ownCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double cpuSecondsOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold spaces: the fields are counted after its closing one.
  const auto end = text.rfind(')');
  if (end == std::string::npos) {
    return -1;
  }
  // Steps over the parenthesis and the space behind it: in "42 (a b) S 1" the first word read is
  // S, field 3.
  std::istringstream fields(text.substr(end + 2));
  std::string field;
  // Fields 3 to 13 come before utime (14) and stime (15).
  for (int index = 3; index <= 13 && fields >> field; ++index) {
  }
  unsigned long long user = 0;
  unsigned long long system = 0;
  if (!(fields >> user >> system)) {
    return -1;
  }
  // Both counts are in clock ticks: at 100 a second, 250 user and 50 system ticks give 3.0
  // seconds.
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double ownResidentBytes() {
  std::ifstream file("/proc/self/status");
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with("VmRSS:")) {
      // The kernel gives this figure in units of 1024 bytes.
      return std::stod(line.substr(6)) * 1024.0;
    }
  }
  return 0;
}

}  // namespace desktop::videowall::benchmark
