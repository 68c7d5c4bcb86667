/*
 * Exercises CubebAudioDeviceModule through its calls, the lines it logs and what PulseAudio
 * reports about its streams. The tests that need sound start a private daemon with SoundServer,
 * which points PULSE_SERVER at its socket, so it has to be constructed before the module's init
 * connects. The module then pulls and pushes audio through CountingTransport, while pactl, asked
 * through SoundServer, shows from outside whether a stream exists, is corked or is muted. Stream
 * and client changes reach the daemon with a delay, so checks on them are mostly polled with
 * waitUntil. The answer tables hold the expected result and log line of operations by module
 * state, and expectAnswers compares them using moduleLines to capture the log.
 */
#include "cubeb_audio_device_module.h"

#include "audio_device_operations.h"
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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace Orvo::Driftwing {
namespace {

using namespace std::chrono_literals;

// Polls every 20 ms and tests the condition before the clock, so done runs at least once even with
// a zero limit. The limit is checked only between calls: a slow done, such as one that runs pactl,
// can stretch the wait beyond it.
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

// Stands in for the media layer and checks the shape of each request: mono, in blocks of 10 ms, so
// at 48000 Hz a block must have 48000 / 100 = 480 frames. The counters are atomic because the test
// thread reads them while audio is running.
class CountingTransport : public Rtc::AudioTransport {
 public:
  std::size_t pullPlayout(std::int16_t*, std::size_t frames, int sampleRate, int channels) override {
    EXPECT_EQ(frames, static_cast<std::size_t>(sampleRate / 100));
    EXPECT_EQ(channels, 1);
    ++pulls;
    // Reports the whole block as delivered though the buffer is left unwritten; the tests look at
    // the number of calls, not at the sound.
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

// The lines a logger writes while a test runs, at every level.
class ModuleLog {
 public:
  // Attaches a second sink to the shared registered logger, next to those it already has. The
  // level has to drop to trace as well, because a logger filters by its own level before any sink
  // sees the line. The ring buffer keeps the last 256 lines.
  explicit ModuleLog(const std::string& name)
      : logger_(registeredLogger(name)), sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
    level_ = logger_->level();
    logger_->set_level(spdlog::level::trace);
    logger_->sinks().push_back(sink_);
  }
  ~ModuleLog() {
    // Removes whatever sink is last, so two of these on the same logger must be destroyed in
    // reverse order of construction, and no other sink may be added to it in between.
    logger_->sinks().pop_back();
    logger_->set_level(level_);
  }
  ModuleLog(const ModuleLog&) = delete;
  ModuleLog& operator=(const ModuleLog&) = delete;

  // Error lines as their bare text, every other line behind its level's name.
  std::vector<std::string> texts() const {
    std::vector<std::string> texts;
    for (const auto& line : sink_->last_raw()) {
      // The payload is the message alone, without the time stamp or logger name that a sink's
      // pattern would add, so it can be compared with fixed strings.
      const std::string text(line.payload.begin(), line.payload.end());
      if (line.level == spdlog::level::err) {
        texts.push_back(text);
      } else {
        const auto level = spdlog::level::to_string_view(line.level);
        // An info line "module has been terminated." becomes "info: module has been terminated.",
        // while the same text at error level would stay bare.
        texts.push_back(std::string(level.begin(), level.end()) + ": " + text);
      }
    }
    return texts;
  }

 private:
  std::shared_ptr<spdlog::logger> logger_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  spdlog::level::level_enum level_;
};

// Runs the call and returns what it wrote to the "cubeb" logger. Lines of other loggers, such as
// "cubeb-playout", are not included. The texts are copied out before log is destroyed and the
// logger gets its old level back.
std::vector<std::string> moduleLines(const std::function<void()>& call) {
  ModuleLog log("cubeb");
  call();
  return log.texts();
}

// A PulseAudio daemon of the test's own on a private socket, with no sink until one is loaded. This
// process's PULSE_SERVER points at it, so nothing reaches the machine's sound hardware or server.
class SoundServer {
 public:
  // Starts the daemon but does not wait for it; callers must check ready() before using it.
  SoundServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "cubeb-module-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer. If it fails, dir_ stays
    // empty, nothing is forked, pid_ stays -1 and ready() returns false at once.
    dir_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    server_ = "unix:" + dir_ + "/native";
    // The daemon gets this environment in place of the test's own, so its home, runtime and state
    // directories all lie in the temporary directory and go away with it.
    const std::vector<std::string> environment = {"HOME=" + dir_, "XDG_RUNTIME_DIR=" + dir_,
                                                  "PULSE_RUNTIME_PATH=" + dir_ + "/runtime",
                                                  "PULSE_STATE_PATH=" + dir_ + "/state", "PATH=/usr/bin:/bin"};
    // Not daemonizing keeps pid_ the process that the destructor must signal. -n skips the default
    // startup script, which would load sinks of its own, and the idle time of -1 keeps the daemon
    // up while no client is connected. Anonymous access lets clients in without a shared cookie.
    const std::vector<std::string> arguments = {"pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1",
                                                "--use-pid-file=no", "--log-target=stderr", "--log-level=error",
                                                "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + dir_ + "/native"};
    // The arrays only point into the strings above, so those vectors must stay alive and unchanged
    // until exec. Both arrays need a closing null pointer.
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
      // The arrays are ready before the fork so that the child goes almost straight to exec; work
      // that takes locks could hang there if another thread held one at the time of the fork.
      pid_ = fork();
      if (pid_ == 0) {
        // The daemon goes with the test, even when the test crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The program is looked up in this process's PATH; the one in envp is only what the daemon
        // itself sees. The call returns only when it fails.
        execvpe("pulseaudio", argv.data(), envp.data());
        // Leaves without running exit handlers or flushing buffers copied from the parent, and
        // keeps the child from carrying on as a second test run. The parent notices through
        // ready(), which then times out.
        _exit(127);
      }
    }
    // Replaces any value already set, and must happen before a module connects, since the
    // PulseAudio client library reads this variable to find its server.
    setenv("PULSE_SERVER", server_.c_str(), 1);
  }
  ~SoundServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Waits until the daemon has really ended, which also reaps it, so that it no longer uses
      // the directory removed below.
      waitpid(pid_, nullptr, 0);
    }
    unsetenv("PULSE_SERVER");
    if (!dir_.empty()) {
      std::error_code ignored;
      // The overload with an error code reports failure without throwing, which a destructor must
      // not do.
      std::filesystem::remove_all(dir_, ignored);
    }
  }
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  // A started process may not have opened its socket yet, so this repeats a harmless query until
  // it is answered. Without a child it returns false without waiting.
  bool ready() const {
    return pid_ > 0 && waitUntil([this] { return pactl("info").has_value(); });
  }

  // pactl's output, or nothing when it failed.
  std::optional<std::string> pactl(const std::string& arguments) const {
    // The C locale keeps labels and values such as "Corked" and "yes" untranslated for the parsers
    // below. The arguments go to the shell unquoted, so a caller can pass several words but must
    // quote anything special to the shell.
    const std::string command = "LC_ALL=C pactl -s '" + server_ + "' " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
      return std::nullopt;
    }
    std::string output;
    std::array<char, 4096> chunk{};
    std::size_t read = 0;
    // Reads to the end of the output before pclose, since pactl could otherwise be cut off while
    // still writing.
    while ((read = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
      output.append(chunk.data(), read);
    }
    return pclose(pipe) == 0 ? std::optional<std::string>(output) : std::nullopt;
  }

  // A failed pactl gives false just like a missing text, so a false result alone does not show
  // that the daemon answered.
  bool lists(const std::string& what, const std::string& text) const {
    const auto output = pactl("list " + what);
    return output && output->find(text) != std::string::npos;
  }

  // The index of the module that holds the new sink.
  std::optional<std::string> loadNullSink(const std::string& name) const {
    auto index = pactl("load-module module-null-sink sink_name=" + name);
    if (index) {
      // Cuts the trailing newline so the index can be put into another command: "23\n" has its
      // last other character at 1, so erasing from 2 leaves "23". For blank output npos + 1 wraps
      // to 0 and the string becomes empty.
      index->erase(index->find_last_not_of(" \n") + 1);
    }
    return index;
  }

  // The short listing has one line per entry, so newlines are counted. Zero means either no
  // entries or a failed pactl.
  std::size_t count(const std::string& what) const {
    const auto output = pactl("list short " + what);
    return output ? static_cast<std::size_t>(std::count(output->begin(), output->end(), '\n')) : 0;
  }

  // A field of the sink input or source output ("sink-inputs", "source-outputs") with that media
  // name, as pactl lists it; empty when there is none.
  std::string streamField(const std::string& kind, const std::string& mediaName, const std::string& field,
                          const std::string& separator = ": ") const {
    const auto output = pactl("list " + kind);
    if (!output) {
      return {};
    }
    std::size_t begin = 0;
    while (begin < output->size()) {
      std::size_t end = output->find("\n\n", begin);
      // Entries are separated by a blank line. The last one has none after it and runs to the end
      // of the output; begin then lands past the end and the loop stops.
      end = end == std::string::npos ? output->size() : end;
      const std::string block = output->substr(begin, end - begin);
      begin = end + 2;
      // The quotes are part of the search, so the media name must match in full and not just as
      // the start of a longer one.
      if (block.find("media.name = \"" + mediaName + "\"") == std::string::npos) {
        continue;
      }
      std::istringstream lines(block);
      std::string line;
      while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        const std::string label = field + separator;
        // The label must open the line after its indentation. With field "Corked" and the default
        // separator, "\tCorked: yes" matches at 1 and gives "yes"; with field "Sink Input #" and
        // an empty separator, "Sink Input #7" gives "7".
        if (start != std::string::npos && line.compare(start, label.size(), label) == 0) {
          return line.substr(start + label.size());
        }
      }
    }
    return {};
  }

 private:
  // Empty when the temporary directory could not be made, which the destructor takes as nothing to
  // remove.
  std::string dir_;
  std::string server_;
  // Stays -1 when no fork took place. The test for a positive value before kill matters, because
  // kill with -1 would signal every process this one may signal.
  pid_t pid_ = -1;
};

// The answers that do not depend on the module's state.
const AudioDeviceAnswers kFixedAnswers = {
    {"ActiveAudioLayer", {0, static_cast<std::int64_t>(Rtc::AudioLayer::kPlatformDefaultAudio)}},
    {"PlayoutDevices", {1}},
    {"RecordingDevices", {1}},
    {"PlayoutDeviceName", {-1, kUntouched, "PlayoutDeviceName: not expected to be called."}},
    {"RecordingDeviceName", {-1, kUntouched, "RecordingDeviceName: not expected to be called."}},
    {"SetPlayoutDevice(1)", {0}},
    {"SetRecordingDevice(1)", {0}},
    {"PlayoutIsAvailable", {0, kYes}},
    {"RecordingIsAvailable", {0, kYes}},
    {"InitSpeaker", {0}},
    {"SpeakerIsInitialized", {kYes}},
    {"InitMicrophone", {0}},
    {"MicrophoneIsInitialized", {kYes}},
    {"SpeakerVolumeIsAvailable", {0, kNo}},
    {"SetSpeakerVolume", {-1, kUntouched, "SetSpeakerVolume: not expected to be called."}},
    {"SpeakerVolume", {-1, kUntouched, "SpeakerVolume: not expected to be called."}},
    {"MaxSpeakerVolume", {-1, kUntouched, "MaxSpeakerVolume: not expected to be called."}},
    {"MinSpeakerVolume", {-1, kUntouched, "MinSpeakerVolume: not expected to be called."}},
    {"MicrophoneVolumeIsAvailable", {0, kNo}},
    {"SetMicrophoneVolume", {-1, kUntouched, "SetMicrophoneVolume: not expected to be called."}},
    {"MicrophoneVolume", {-1, kUntouched, "MicrophoneVolume: not expected to be called."}},
    {"MaxMicrophoneVolume", {-1, kUntouched, "MaxMicrophoneVolume: not expected to be called."}},
    {"MinMicrophoneVolume", {-1, kUntouched, "MinMicrophoneVolume: not expected to be called."}},
    {"SpeakerMuteIsAvailable", {0, kNo}},
    {"SetSpeakerMute", {-1, kUntouched, "SetSpeakerMute: not expected to be called."}},
    {"SpeakerMute", {-1, kUntouched, "SpeakerMute: not expected to be called."}},
    {"MicrophoneMuteIsAvailable", {0, kNo}},
    {"SetMicrophoneMute", {-1, kUntouched, "SetMicrophoneMute: not expected to be called."}},
    {"MicrophoneMute", {0, kNo}},
    {"StereoPlayoutIsAvailable", {0, kNo}},
    {"SetStereoPlayout(true)", {-1}},
    {"SetStereoPlayout(false)", {-1}},
    {"StereoPlayout", {0, kNo}},
    {"StereoRecordingIsAvailable", {0, kNo}},
    {"SetStereoRecording(true)", {-1}},
    {"SetStereoRecording(false)", {-1}},
    {"StereoRecording", {0, kNo}},
    {"BuiltInAECIsAvailable", {kNo}},
    {"BuiltInAGCIsAvailable", {kNo}},
    {"BuiltInNSIsAvailable", {kNo}},
    {"EnableBuiltInAEC(true)", {-1}},
    {"EnableBuiltInAEC(false)", {0}},
    {"EnableBuiltInAGC(true)", {-1}},
    {"EnableBuiltInAGC(false)", {0}},
    {"EnableBuiltInNS(true)", {-1}},
    {"EnableBuiltInNS(false)", {0}},
    {"GetPlayoutUnderrunCount", {-1, kUntouched, "GetPlayoutUnderrunCount: not expected to be called."}},
};

// The stream operations without the streams that Init makes: before Init, after Terminate.
const AudioDeviceAnswers kUninitialisedAnswers = {
    {"Initialized", {kNo}},
    {"InitPlayout", {-1, kUntouched, "InitPlayout: module isn't initialized."}},
    {"PlayoutIsInitialized", {kNo, kUntouched, "PlayoutIsInitialized: module isn't initialized."}},
    {"InitRecording", {-1, kUntouched, "InitRecording: module isn't initialized."}},
    {"RecordingIsInitialized", {kNo, kUntouched, "RecordingIsInitialized: module isn't initialized."}},
    {"StartPlayout", {-1, kUntouched, "StartPlayout: module isn't initialized."}},
    {"StopPlayout", {-1, kUntouched, "StopPlayout: module isn't initialized."}},
    {"Playing", {kNo, kUntouched, "Playing: module isn't initialized."}},
    {"StartRecording", {-1, kUntouched, "StartRecording: module isn't initialized."}},
    {"StopRecording", {-1, kUntouched, "StopRecording: module isn't initialized."}},
    {"Recording", {kNo, kUntouched, "Recording: module isn't initialized."}},
    {"PlayoutDelay", {-1, kUntouched, "PlayoutDelay: module isn't initialized."}},
};

// After Init, before any stream is opened.
const AudioDeviceAnswers kIdleAnswers = {
    {"Initialized", {kYes}},
    {"PlayoutIsInitialized", {kNo}},
    {"RecordingIsInitialized", {kNo}},
    {"Playing", {kNo}},
    {"Recording", {kNo}},
    {"StopPlayout", {0}},
    {"StopRecording", {0}},
    {"PlayoutDelay", {0, 0}},
};

// Compares the full name with its argument, so "SetStereoPlayout(true)" and
// "SetStereoPlayout(false)" need an entry each.
bool listed(const AudioDeviceAnswers& answers, const std::string& name) {
  return std::any_of(answers.begin(), answers.end(), [&](const auto& answer) { return answer.first == name; });
}

// Guards the tables against gaps: an operation added to audioDeviceOperations() without an entry
// in the fixed or uninitialised table fails here by name. The three exceptions have no table
// entry; the tests below call them directly.
TEST(CubebAudioDeviceModuleTest, TheTablesAnswerEveryOperation) {
  for (const AudioDeviceOperation& operation : audioDeviceOperations()) {
    EXPECT_TRUE(listed(kFixedAnswers, operation.name) || listed(kUninitialisedAnswers, operation.name) ||
                operation.name == "RegisterAudioCallback" || operation.name == "Init" || operation.name == "Terminate")
        << operation.name;
  }
}

TEST(CubebAudioDeviceModuleTest, BeforeInitStreamOperationsSayTheModuleIsNotInitialized) {
  CubebAudioDeviceModule module;
  expectAnswers(module, kFixedAnswers, moduleLines);
  expectAnswers(module, kUninitialisedAnswers, moduleLines);
}

// The daemon has two output devices (and their monitors as inputs): the module still offers the
// default devices only, and refuses what it does not offer just as without a sound server.
TEST(CubebAudioDeviceModuleTest, AnswersOnASoundServerWithSeveralDevicesAndAfterTerminate) {
  SoundServer server;
  ASSERT_TRUE(server.ready()) << "no PulseAudio daemon";
  ASSERT_TRUE(server.loadNullSink("first"));
  ASSERT_TRUE(server.loadNullSink("second"));
  ASSERT_EQ(server.count("sinks"), 2U);
  // Each null sink brings one monitor source, so two sinks must give two sources.
  ASSERT_EQ(server.count("sources"), 2U);

  CubebAudioDeviceModule module;
  // Compares the complete list of lines, so an extra warning during init fails as well as a
  // missing message.
  EXPECT_EQ(moduleLines([&] { EXPECT_EQ(module.init(), 0); }),
            std::vector<std::string>{"debug: module successfully initialized"});
  // A result of 0 from init is not taken as proof of a connection; this separate check stops the
  // test before the daemon is asked about the module.
  ASSERT_TRUE(module.initialized()) << "cubeb did not reach the test's PulseAudio daemon";
  EXPECT_TRUE(server.lists("clients", "application.name = \"Orvo Kordel audio backend\""));
  expectAnswers(module, kFixedAnswers, moduleLines);
  expectAnswers(module, kIdleAnswers, moduleLines);
  // Neither init nor the operations in the two tables may have left a stream open on the server.
  EXPECT_FALSE(server.lists("sink-inputs", "Orvo output"));
  EXPECT_FALSE(server.lists("source-outputs", "Orvo input"));

  EXPECT_EQ(moduleLines([&] { EXPECT_EQ(module.terminate(), 0); }),
            std::vector<std::string>{"info: module has been terminated."});
  // The daemon may drop the client from its list a little after terminate returns, so this is
  // polled.
  EXPECT_TRUE(waitUntil([&] { return !server.lists("clients", "Orvo Kordel audio backend"); }));
  // Terminate must bring back the same answers and error lines as before Init, and leave the fixed
  // ones as they were.
  expectAnswers(module, kUninitialisedAnswers, moduleLines);
  expectAnswers(module, kFixedAnswers, moduleLines);
}

// Init opens the stream paused, start runs it, stop takes it away; the module never reads or
// changes the volume or mute of its streams.
TEST(CubebAudioDeviceModuleTest, PlaysAndRecordsOnTheDefaultDevices) {
  SoundServer server;
  ASSERT_TRUE(server.ready()) << "no PulseAudio daemon";
  ASSERT_TRUE(server.loadNullSink("speaker"));
  // Declared before the module, so it is destroyed after it and the registered pointer stays valid
  // for the module's whole life. The server, declared first, outlasts both.
  CountingTransport transport;
  CubebAudioDeviceModule module;
  EXPECT_EQ(module.registerAudioTransport(&transport), 0);
  ASSERT_EQ(module.init(), 0);
  ASSERT_TRUE(module.initialized());

  EXPECT_EQ(module.initPlayout(), 0);
  EXPECT_TRUE(module.playoutIsInitialized());
  EXPECT_FALSE(module.playing());
  // Corked is PulseAudio's word for paused. This is read once without polling, so the stream must
  // already exist on the server when initPlayout returns.
  EXPECT_EQ(server.streamField("sink-inputs", "Orvo output", "Corked"), "yes");
  EXPECT_EQ(module.startPlayout(), 0);
  EXPECT_TRUE(module.playing());
  ASSERT_TRUE(waitUntil([&] { return server.streamField("sink-inputs", "Orvo output", "Corked") == "no"; }));
  // More than five pulls show that audio keeps flowing; at 10 ms a block, six pulls are 60 ms of
  // sound.
  ASSERT_TRUE(waitUntil([&] { return transport.pulls.load() > 5; }));
  // A start value that a real delay should not reach, so the check below also fails if the call
  // returns 0 without writing its result.
  std::uint32_t delay = 12345;
  EXPECT_EQ(module.playoutDelay(delay), 0);
  EXPECT_LT(delay, 12345U);

  const std::string sinkInput = server.streamField("sink-inputs", "Orvo output", "Sink Input #", "");
  ASSERT_FALSE(sinkInput.empty());
  // Sets the volume from outside to a value other than the default, so that a module call which
  // changed or reset it would show up in the check after the calls.
  ASSERT_TRUE(server.pactl("set-sink-input-volume " + sinkInput + " 50%").has_value());
  ASSERT_TRUE(waitUntil(
      [&] { return server.streamField("sink-inputs", "Orvo output", "Volume").find("50%") != std::string::npos; }));
  std::uint32_t volume = 0;
  bool muted = false;
  EXPECT_EQ(module.setSpeakerVolume(100), -1);
  EXPECT_EQ(module.speakerVolume(volume), -1);
  EXPECT_EQ(module.setSpeakerMute(true), -1);
  EXPECT_EQ(module.speakerMute(muted), -1);
  EXPECT_NE(server.streamField("sink-inputs", "Orvo output", "Volume").find("50%"), std::string::npos);
  EXPECT_EQ(server.streamField("sink-inputs", "Orvo output", "Mute"), "no");

  EXPECT_EQ(module.initRecording(), 0);
  EXPECT_TRUE(module.recordingIsInitialized());
  EXPECT_EQ(server.streamField("source-outputs", "Orvo input", "Corked"), "yes");
  EXPECT_EQ(module.startRecording(), 0);
  EXPECT_TRUE(module.recording());
  ASSERT_TRUE(waitUntil([&] { return server.streamField("source-outputs", "Orvo input", "Corked") == "no"; }));
  ASSERT_TRUE(waitUntil([&] { return transport.pushes.load() > 5; }));
  // The refusal is checked on both sides: the module returns -1, and the stream on the server is
  // still not muted.
  EXPECT_EQ(module.setMicrophoneMute(true), -1);
  EXPECT_EQ(server.streamField("source-outputs", "Orvo input", "Mute"), "no");

  EXPECT_EQ(module.stopPlayout(), 0);
  EXPECT_EQ(module.stopRecording(), 0);
  EXPECT_TRUE(waitUntil([&] { return !server.lists("sink-inputs", "Orvo output"); }));
  EXPECT_TRUE(waitUntil([&] { return !server.lists("source-outputs", "Orvo input"); }));
  // Stopping both streams must lead back to the state right after Init, with the module still
  // initialised and a delay of 0.
  expectAnswers(module, kIdleAnswers, moduleLines);
  EXPECT_EQ(module.terminate(), 0);
}

// Against a sound server with no output device: playout is initialised and started all the same
// and waits; a sink that appears later is picked up and plays.
TEST(CubebAudioDeviceModuleTest, PlaysOnASinkThatAppearsAfterStart) {
  SoundServer server;
  ASSERT_TRUE(server.ready()) << "no PulseAudio daemon";
  CountingTransport transport;
  CubebAudioDeviceModule module;
  module.registerAudioTransport(&transport);
  ASSERT_EQ(module.init(), 0);
  ASSERT_TRUE(module.initialized());

  // Rebuilds happen outside the test's own calls, so this log stays attached instead of wrapping
  // single calls with moduleLines. It listens to the playout logger, not to "cubeb".
  ModuleLog playoutLog("cubeb-playout");
  EXPECT_EQ(module.initPlayout(), 0);
  EXPECT_TRUE(module.playoutIsInitialized());
  EXPECT_EQ(module.startPlayout(), 0);
  EXPECT_TRUE(module.playing());
  EXPECT_EQ(playoutLog.texts(), std::vector<std::string>{"warning: unable to initialize device."});
  // The module says it is playing although the server has no stream for it: its state follows what
  // was asked for, not whether a device is there.
  EXPECT_FALSE(server.lists("sink-inputs", "Orvo output"));

  ASSERT_TRUE(server.loadNullSink("speaker"));
  ASSERT_TRUE(waitUntil([&] { return server.streamField("sink-inputs", "Orvo output", "Corked") == "no"; }))
      << "the playout stream was not rebuilt on the new sink";
  ASSERT_TRUE(waitUntil([&] { return transport.pulls.load() > 5; }));
  EXPECT_TRUE(module.playing());
  // texts() does not empty the buffer, so the same single line means that the rebuild on the new
  // sink logged nothing more.
  EXPECT_EQ(playoutLog.texts(), std::vector<std::string>{"warning: unable to initialize device."});

  EXPECT_EQ(module.stopPlayout(), 0);
  EXPECT_FALSE(module.playing());
  EXPECT_FALSE(module.playoutIsInitialized());
  std::uint32_t delay = 12345;
  EXPECT_EQ(module.playoutDelay(delay), 0);
  // After the stop the call still succeeds and must overwrite the start value with 0.
  EXPECT_EQ(delay, 0U);
  EXPECT_TRUE(waitUntil([&] { return !server.lists("sink-inputs", "Orvo output"); }));
  EXPECT_EQ(module.terminate(), 0);
  // A second terminate must be harmless and also return 0.
  EXPECT_EQ(module.terminate(), 0);
}

// A running stream whose device goes away waits, still playing for the media layer, and runs
// again on the next device that appears.
TEST(CubebAudioDeviceModuleTest, PlaysOnTheNextSinkWhenItsSinkGoesAway) {
  SoundServer server;
  ASSERT_TRUE(server.ready()) << "no PulseAudio daemon";
  // The module index is kept because it is what unload-module needs later to take this sink away.
  const std::optional<std::string> first = server.loadNullSink("first");
  ASSERT_TRUE(first);
  CountingTransport transport;
  CubebAudioDeviceModule module;
  module.registerAudioTransport(&transport);
  ASSERT_EQ(module.init(), 0);
  ASSERT_EQ(module.initPlayout(), 0);
  ASSERT_EQ(module.startPlayout(), 0);
  ASSERT_TRUE(waitUntil([&] { return server.streamField("sink-inputs", "Orvo output", "Corked") == "no"; }));

  // This was the only sink, so the stream has nowhere to move to and disappears from the server.
  ASSERT_TRUE(server.pactl("unload-module " + *first).has_value());
  ASSERT_TRUE(waitUntil([&] { return !server.lists("sink-inputs", "Orvo output"); }));
  EXPECT_TRUE(module.playing());
  ASSERT_TRUE(server.loadNullSink("second"));
  ASSERT_TRUE(waitUntil([&] { return server.streamField("sink-inputs", "Orvo output", "Corked") == "no"; }))
      << "the playout stream was not rebuilt on the next sink";
  // The counter already holds the pulls made on the first sink, so progress is measured from here:
  // with 40 so far, the wait ends at 46.
  const int pulls = transport.pulls.load();
  EXPECT_TRUE(waitUntil([&] { return transport.pulls.load() > pulls + 5; }));
  EXPECT_TRUE(module.playing());
  // Called while the stream is still running, without stopPlayout first, so terminate has to cope
  // with an active stream.
  EXPECT_EQ(module.terminate(), 0);
}

}  // namespace
}  // namespace Orvo::Driftwing
