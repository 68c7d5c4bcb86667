#pragma once

#include "videowall/utils/audio/resampler.h"

struct SwrContext;

namespace orvo::desktop::utils::audio {

// swresample behind Resampler. The converter follows the input: a frame of another channel count, sample format
// or rate replaces it.
class ResamplerImpl : public Resampler {
 public:
  // `outputFormat` must be a packed format (U8, S16, S32, FLT or DBL); any other ends the program.
  ResamplerImpl(int outputChannels, int outputSampleRate, AVSampleFormat outputFormat);
  ~ResamplerImpl() override;

  ResamplerImpl(const ResamplerImpl&) = delete;
  ResamplerImpl& operator=(const ResamplerImpl&) = delete;

  std::vector<std::uint8_t> resample(AVFrame* frame) override;
  void compensate(int sampleDelta, unsigned distance) const override;
  int outputChannels() const override { return outChannels; }
  int outputSampleRate() const override { return outRate; }
  AVSampleFormat outputSampleFormat() const override { return outFormat; }

 private:
  // Keeps or replaces the converter for `frame`; false when there is none afterwards.
  bool initContext(const AVFrame* frame);

  int outChannels;
  int inChannels = 1;
  int outRate;
  int inRate = 44100;
  AVSampleFormat outFormat;
  AVSampleFormat inFormat = AV_SAMPLE_FMT_S16;
  SwrContext* context = nullptr;
};

}  // namespace orvo::desktop::utils::audio
