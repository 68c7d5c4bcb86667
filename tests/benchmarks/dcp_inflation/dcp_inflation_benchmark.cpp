// What one compressed data-channel message costs the streaming thread: a message of 100 KB that
// deflated nothing but zeros (it would inflate to about 100 MB) is inflated up to the cap, counted
// and refused, and a three-day timeline (259,201 bytes of seconds) is inflated and parsed; beside each,
// zlib alone inflating the same bytes into a buffer of the cap's size, in the same run. Prints one
// benchmark row per message; Google Benchmark's own table goes to standard error.
//   dcp_inflation_benchmark [--smoke] [--benchmark_... flags]

#include "../google_benchmark_start.h"
#include "compressed_content.h"

#include "orvo/dcp/v1/archive.pb.h"
#include "orvo/dcp/v1/dcp.pb.h"

#include <benchmark/benchmark.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/null_sink.h>
#include <zlib.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace dcp = orvo::dcp::v1;

constexpr std::size_t kMessageBytes = 100 * 1024;

// gzip of `content`, or of zeros until the output reaches `size` bytes when content is empty.
std::string gzip(const std::string& content, std::size_t size = 0) {
  z_stream stream{};
  if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("deflateInit2");
  }
  std::string out;
  std::vector<unsigned char> buffer(1 << 16);
  const std::string zeros(1 << 20, '\0');
  const auto pump = [&](const std::string& input, int flush) {
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    do {
      stream.next_out = buffer.data();
      stream.avail_out = static_cast<uInt>(buffer.size());
      deflate(&stream, flush);
      out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
    } while (stream.avail_out == 0);
  };
  if (content.empty()) {
    while (out.size() < size) {
      pump(zeros, Z_NO_FLUSH);
    }
  } else {
    pump(content, Z_NO_FLUSH);
  }
  pump(std::string(), Z_FINISH);
  deflateEnd(&stream);
  return out;
}

std::string threeDayTimeline() {
  dcp::ServerMsg_Uncompressed content;
  auto* timeline = content.mutable_archive_timeline();
  timeline->set_update_type(dcp::ArchiveTimeline::REPLACE);
  timeline->mutable_ts_range()->mutable_min_value()->set_seconds(1714435200);
  timeline->mutable_ts_range()->mutable_max_value()->set_seconds(1714435200 + 3 * 86400);
  std::string seconds;
  for (std::size_t i = 0; i <= 3 * 86400; ++i) {
    seconds.push_back(i % 2 == 0 ? '\x81' : '\0');
  }
  timeline->set_seconds(seconds);
  return gzip(content.SerializeAsString());
}

const std::string& zeroBomb() {
  static const std::string data = gzip(std::string(), kMessageBytes);
  return data;
}

const std::string& timeline() {
  static const std::string data = threeDayTimeline();
  return data;
}

spdlog::logger& quietLogger() {
  static spdlog::logger logger("dcp_inflation", std::make_shared<spdlog::sinks::null_sink_st>());
  return logger;
}

void ours(benchmark::State& state, const std::string& data) {
  for (auto _ : state) {
    auto content = Orvo::Driftwing::readCompressed(data, quietLogger());
    benchmark::DoNotOptimize(content);
  }
}

// zlib alone, into a buffer of the cap's size allocated once: the least inflating these bytes can cost.
void zlibAlone(benchmark::State& state, const std::string& data) {
  std::vector<unsigned char> out(Orvo::Driftwing::kMaxInflatedBytes);
  for (auto _ : state) {
    z_stream stream{};
    inflateInit2(&stream, 16 + 15);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    inflate(&stream, Z_FINISH);
    benchmark::DoNotOptimize(out.data());
    inflateEnd(&stream);
  }
}

// Keeps the shortest time of each benchmark over its repetitions: the machine is shared, and the
// fastest repetition is the one least disturbed.
class BestTimeReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
        auto [at, added] = bestSeconds.try_emplace(run.run_name.function_name, seconds);
        if (!added) {
          at->second = std::min(at->second, seconds);
        }
      }
    }
  }

  std::map<std::string, double> bestSeconds;
};

void printRow(const std::string& what, double oursMs, double zlibMs, double goalMs) {
  std::cout << R"({"what": ")" << what << R"(", "ours": )" << oursMs << R"(, "reference": )" << zlibMs
            << R"(, "unit": "ms", "ratio": )" << oursMs / zlibMs << R"(, "goal": "<= )" << goalMs
            << R"( ms a message", "met": )" << (oursMs <= goalMs ? "true" : "false") << "}" << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<mosaiq::bench::RunLength> run = mosaiq::bench::startGoogleBenchmark(argc, argv);
  if (!run) {
    return 2;
  }
  using Run = void (*)(benchmark::State&, const std::string&);
  using Data = const std::string& (*)();
  for (const auto& [name, measure, data] :
       {std::tuple<const char*, Run, Data>{"ours_zero_bomb", &ours, &zeroBomb}, {"zlib_zero_bomb", &zlibAlone, &zeroBomb},
        {"ours_timeline", &ours, &timeline}, {"zlib_timeline", &zlibAlone, &timeline}}) {
    benchmark::RegisterBenchmark(name, [measure, data](benchmark::State& state) { measure(state, data()); })
        ->MinTime(run->minTime)
        ->Repetitions(run->repetitions)
        ->Unit(benchmark::kMillisecond);
  }
  BestTimeReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto ms = [&](const char* name) { return reporter.bestSeconds[name] * 1000; };
  if (ms("ours_zero_bomb") <= 0 || ms("zlib_zero_bomb") <= 0 || ms("ours_timeline") <= 0 || ms("zlib_timeline") <= 0) {
    std::cerr << "dcp_inflation_benchmark: a benchmark did not run\n";
    return 1;
  }
  printRow("compressed message of 100 KB of deflated zeros, refused at the " +
               std::to_string(Orvo::Driftwing::kMaxInflatedBytes >> 20) + " MiB cap",
           ms("ours_zero_bomb"), ms("zlib_zero_bomb"), 100);
  printRow("compressed three-day timeline (" + std::to_string(timeline().size()) + " bytes), inflated and parsed",
           ms("ours_timeline"), ms("zlib_timeline"), 5);
  return 0;
}
