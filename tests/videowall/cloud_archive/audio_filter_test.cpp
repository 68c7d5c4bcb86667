/*
 * Checks the tempo descriptions built for a playback speed, then runs them through real filter
 * graphs and compares the amount of sound that comes out. Descriptions that cannot form a graph
 * must yield no filter at all.
 */
#include "videowall/cloud_archive/audio_filter.h"

#include <gtest/gtest.h>

#include <cmath>

extern "C" {
#include <libavutil/frame.h>
}

namespace Orvo::CloudArchive {
namespace {

TEST(AudioFilterTest, TempoStagesAreChainedWhereOneCannotReachTheSpeed) {
  // The stages multiply to the speed: 0.25 is 0.5 * 0.5 and 200 is 100 * 2, as one stage takes 0.5
  // to 100. Zero, negative and NaN speeds give an empty description.
  const std::pair<double, const char*> cases[] = {
      {1.0, "atempo=1"},
      {0.5, "atempo=0.5"},
      {2.0, "atempo=2"},
      {1.25, "atempo=1.25"},
      {0.25, "atempo=0.5,atempo=0.5"},
      {32.0, "atempo=32"},
      {200.0, "atempo=100,atempo=2"},
      {0.0, ""},
      {-1.0, ""},
      {std::nan(""), ""},
  };
  for (const auto& [speed, description] : cases) {
    EXPECT_EQ(AudioFilter::tempoDescription(speed), description) << speed;
  }
}

AudioFilter::AudioFormat stereoFloat() {
  AudioFilter::AudioFormat format{48000, AV_SAMPLE_FMT_FLTP, {}};
  av_channel_layout_default(&format.channelLayout, 2);
  return format;
}

// Feeds four seconds of silence and counts what comes out.
long filteredSamples(AudioFilter& filter) {
  long total = 0;
  // 188 frames of 1024 samples, 192512 in all, just over four seconds.
  for (int i = 0; i <= 4 * 48000 / 1024; ++i) {
    AVFrame* frame = av_frame_alloc();
    frame->format = AV_SAMPLE_FMT_FLTP;
    frame->sample_rate = 48000;
    av_channel_layout_default(&frame->ch_layout, 2);
    frame->nb_samples = 1024;
    frame->pts = static_cast<std::int64_t>(i) * 1024;
    // Format, layout and sample count must be set before this call, which sizes the buffer from
    // them.
    av_frame_get_buffer(frame, 0);
    av_samples_set_silence(frame->extended_data, 0, 1024, 2, AV_SAMPLE_FMT_FLTP);
    EXPECT_GE(filter.write(*frame), 0);
    av_frame_free(&frame);
    AVFrame* out = av_frame_alloc();
    // Drained after each write. The end of the stream is never signalled, so samples the graph
    // still holds go uncounted.
    while (filter.read(*out) == 0) {
      total += out->nb_samples;
      av_frame_unref(out);
    }
    av_frame_free(&out);
  }
  return total;
}

TEST(AudioFilterTest, EachSpeedShortensOrStretchesTheSound) {
  for (const double speed : {0.25, 0.5, 2.0, 8.0, 32.0}) {
    auto filter = AudioFilter::create(AudioFilter::tempoDescription(speed), stereoFloat(), stereoFloat());
    ASSERT_TRUE(filter) << speed;
    const double expected = 4.0 * 48000 / speed;
    // The fixed 4096 matters at high speeds: at 32 only 6000 samples are expected, and a fifth of
    // that is 1200.
    EXPECT_NEAR(static_cast<double>(filteredSamples(*filter)), expected, expected * 0.2 + 4096) << speed;
  }
}

TEST(AudioFilterTest, AGraphThatDoesNotBuildIsNeverHandedOut) {
  EXPECT_FALSE(AudioFilter::create("atempo=0.1", stereoFloat(), stereoFloat()));
  EXPECT_FALSE(AudioFilter::create("nosuchfilter", stereoFloat(), stereoFloat()));
  // The description is valid here, so the refusal comes from the input format alone.
  AudioFilter::AudioFormat unusable{0, AV_SAMPLE_FMT_NONE, {}};
  EXPECT_FALSE(AudioFilter::create("atempo=1", unusable, stereoFloat()));
}

}  // namespace
}  // namespace Orvo::CloudArchive
