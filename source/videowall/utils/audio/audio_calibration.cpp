#include "videowall/utils/audio/audio_calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvo::desktop::utils::audio {

namespace {

constexpr double kMaxFrameDelay = 2.0;
constexpr double kMinThreshold = 0.04;
constexpr double kMaxThreshold = 0.1;
// A lead beyond this is not stretched away: the sink waits for the clock.
constexpr double kMaxLead = 1.0;
// The most a compensation changes the sound's rate, and so its pitch, either way: a camera whose clock runs 5 %
// slow or fast is followed with room to catch up, and no stretch is heard 8 % off its pitch (half a buffer at a
// time was heard as a warble).
constexpr double kMaxRateChange = 0.065;

}  // namespace

AudioCalibration calibrateAudio(double frameTime, double lastTime, double master, double audio, int sampleRate,
                                unsigned previousSamples) {
  if (std::isnan(master)) {
    return {};
  }
  double delay = frameTime - lastTime;
  if (std::abs(delay) > kMaxFrameDelay) {
    delay = 0.0;
  }
  const double threshold = delay < kMinThreshold ? kMinThreshold : std::min(kMaxThreshold, delay);
  const double diff = audio - master;
  const int correction = static_cast<int>(sampleRate * diff);
  const auto limit = static_cast<unsigned>(previousSamples * kMaxRateChange);
  const unsigned amount = std::min(limit, static_cast<unsigned>(std::abs(correction)));
  if (diff <= -threshold) {
    if (previousSamples == 0) {
      return {AudioCalibration::Action::kDrop, 0, 0};
    }
    return {AudioCalibration::Action::kCompensate, -static_cast<int>(amount), previousSamples};
  }
  if (diff < threshold) {
    return {};
  }
  if (diff > kMaxLead) {
    return {AudioCalibration::Action::kWait, 0, 0};
  }
  return {AudioCalibration::Action::kCompensate, static_cast<int>(amount), previousSamples};
}

}  // namespace orvo::desktop::utils::audio
