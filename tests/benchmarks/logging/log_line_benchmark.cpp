// What each log file format costs on the logging thread: formatted lines per second of the symmetric
// and the hybrid encrypted formats against plain lines, in the same run. Prints one benchmark row per
// encrypted format on standard output; Google Benchmark's own table goes to standard error.
//   log_line_benchmark [--smoke] [--benchmark_... flags]

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>

#include "../google_benchmark_start.h"
#include "encrypted_pattern_formatter.h"
#include "fernet_log_encryptor.h"
#include "hybrid_log_encryptor.h"
#include "init_logger.h"
#include "log_line_reader.h"

namespace {

using desktop::videowall::kLogPattern;

// A typical line's message.
constexpr std::size_t kMessageLength = 80;

void formatLines(benchmark::State& state, spdlog::formatter& formatter) {
  const std::string text(kMessageLength, 'm');
  const spdlog::details::log_msg message("default", spdlog::level::info, text);
  spdlog::memory_buf_t buffer;
  for (auto _ : state) {
    buffer.clear();
    formatter.format(message, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
}

void plainLine(benchmark::State& state) {
  spdlog::pattern_formatter formatter{std::string(kLogPattern)};
  formatLines(state, formatter);
}

void symmetricLine(benchmark::State& state) {
  desktop::logger::EncryptedPatternFormatter formatter(
      std::string(kLogPattern), std::make_unique<desktop::logger::FernetLogEncryptor>(std::vector<unsigned char>(32, 7)));
  formatLines(state, formatter);
}

void hybridLine(benchmark::State& state) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(desktop::logger::test_reader::generateRsaKey(2048),
                                                          &EVP_PKEY_free);
  desktop::logger::EncryptedPatternFormatter formatter(
      std::string(kLogPattern),
      std::make_unique<desktop::logger::HybridLogEncryptor>(desktop::logger::test_reader::publicKeyPem(key.get())));
  formatLines(state, formatter);
}

// Shows Google Benchmark's table on standard error and keeps the best rate of each benchmark over its
// repetitions: the machine is shared, and the fastest repetition is the one least disturbed.
class BestRateReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && run.real_accumulated_time > 0) {
        double& best = bestRates[run.run_name.function_name];
        best = std::max(best, static_cast<double>(run.iterations) / run.real_accumulated_time);
      }
    }
  }

  std::map<std::string, double> bestRates;
};

void printRow(const std::string& what, double ours, double plain) {
  const double ratio = ours / plain;
  std::cout << R"({"what": ")" << what << R"(", "ours": )" << ours << R"(, "reference": )" << plain
            << R"(, "unit": "lines/s", "ratio": )" << ratio << R"(, "goal": ">= 0.5x plain", "met": )"
            << (ratio >= 0.5 ? "true" : "false") << "}" << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<mosaiq::bench::RunLength> run = mosaiq::bench::startGoogleBenchmark(argc, argv);
  if (!run) {
    return 2;
  }
  for (const auto& [name, function] : {std::pair("plain", &plainLine), std::pair("symmetric", &symmetricLine),
                                       std::pair("hybrid", &hybridLine)}) {
    benchmark::RegisterBenchmark(name, function)->MinTime(run->minTime)->Repetitions(run->repetitions);
  }
  BestRateReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double plain = reporter.bestRates["plain"];
  if (plain <= 0 || reporter.bestRates["symmetric"] <= 0 || reporter.bestRates["hybrid"] <= 0) {
    std::cerr << "log_line_benchmark: a format did not run\n";
    return 1;
  }
  printRow("symmetric log lines (80-character message)", reporter.bestRates["symmetric"], plain);
  printRow("hybrid log lines (80-character message)", reporter.bestRates["hybrid"], plain);
  return 0;
}
