/*
 * Converts frames with swresample, building the converter from the first frame and again whenever
 * the input format changes. A call to resample first settles the converter, then sizes the output
 * for the worst case, converts and trims it to what came out. Compensation acts on the current
 * converter, so it has to be set before the resample call it is meant for. There is no lock:
 * resample and compensate belong on one thread.
 */
#include "videowall/utils/audio/resampler_impl.h"

#include <cstdio>
#include <cstdlib>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

namespace orvo::desktop::utils::audio {

namespace {

bool isPackedOutput(AVSampleFormat format) {
  switch (format) {
    case AV_SAMPLE_FMT_U8:
    case AV_SAMPLE_FMT_S16:
    case AV_SAMPLE_FMT_S32:
    case AV_SAMPLE_FMT_FLT:
    case AV_SAMPLE_FMT_DBL:
      return true;
    default:
      return false;
  }
}

}  // namespace

ResamplerImpl::ResamplerImpl(int outputChannels, int outputSampleRate, AVSampleFormat outputFormat)
    : outChannels(outputChannels), outRate(outputSampleRate), outFormat(outputFormat) {
  if (!isPackedOutput(outputFormat)) {
    // The output goes into one interleaved buffer: a planar or unknown format is a programming error.
    std::fprintf(stderr, "ResamplerImpl: unsupported output sample format %d\n", static_cast<int>(outputFormat));
    std::abort();
  }
}

ResamplerImpl::~ResamplerImpl() {
  swr_free(&context);
}

bool ResamplerImpl::initContext(const AVFrame* frame) {
  // A null frame, which asks for a flush, goes with whatever converter exists; without one there
  // is nothing to flush.
  if (context != nullptr &&
      (frame == nullptr || (frame->ch_layout.nb_channels == inChannels && frame->format == inFormat &&
                            frame->sample_rate == inRate))) {
    return true;
  }
  if (frame == nullptr) {
    return false;
  }
  // Samples still held by the old converter, and any compensation set on it, go with it. If
  // building the new one fails, context stays null and the next frame tries again.
  swr_free(&context);
  inChannels = frame->ch_layout.nb_channels;
  inFormat = static_cast<AVSampleFormat>(frame->format);
  inRate = frame->sample_rate;

  AVChannelLayout outLayout{};
  av_channel_layout_default(&outLayout, outChannels);
  SwrContext* created = nullptr;
  const int result = swr_alloc_set_opts2(&created, &outLayout, outFormat, outRate, &frame->ch_layout, inFormat,
                                         inRate, 0, nullptr);
  av_channel_layout_uninit(&outLayout);
  if (result < 0 || created == nullptr || swr_init(created) < 0) {
    swr_free(&created);
    return false;
  }
  context = created;
  return true;
}

std::vector<std::uint8_t> ResamplerImpl::resample(AVFrame* frame) {
  if (!initContext(frame) || inRate <= 0) {
    return {};
  }
  const int inputSamples = frame != nullptr ? frame->nb_samples : 0;
  // An upper bound, rounded up: 160 samples from 8000 to 48000 Hz need room for 960, and 16 more
  // held back from earlier calls make it 1056. Samples that do not fit stay in the converter and
  // count in its delay next time.
  const std::int64_t count =
      av_rescale_rnd(swr_get_delay(context, inRate) + inputSamples, outRate, inRate, AV_ROUND_UP);
  // Sized by the real output sample frame, so that any packed format and channel count fits.
  const std::size_t bytesPerSample =
      static_cast<std::size_t>(outChannels) * static_cast<std::size_t>(av_get_bytes_per_sample(outFormat));
  std::vector<std::uint8_t> output(static_cast<std::size_t>(count) * bytesPerSample);
  std::uint8_t* out = output.data();
  // One output pointer is enough because packed formats have a single plane. Null input with 0
  // samples is how swresample is told to flush.
  const int converted =
      swr_convert(context, &out, static_cast<int>(count),
                  frame != nullptr ? const_cast<const std::uint8_t**>(frame->extended_data) : nullptr, inputSamples);
  if (converted < 0) {
    return {};
  }
  output.resize(static_cast<std::size_t>(converted) * bytesPerSample);
  return output;
}

void ResamplerImpl::compensate(int sampleDelta, unsigned distance) const {
  // Before the first frame there is no converter, and the request is dropped. A delta of 16 over a
  // distance of 1600 makes the sound 1 % longer.
  if (context != nullptr) {
    swr_set_compensation(context, sampleDelta, static_cast<int>(distance));
  }
}

}  // namespace orvo::desktop::utils::audio
