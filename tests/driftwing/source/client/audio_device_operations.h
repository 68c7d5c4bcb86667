#pragma once

#include "webrtc_facade/audio_device.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Orvo::Driftwing {

// An out-parameter the operation left as it was.
constexpr std::int64_t kUntouched = -777;
// A text out-parameter the operation wrote.
constexpr std::int64_t kWritten = -555;
constexpr int kYes = 1;
constexpr int kNo = 0;

// One audio device operation as a table row calls it: its result (a bool answer as kYes or kNo)
// and, in `out`, what it wrote into its out-parameter (kUntouched when none).
struct AudioDeviceOperation {
  std::string name;
  std::function<int(Rtc::AudioDevice&, std::int64_t& out)> call;
};

// What an operation answers; `logged` is the one text it logs (every line it writes is that
// text), or empty when it logs nothing.
struct AudioDeviceAnswer {
  int result;
  std::int64_t out = kUntouched;
  std::string logged = {};
};

using AudioDeviceAnswers = std::vector<std::pair<std::string, AudioDeviceAnswer>>;

// Every operation of the device, named as the device's log texts name them, with arguments in
// brackets where the answer depends on them. Operations with an out-parameter are called twice,
// with two different values in it, to tell a written value from an untouched one.
const std::vector<AudioDeviceOperation>& audioDeviceOperations();

// Runs a call and gives the lines it logged.
using LogCapture = std::function<std::vector<std::string>(const std::function<void()>& call)>;

// Calls each operation of `answers` on `device`, in the table's order, and checks its answer.
void expectAnswers(Rtc::AudioDevice& device, const AudioDeviceAnswers& answers, const LogCapture& capture);

}  // namespace Orvo::Driftwing
