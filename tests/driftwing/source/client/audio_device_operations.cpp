/*
 * Turns the calls of an audio device into a table of named rows with one common signature, and
 * checks a device against expected answers by looking rows up in it. The wrappers plain, withOut
 * and named adapt each call: they reduce its result to an int and its out-parameter to a 64-bit
 * number or a marker. expectAnswers then runs the rows in the order of the answers it is given, on
 * one device, so the state left by one call carries over to the next.
 */
#include "audio_device_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>

namespace Orvo::Driftwing {

namespace {

using Rtc::AudioDevice;
using Rtc::AudioLayer;

// Two values an operation would not write, to start its out-parameter with.
template <typename Value>
std::array<Value, 2> sentinels() {
  // The two values must differ. An operation that writes the same value in both calls then leaves
  // two equal elements, which can never match this pair, even when the written value is itself one
  // of the sentinels.
  if constexpr (std::is_same_v<Value, bool>) {
    // A bool has no spare value, so one of these equals whatever gets written; only the pair shows
    // the write. Writing true turns {false, true} into {true, true}.
    return {false, true};
  } else if constexpr (std::is_same_v<Value, std::string>) {
    return {"first sentinel", "second sentinel"};
  } else if constexpr (std::is_enum_v<Value>) {
    return {static_cast<Value>(-1), static_cast<Value>(-2)};
  } else {
    // The braces make a type that cannot hold these constants a compile error instead of silently
    // cutting them down.
    return {Value{0xA5A5A5A5U}, Value{0x5A5A5A5AU}};
  }
}

// Reduces a written value to the number a row reports: false is 0, true is 1, and an enum gives
// its numeric value. Text has no such number, so it becomes kWritten and its content is not
// compared. A bool or an unsigned 32-bit value is never negative, so it cannot collide with the
// negative markers.
template <typename Value>
std::int64_t written(const Value& value) {
  if constexpr (std::is_same_v<Value, std::string>) {
    return kWritten;
  } else {
    return static_cast<std::int64_t>(value);
  }
}

// Runs the call twice on the same device, so whatever it logs is logged twice, and the second run
// sees any state the first one left. The returned function keeps its own copy of the call, because
// it outlives this one.
template <typename Value, typename Call>
AudioDeviceOperation withOut(std::string name, Call call) {
  return {std::move(name), [call](AudioDevice& device, std::int64_t& out) {
            std::array<Value, 2> values = sentinels<Value>();
            const int result = call(device, values[0]);
            call(device, values[1]);
            // Compares the whole pair, not one element. If the first call writes 100 and the
            // second writes nothing, the pair differs from the sentinels but its elements differ
            // too, and the row reports kWritten - 1, which is -556.
            if (values == sentinels<Value>()) {
              out = kUntouched;
            } else {
              // Written the same both times, or the row reports a value no table expects.
              out = values[0] == values[1] ? written(values[0]) : kWritten - 1;
            }
            // The row's result is that of the first call; the second call serves only to test the
            // out-parameter.
            return result;
          }};
}

// Wraps a call without an out-parameter and runs it once, which suits the rows that set, start or
// stop something. The cast lets bool and integer answers share one signature: true becomes 1, the
// value of kYes, and false becomes 0, the value of kNo.
template <typename Call>
AudioDeviceOperation plain(std::string name, Call call) {
  return {std::move(name), [call](AudioDevice& device, std::int64_t& out) {
            out = kUntouched;
            return static_cast<int>(call(device));
          }};
}

// A device-name query: the name and the id are written together or not at all.
template <typename Call>
AudioDeviceOperation named(std::string name, Call call) {
  return withOut<std::string>(std::move(name), [call](AudioDevice& device, std::string& value) {
    // The id starts with the same sentinel as the name. When the call writes neither, the two
    // still compare equal, the sentinel stays in place and withOut reports kUntouched.
    std::string guid = value;
    const int result = call(device, value, guid);
    if (guid != value) {
      value = "name and id differ";
    }
    return result;
  });
}

}  // namespace

// The names are the lookup keys of expectAnswers, which takes the first match, so each has to be
// unique and spelled exactly as in the answers, brackets included. The order of the rows here does
// not decide the order of the calls.
const std::vector<AudioDeviceOperation>& audioDeviceOperations() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for every caller.
  static const std::vector<AudioDeviceOperation> operations = {
      withOut<AudioLayer>("ActiveAudioLayer",
                          [](AudioDevice& d, AudioLayer& layer) { return d.activeAudioLayer(layer); }),
      plain("RegisterAudioCallback", [](AudioDevice& d) { return d.registerAudioTransport(nullptr); }),
      plain("Init", [](AudioDevice& d) { return d.init(); }),
      plain("Terminate", [](AudioDevice& d) { return d.terminate(); }),
      plain("Initialized", [](AudioDevice& d) { return d.initialized(); }),
      plain("PlayoutDevices", [](AudioDevice& d) { return d.playoutDevices(); }),
      plain("RecordingDevices", [](AudioDevice& d) { return d.recordingDevices(); }),
      named("PlayoutDeviceName",
            [](AudioDevice& d, std::string& name, std::string& guid) { return d.playoutDeviceName(0, name, guid); }),
      named("RecordingDeviceName",
            [](AudioDevice& d, std::string& name, std::string& guid) { return d.recordingDeviceName(0, name, guid); }),
      plain("SetPlayoutDevice(1)", [](AudioDevice& d) { return d.setPlayoutDevice(1); }),
      plain("SetRecordingDevice(1)", [](AudioDevice& d) { return d.setRecordingDevice(1); }),
      withOut<bool>("PlayoutIsAvailable", [](AudioDevice& d, bool& out) { return d.playoutIsAvailable(out); }),
      plain("InitPlayout", [](AudioDevice& d) { return d.initPlayout(); }),
      plain("PlayoutIsInitialized", [](AudioDevice& d) { return d.playoutIsInitialized(); }),
      withOut<bool>("RecordingIsAvailable", [](AudioDevice& d, bool& out) { return d.recordingIsAvailable(out); }),
      plain("InitRecording", [](AudioDevice& d) { return d.initRecording(); }),
      plain("RecordingIsInitialized", [](AudioDevice& d) { return d.recordingIsInitialized(); }),
      plain("StartPlayout", [](AudioDevice& d) { return d.startPlayout(); }),
      plain("StopPlayout", [](AudioDevice& d) { return d.stopPlayout(); }),
      plain("Playing", [](AudioDevice& d) { return d.playing(); }),
      plain("StartRecording", [](AudioDevice& d) { return d.startRecording(); }),
      plain("StopRecording", [](AudioDevice& d) { return d.stopRecording(); }),
      plain("Recording", [](AudioDevice& d) { return d.recording(); }),
      plain("InitSpeaker", [](AudioDevice& d) { return d.initSpeaker(); }),
      plain("SpeakerIsInitialized", [](AudioDevice& d) { return d.speakerIsInitialized(); }),
      plain("InitMicrophone", [](AudioDevice& d) { return d.initMicrophone(); }),
      plain("MicrophoneIsInitialized", [](AudioDevice& d) { return d.microphoneIsInitialized(); }),
      withOut<bool>("SpeakerVolumeIsAvailable",
                    [](AudioDevice& d, bool& out) { return d.speakerVolumeIsAvailable(out); }),
      plain("SetSpeakerVolume", [](AudioDevice& d) { return d.setSpeakerVolume(100); }),
      withOut<std::uint32_t>("SpeakerVolume", [](AudioDevice& d, std::uint32_t& out) { return d.speakerVolume(out); }),
      withOut<std::uint32_t>("MaxSpeakerVolume",
                             [](AudioDevice& d, std::uint32_t& out) { return d.maxSpeakerVolume(out); }),
      withOut<std::uint32_t>("MinSpeakerVolume",
                             [](AudioDevice& d, std::uint32_t& out) { return d.minSpeakerVolume(out); }),
      withOut<bool>("MicrophoneVolumeIsAvailable",
                    [](AudioDevice& d, bool& out) { return d.microphoneVolumeIsAvailable(out); }),
      plain("SetMicrophoneVolume", [](AudioDevice& d) { return d.setMicrophoneVolume(100); }),
      withOut<std::uint32_t>("MicrophoneVolume",
                             [](AudioDevice& d, std::uint32_t& out) { return d.microphoneVolume(out); }),
      withOut<std::uint32_t>("MaxMicrophoneVolume",
                             [](AudioDevice& d, std::uint32_t& out) { return d.maxMicrophoneVolume(out); }),
      withOut<std::uint32_t>("MinMicrophoneVolume",
                             [](AudioDevice& d, std::uint32_t& out) { return d.minMicrophoneVolume(out); }),
      withOut<bool>("SpeakerMuteIsAvailable", [](AudioDevice& d, bool& out) { return d.speakerMuteIsAvailable(out); }),
      plain("SetSpeakerMute", [](AudioDevice& d) { return d.setSpeakerMute(true); }),
      withOut<bool>("SpeakerMute", [](AudioDevice& d, bool& out) { return d.speakerMute(out); }),
      withOut<bool>("MicrophoneMuteIsAvailable",
                    [](AudioDevice& d, bool& out) { return d.microphoneMuteIsAvailable(out); }),
      plain("SetMicrophoneMute", [](AudioDevice& d) { return d.setMicrophoneMute(true); }),
      withOut<bool>("MicrophoneMute", [](AudioDevice& d, bool& out) { return d.microphoneMute(out); }),
      withOut<bool>("StereoPlayoutIsAvailable",
                    [](AudioDevice& d, bool& out) { return d.stereoPlayoutIsAvailable(out); }),
      plain("SetStereoPlayout(true)", [](AudioDevice& d) { return d.setStereoPlayout(true); }),
      plain("SetStereoPlayout(false)", [](AudioDevice& d) { return d.setStereoPlayout(false); }),
      withOut<bool>("StereoPlayout", [](AudioDevice& d, bool& out) { return d.stereoPlayout(out); }),
      withOut<bool>("StereoRecordingIsAvailable",
                    [](AudioDevice& d, bool& out) { return d.stereoRecordingIsAvailable(out); }),
      plain("SetStereoRecording(true)", [](AudioDevice& d) { return d.setStereoRecording(true); }),
      plain("SetStereoRecording(false)", [](AudioDevice& d) { return d.setStereoRecording(false); }),
      withOut<bool>("StereoRecording", [](AudioDevice& d, bool& out) { return d.stereoRecording(out); }),
      withOut<std::uint32_t>("PlayoutDelay", [](AudioDevice& d, std::uint32_t& out) { return d.playoutDelay(out); }),
      plain("BuiltInAECIsAvailable", [](AudioDevice& d) { return d.builtInAECIsAvailable(); }),
      plain("BuiltInAGCIsAvailable", [](AudioDevice& d) { return d.builtInAGCIsAvailable(); }),
      plain("BuiltInNSIsAvailable", [](AudioDevice& d) { return d.builtInNSIsAvailable(); }),
      plain("EnableBuiltInAEC(true)", [](AudioDevice& d) { return d.enableBuiltInAEC(true); }),
      plain("EnableBuiltInAEC(false)", [](AudioDevice& d) { return d.enableBuiltInAEC(false); }),
      plain("EnableBuiltInAGC(true)", [](AudioDevice& d) { return d.enableBuiltInAGC(true); }),
      plain("EnableBuiltInAGC(false)", [](AudioDevice& d) { return d.enableBuiltInAGC(false); }),
      plain("EnableBuiltInNS(true)", [](AudioDevice& d) { return d.enableBuiltInNS(true); }),
      plain("EnableBuiltInNS(false)", [](AudioDevice& d) { return d.enableBuiltInNS(false); }),
      plain("GetPlayoutUnderrunCount", [](AudioDevice& d) { return d.getPlayoutUnderrunCount(); }),
  };
  return operations;
}

void expectAnswers(Rtc::AudioDevice& device, const AudioDeviceAnswers& answers, const LogCapture& capture) {
  const auto& operations = audioDeviceOperations();
  for (const auto& [name, answer] : answers) {
    // A linear search by exact name; "SetStereoPlayout(true)" and "SetStereoPlayout(false)" are
    // separate rows.
    const auto operation = std::find_if(operations.begin(), operations.end(),
                                        [&name](const AudioDeviceOperation& known) { return known.name == name; });
    // A fatal check, because the iterator is dereferenced below. It leaves this function at once,
    // so the answers after an unknown name are not tried.
    ASSERT_NE(operation, operations.end()) << name;
    std::int64_t out = kUntouched;
    int result = 0;
    // The capture has to run the function before it returns: result and out are locals filled
    // through references and are read straight afterwards.
    const std::vector<std::string> lines = capture([&] { result = operation->call(device, out); });
    EXPECT_EQ(result, answer.result) << name;
    EXPECT_EQ(out, answer.out) << name;
    if (answer.logged.empty()) {
      EXPECT_TRUE(lines.empty()) << name << " logged \"" << (lines.empty() ? "" : lines.front()) << "\"";
    } else {
      // Needed beside the loop, which would check nothing if there were no lines.
      EXPECT_FALSE(lines.empty()) << name << " logged nothing";
      // An operation with an out-parameter runs twice and may log its text twice, so the number of
      // lines is left open.
      for (const std::string& line : lines) {
        EXPECT_EQ(line, answer.logged) << name;
      }
    }
  }
}

}  // namespace Orvo::Driftwing
