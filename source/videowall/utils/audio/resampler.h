#pragma once

#include <cstdint>
#include <vector>

extern "C" {
#include <libavutil/samplefmt.h>
}

struct AVFrame;

namespace orvo::desktop::utils::audio {

// Converts decoded audio frames to one packed output format, rate and channel count.
class Resampler {
 public:
  virtual ~Resampler() = default;
  // The converted samples of `frame`; a null frame flushes what the converter still holds. Empty when the frame
  // cannot be converted.
  virtual std::vector<std::uint8_t> resample(AVFrame* frame) = 0;
  // Stretches (positive `sampleDelta`) or squeezes the output by `sampleDelta` samples over `distance` samples.
  virtual void compensate(int sampleDelta, unsigned distance) const = 0;
  virtual int outputChannels() const = 0;
  virtual int outputSampleRate() const = 0;
  virtual AVSampleFormat outputSampleFormat() const = 0;
};

}  // namespace orvo::desktop::utils::audio
