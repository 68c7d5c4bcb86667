// Feeds each input of the given files and folders to the fuzz entry point once, as libFuzzer would,
// so that builds without clang replay the whole corpus. As in libFuzzer, -rss_limit_mb=N bounds the
// process's resident memory: an input that makes a parser hold more fails the replay.

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

// The input being replayed, for the memory watch's report.
std::atomic<const std::filesystem::path*> replaying{nullptr};

// Ends the replay, naming the input, once the process's peak resident memory has passed `limitMb`.
void checkMemory(long limitMb) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const long usedMb = usage.ru_maxrss / 1024;
  if (usedMb > limitMb) {
    const std::filesystem::path* input = replaying.load();
    std::fprintf(stderr, "out-of-memory (used: %ldMb; exceeds: %ldMb) replaying %s\n", usedMb, limitMb,
                 input != nullptr ? input->c_str() : "no input");
    std::_Exit(1);
  }
}

// libFuzzer's flag; without it, or at 0, no bound.
long rssLimitMb(int argc, char** argv) {
  constexpr std::string_view flag = "-rss_limit_mb=";
  long limit = 0;
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument.starts_with(flag)) {
      limit = std::strtol(argument.substr(flag.size()).data(), nullptr, 10);
    }
  }
  return limit;
}

}  // namespace

int main(int argc, char** argv) {
  const long limitMb = rssLimitMb(argc, argv);
  if (limitMb > 0) {
    // Looked at while an input runs, as libFuzzer does, so that a blow-up ends before it takes the machine.
    std::thread([limitMb] {
      for (;;) {
        checkMemory(limitMb);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }).detach();
  }
  if (LLVMFuzzerInitialize != nullptr) {
    LLVMFuzzerInitialize(&argc, &argv);
  }
  std::vector<std::filesystem::path> inputs;
  for (int index = 1; index < argc; ++index) {
    // A flag meant for libFuzzer, as an entry point may add: libFuzzer too takes no input from it.
    if (argv[index][0] == '-') {
      continue;
    }
    const std::filesystem::path path(argv[index]);
    if (std::filesystem::is_directory(path)) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        if (entry.is_regular_file()) {
          inputs.push_back(entry.path());
        }
      }
    } else {
      inputs.push_back(path);
    }
  }
  if (inputs.empty()) {
    std::cerr << "no inputs to replay\n";
    return 1;
  }
  std::sort(inputs.begin(), inputs.end());
  for (const std::filesystem::path& input : inputs) {
    // Named before it runs: a crash leaves the name of the input that caused it as the last line.
    std::cerr << "replaying " << input.string() << '\n';
    replaying = &input;
    std::ifstream file(input, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // libFuzzer hands an empty input over without a valid address; a copy makes overreads visible.
    const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput(data.data(), data.size());
    if (limitMb > 0) {
      checkMemory(limitMb);
    }
  }
  replaying = nullptr;
  std::cerr << "replayed " << inputs.size() << " inputs\n";
  return 0;
}
