/*
 * Builds audio frames of one constant value for tests, in packed or planar layout, and returns
 * null when the buffers cannot be allocated or the sample format is not handled.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "videowall/utils/av_deleters.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

namespace orvo::desktop::utils::test {

// A frame of `samples` samples per channel, every sample `value` (S16) or value / 32768 (float formats).
inline std::unique_ptr<AVFrame, AVFrameDeleter> audioFrame(int samples, int rate, int channels, AVSampleFormat format,
                                                          std::int16_t value) {
  std::unique_ptr<AVFrame, AVFrameDeleter> frame(av_frame_alloc());
  frame->nb_samples = samples;
  frame->sample_rate = rate;
  frame->format = format;
  av_channel_layout_default(&frame->ch_layout, channels);
  // Sizes the buffers from the sample count, format and channel layout, so those have to be set
  // first.
  if (av_frame_get_buffer(frame.get(), 0) < 0) {
    return {};
  }
  const bool planar = av_sample_fmt_is_planar(format) != 0;
  const int planes = planar ? channels : 1;
  // For 960 stereo samples, a packed format has one plane of 1920 values, a planar one two planes
  // of 960.
  const int perPlane = planar ? samples : samples * channels;
  for (int plane = 0; plane < planes; ++plane) {
    for (int i = 0; i < perPlane; ++i) {
      // Mapping to the packed format lets one case serve both layouts of a sample type.
      switch (av_get_packed_sample_fmt(format)) {
        case AV_SAMPLE_FMT_S16:
          reinterpret_cast<std::int16_t*>(frame->extended_data[plane])[i] = value;
          break;
        case AV_SAMPLE_FMT_FLT:
          // A value of 16384 becomes 0.5.
          reinterpret_cast<float*>(frame->extended_data[plane])[i] = static_cast<float>(value) / 32768.0f;
          break;
        default:
          return {};
      }
    }
  }
  return frame;
}

}  // namespace orvo::desktop::utils::test
