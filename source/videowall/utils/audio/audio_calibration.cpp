#include "videowall/utils/audio/audio_calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvo::desktop::utils::audio {

namespace {

constexpr double kMaxFrameDelay = 2.0;
constexpr double kMinThreshold = 0.04;
// Also the most the sound is followed by a change of rate: what is heard stays within it of what is seen, so a
// larger offset is dropped up to the clock or waited for at once (at 6.5 % a second's offset took 15 s to close).
constexpr double kMaxThreshold = 0.1;
// After a step back of the sound's own times while it plays (a camera's clock stepping, which the stream's timeline
// soon moves the clock to), the sound plays on, followed by a change of rate, up to this far behind the clock: a step
// of a second lands the sound that second and what the output and the queue hold behind, so a bound of one second
// dropped the sound of such a step until the clock had moved (a second's silence on a loaded machine).
constexpr double kMaxLead = 2.0;
// The most a compensation changes the sound's rate, and so its pitch, either way beside the camera's pace: no
// stretch is heard 8 % off its pitch (half a buffer at a time was heard as a warble).
constexpr double kMaxRateChange = 0.065;

// A change of `rate` (samples added per sample played) over at least `samples` samples, and over more where fewer
// would not make a whole sample of it; none where a second would not.
AudioCalibration compensation(AudioCalibration::Action action, double rate, unsigned samples, int sampleRate) {
  const double magnitude = std::abs(rate);
  if (magnitude * sampleRate < 1.0) {
    return {action, 0, 0};
  }
  const auto distance = std::max(samples, static_cast<unsigned>(std::ceil(1.0 / magnitude)));
  return {action, static_cast<int>(rate * distance), distance};
}

}  // namespace

AudioCalibration calibrateAudio(double frameTime, double lastTime, double master, double audio, int sampleRate,
                                unsigned previousSamples, double pace, bool afterStep) {
  if (std::isnan(master)) {
    return {};
  }
  double delay = frameTime - lastTime;
  if (std::abs(delay) > kMaxFrameDelay) {
    delay = 0.0;
  }
  const double threshold = delay < kMinThreshold ? kMinThreshold : std::min(kMaxThreshold, delay);
  const double diff = audio - master;
  // Played at the camera's pace, the sound takes 1 / pace of our time: 1 - pace samples added per sample played.
  const double steady = 1.0 - pace;
  if (std::abs(diff) < threshold) {
    return previousSamples == 0 ? AudioCalibration{}
                                : compensation(AudioCalibration::Action::kNone, steady, previousSamples, sampleRate);
  }
  // With nothing played just before, the sound starts in step; while it plays, as far off as that, but for a step
  // back of its own times.
  if (previousSamples == 0 || std::abs(diff) >= (afterStep && diff < 0.0 ? kMaxLead : kMaxThreshold)) {
    return {diff < 0.0 ? AudioCalibration::Action::kDrop : AudioCalibration::Action::kWait, 0, 0};
  }
  const double correction = std::min(kMaxRateChange, std::abs(diff) * sampleRate / previousSamples);
  return compensation(AudioCalibration::Action::kCompensate, steady + std::copysign(correction, diff),
                      previousSamples, sampleRate);
}

}  // namespace orvo::desktop::utils::audio
