#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace mosaiq::bench {

// How long each benchmark runs: a smoke run (see tests/benchmarks/benchmark_rows.py) takes a few
// seconds in all, a full one repeats each five times.
struct RunLength {
  double minTime;
  int repetitions;
};

// Starts Google Benchmark on the program's arguments after taking --smoke out of them; nothing when
// an argument is neither that nor one of Google Benchmark's.
inline std::optional<RunLength> startGoogleBenchmark(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  const auto smoke = std::find_if(arguments.begin(), arguments.end(),
                                  [](const char* argument) { return std::strcmp(argument, "--smoke") == 0; });
  const bool isSmoke = smoke != arguments.end();
  if (isSmoke) {
    arguments.erase(smoke);
  }
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
    return std::nullopt;
  }
  return isSmoke ? RunLength{0.01, 1} : RunLength{1.0, 5};
}

}  // namespace mosaiq::bench
