#include "cubeb_audio_device_module.h"
#include "library_logging.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Orvo::Driftwing {
namespace {

using namespace std::chrono_literals;

bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit = 30s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class CountingTransport : public Rtc::AudioTransport {
 public:
  std::size_t pullPlayout(std::int16_t*, std::size_t frames, int sampleRate, int channels) override {
    EXPECT_EQ(frames, static_cast<std::size_t>(sampleRate / 100));
    EXPECT_EQ(channels, 1);
    ++pulls;
    return frames;
  }
  void pushRecorded(const std::int16_t*, std::size_t frames, int sampleRate, int channels) override {
    EXPECT_EQ(frames, static_cast<std::size_t>(sampleRate / 100));
    EXPECT_EQ(channels, 1);
    ++pushes;
  }
  std::atomic<int> pulls = 0;
  std::atomic<int> pushes = 0;
};

// The module's log lines while a test runs, at every level.
class ModuleLog {
 public:
  ModuleLog() : logger_(registeredLogger("cubeb")), sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
    level_ = logger_->level();
    logger_->set_level(spdlog::level::trace);
    logger_->sinks().push_back(sink_);
  }
  ~ModuleLog() {
    logger_->sinks().pop_back();
    logger_->set_level(level_);
  }
  ModuleLog(const ModuleLog&) = delete;
  ModuleLog& operator=(const ModuleLog&) = delete;

  bool has(spdlog::level::level_enum level, const std::string& text) const {
    const auto lines = sink_->last_raw();
    return std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
      return line.level == level && std::string(line.payload.begin(), line.payload.end()) == text;
    });
  }

 private:
  std::shared_ptr<spdlog::logger> logger_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  spdlog::level::level_enum level_;
};

// A PulseAudio daemon of the test's own on a private socket, with no sink until one is loaded. This
// process's PULSE_SERVER points at it, so nothing reaches the machine's sound hardware or server.
class SoundServer {
 public:
  SoundServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cubeb-module-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    server_ = "unix:" + dir_ + "/native";
    const std::vector<std::string> environment = {"HOME=" + dir_, "XDG_RUNTIME_DIR=" + dir_,
                                                  "PULSE_RUNTIME_PATH=" + dir_ + "/runtime",
                                                  "PULSE_STATE_PATH=" + dir_ + "/state", "PATH=/usr/bin:/bin"};
    const std::vector<std::string> arguments = {"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1",
                                                "--use-pid-file=no", "--log-target=stderr", "--log-level=error",
                                                "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + dir_ + "/native"};
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
      argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& variable : environment) {
      envp.push_back(const_cast<char*>(variable.c_str()));
    }
    envp.push_back(nullptr);
    if (!dir_.empty()) {
      pid_ = fork();
      if (pid_ == 0) {
        // The daemon goes with the test, even when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execvpe("pulseaudio", argv.data(), envp.data());
        _exit(127);
      }
    }
    setenv("PULSE_SERVER", server_.c_str(), 1);
  }
  ~SoundServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    unsetenv("PULSE_SERVER");
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  bool ready() const {
    return pid_ > 0 && waitUntil([this] { return pactl("info").has_value(); });
  }

  // pactl's output, or nothing when it failed.
  std::optional<std::string> pactl(const std::string& arguments) const {
    const std::string command = "pactl -s '" + server_ + "' " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
      return std::nullopt;
    }
    std::string output;
    std::array<char, 4096> chunk{};
    std::size_t read = 0;
    while ((read = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
      output.append(chunk.data(), read);
    }
    return pclose(pipe) == 0 ? std::optional<std::string>(output) : std::nullopt;
  }

  bool lists(const std::string& what, const std::string& text) const {
    const auto output = pactl("list " + what);
    return output && output->find(text) != std::string::npos;
  }

 private:
  std::string dir_;
  std::string server_;
  pid_t pid_ = -1;
};

TEST(CubebAudioDeviceModuleTest, StreamOperationsBeforeInitSayTheModuleIsNotInitialized) {
  ModuleLog log;
  CubebAudioDeviceModule module;
  EXPECT_FALSE(module.initialized());
  EXPECT_FALSE(module.startRecording());
  EXPECT_FALSE(module.startPlayout());
  EXPECT_FALSE(module.playing());
  EXPECT_FALSE(module.recording());
  module.stopPlayout();
  module.stopRecording();
  EXPECT_EQ(module.playoutDelay(), -1);
  for (const char* text :
       {"StartRecording: module isn't initialized.", "StartPlayout: module isn't initialized.",
        "Playing: module isn't initialized.", "Recording: module isn't initialized.",
        "StopPlayout: module isn't initialized.", "StopRecording: module isn't initialized.",
        "PlayoutDelay: module isn't initialized."}) {
    EXPECT_TRUE(log.has(spdlog::level::err, text)) << text;
  }
}

// Against a sound server with no output device: playout is started all the same and waits; a sink
// that appears later is picked up, plays, and the input records from its monitor.
TEST(CubebAudioDeviceModuleTest, PlaysOnASinkThatAppearsAfterStartAndTearsDownCleanly) {
  SoundServer server;
  ASSERT_TRUE(server.ready()) << "no PulseAudio daemon";
  ModuleLog log;
  CountingTransport transport;
  CubebAudioDeviceModule module;
  module.registerAudioTransport(&transport);
  ASSERT_TRUE(module.init());
  ASSERT_TRUE(module.initialized()) << "cubeb did not reach the test's PulseAudio daemon";
  EXPECT_TRUE(log.has(spdlog::level::debug, "module successfully initialized"));
  EXPECT_TRUE(server.lists("clients", "application.name = \"Orvo Kordel audio backend\""));

  EXPECT_TRUE(module.startPlayout());
  EXPECT_TRUE(module.playing());
  EXPECT_FALSE(server.lists("sink-inputs", "Orvo output"));

  ASSERT_TRUE(server.pactl("load-module module-null-sink sink_name=speaker").has_value());
  ASSERT_TRUE(waitUntil([&] { return server.lists("sink-inputs", "media.name = \"Orvo output\""); }))
      << "the playout stream was not rebuilt on the new sink";
  ASSERT_TRUE(waitUntil([&] { return transport.pulls.load() > 5; }));
  EXPECT_TRUE(module.playing());
  EXPECT_GE(module.playoutDelay(), 0);

  EXPECT_TRUE(module.startRecording());
  EXPECT_TRUE(module.recording());
  ASSERT_TRUE(waitUntil([&] { return server.lists("source-outputs", "media.name = \"Orvo input\""); }));
  ASSERT_TRUE(waitUntil([&] { return transport.pushes.load() > 5; }));

  module.stopPlayout();
  module.stopRecording();
  EXPECT_FALSE(module.playing());
  EXPECT_FALSE(module.recording());
  EXPECT_EQ(module.playoutDelay(), 0);
  EXPECT_TRUE(waitUntil([&] { return !server.lists("sink-inputs", "Orvo output"); }));
  module.terminate();
  EXPECT_FALSE(module.initialized());
  EXPECT_TRUE(log.has(spdlog::level::info, "module has been terminated."));
  module.terminate();
}

}  // namespace
}  // namespace Orvo::Driftwing
