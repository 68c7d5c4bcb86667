#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "videowall/utils/audio/resampler_impl.h"
#include "videowall/utils/audio_frames.h"

namespace orvo::desktop::utils::audio {
namespace {

using test::audioFrame;

// Converts `count` frames of `samples` samples and returns the total output sample frames (flush included when
// asked), checking that every output is a whole number of sample frames.
std::size_t convert(ResamplerImpl& resampler, int count, int samples, int rate, int channels, AVSampleFormat format,
                    bool flush, std::size_t frameBytes = 2) {
  std::size_t total = 0;
  for (int i = 0; i < count; ++i) {
    auto frame = audioFrame(samples, rate, channels, format, 8000);
    const std::vector<std::uint8_t> output = resampler.resample(frame.get());
    EXPECT_EQ(output.size() % frameBytes, 0u);
    total += output.size() / frameBytes;
  }
  if (flush) {
    total += resampler.resample(nullptr).size() / frameBytes;
  }
  return total;
}

TEST(ResamplerTest, ConvertsToMonoS16AtTheOutputRate) {
  ResamplerImpl resampler(1, 48000, AV_SAMPLE_FMT_S16);
  EXPECT_EQ(resampler.outputChannels(), 1);
  EXPECT_EQ(resampler.outputSampleRate(), 48000);
  EXPECT_EQ(resampler.outputSampleFormat(), AV_SAMPLE_FMT_S16);
  // One second of 8 kHz mono.
  const std::size_t total = convert(resampler, 50, 160, 8000, 1, AV_SAMPLE_FMT_S16, true);
  EXPECT_NEAR(static_cast<double>(total), 48000.0, 10.0);
}

TEST(ResamplerTest, AChangeOfInputRebuildsTheConverter) {
  ResamplerImpl resampler(1, 48000, AV_SAMPLE_FMT_S16);
  EXPECT_NEAR(static_cast<double>(convert(resampler, 50, 160, 8000, 1, AV_SAMPLE_FMT_S16, false)), 48000.0, 100.0);
  // One second of 44.1 kHz planar float stereo, then of 16 kHz stereo S16.
  EXPECT_NEAR(static_cast<double>(convert(resampler, 100, 441, 44100, 2, AV_SAMPLE_FMT_FLTP, false)), 48000.0, 100.0);
  EXPECT_NEAR(static_cast<double>(convert(resampler, 100, 160, 16000, 2, AV_SAMPLE_FMT_S16, true)), 48000.0, 100.0);
}

TEST(ResamplerTest, SameFormatPassesSamplesThrough) {
  ResamplerImpl resampler(1, 8000, AV_SAMPLE_FMT_S16);
  auto frame = audioFrame(80, 8000, 1, AV_SAMPLE_FMT_S16, 1234);
  const std::vector<std::uint8_t> output = resampler.resample(frame.get());
  ASSERT_EQ(output.size(), 160u);
  std::vector<std::int16_t> samples(80);
  std::memcpy(samples.data(), output.data(), output.size());
  EXPECT_EQ(samples, std::vector<std::int16_t>(80, 1234));
}

TEST(ResamplerTest, WithoutAConverterFlushAndCompensationDoNothing) {
  ResamplerImpl resampler(1, 48000, AV_SAMPLE_FMT_S16);
  resampler.compensate(100, 960);
  EXPECT_TRUE(resampler.resample(nullptr).empty());
}

TEST(ResamplerTest, CompensationStretchesTheOutput) {
  ResamplerImpl plain(1, 48000, AV_SAMPLE_FMT_S16);
  ResamplerImpl stretched(1, 48000, AV_SAMPLE_FMT_S16);
  // The first frame sets the converters up; the stretch applies from the next.
  convert(plain, 1, 960, 48000, 1, AV_SAMPLE_FMT_S16, false);
  convert(stretched, 1, 960, 48000, 1, AV_SAMPLE_FMT_S16, false);
  stretched.compensate(480, 960);
  const std::size_t plainTotal = convert(plain, 10, 960, 48000, 1, AV_SAMPLE_FMT_S16, true);
  const std::size_t stretchedTotal = convert(stretched, 10, 960, 48000, 1, AV_SAMPLE_FMT_S16, true);
  EXPECT_NEAR(static_cast<double>(stretchedTotal) - static_cast<double>(plainTotal), 480.0, 64.0);
}

// The output buffer holds whole sample frames of the output format, not two bytes per sample.
TEST(ResamplerTest, WideOutputFormatsFitTheirBuffer) {
  ResamplerImpl resampler(2, 48000, AV_SAMPLE_FMT_S32);
  const std::size_t total = convert(resampler, 50, 160, 8000, 1, AV_SAMPLE_FMT_S16, true, 8);
  EXPECT_NEAR(static_cast<double>(total), 48000.0, 10.0);
}

TEST(ResamplerDeathTest, APlanarOutputFormatEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(ResamplerImpl(1, 48000, AV_SAMPLE_FMT_S16P), "unsupported output sample format");
}

}  // namespace
}  // namespace orvo::desktop::utils::audio
