// What each log file format costs on the logging thread: formatted lines per second, plain and encrypted.

#include <memory>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>

#include "encrypted_pattern_formatter.h"
#include "fernet_log_encryptor.h"
#include "hybrid_log_encryptor.h"
#include "init_logger.h"
#include "log_line_reader.h"

namespace {

using desktop::videowall::kLogPattern;

// Times one formatter on one message. The text and message are made before the loop, so formatting
// and, where there is any, encryption are what is measured.
void formatLines(benchmark::State& state, spdlog::formatter& formatter) {
  const std::string text(static_cast<std::size_t>(state.range(0)), 'm');
  const spdlog::details::log_msg message("default", spdlog::level::info, text);
  spdlog::memory_buf_t buffer;
  for (auto _ : state) {
    // Clearing keeps the buffer's memory, so after the first rounds the loop does not measure
    // allocation.
    buffer.clear();
    formatter.format(message, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
  // The rate flag divides the number of iterations by the measured time, and each iteration
  // formats one line.
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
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
  // Making the RSA key and wrapping the AES key happen before the timed loop. The encryptor reuses
  // its wrapped key, so the result shows the cost per line and not that of RSA.
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(desktop::logger::test_reader::generateRsaKey(2048),
                                                          &EVP_PKEY_free);
  desktop::logger::EncryptedPatternFormatter formatter(
      std::string(kLogPattern),
      std::make_unique<desktop::logger::HybridLogEncryptor>(desktop::logger::test_reader::publicKeyPem(key.get())));
  formatLines(state, formatter);
}

}  // namespace

// The arguments are message lengths in characters, before the pattern adds its prefix.
BENCHMARK(plainLine)->Arg(80)->Arg(1000);
BENCHMARK(symmetricLine)->Arg(80)->Arg(1000);
BENCHMARK(hybridLine)->Arg(80)->Arg(1000);

BENCHMARK_MAIN();
