#include "videowall/cloud_archive/audio_feed.h"

#include "videowall/cloud_archive/clock.h"
#include "videowall/cloud_archive/frame_q.h"
#include "videowall/cloud_archive/packet_q.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

namespace Orvo::CloudArchive {
namespace {

constexpr int kRate = 16000;

// `samples` of signed 16-bit audio of the value `level` in every channel.
Frame audio(int samples, int rate, int channels, double pts, double speed, std::uint64_t tag, std::int16_t level) {
  Frame frame{std::unique_ptr<AVFrame, orvo::desktop::utils::AVFrameDeleter>(av_frame_alloc()), pts, speed, tag};
  frame.frame->format = AV_SAMPLE_FMT_S16;
  frame.frame->sample_rate = rate;
  av_channel_layout_default(&frame.frame->ch_layout, channels);
  frame.frame->nb_samples = samples;
  av_frame_get_buffer(frame.frame.get(), 0);
  auto* data = reinterpret_cast<std::int16_t*>(frame.frame->data[0]);
  std::fill(data, data + static_cast<std::ptrdiff_t>(samples) * channels, level);
  return frame;
}

class AudioFeedTest : public ::testing::Test {
protected:
  AudioFeedTest() {
    clock.setQueueTag(packets.tag());
    // A paused clock reads the time last set, whenever it is read.
    clock.pause(true);
  }

  std::vector<std::int16_t> pull(std::size_t samples) {
    std::vector<std::int16_t> out(samples, 0x5555);
    feed.fill(reinterpret_cast<std::uint8_t*>(out.data()), samples * 2);
    return out;
  }

  FrameQ frames{9};
  PacketQ packets;
  Clock clock;
  AudioFeed feed{frames, packets, clock, kRate};
};

TEST_F(AudioFeedTest, TheClockReadsTheMediaTimeOfWhatWasHandedToTheDevice) {
  frames.put(audio(1600, kRate, 1, 100.0, 1.0, packets.tag(), 1000));
  const std::vector<std::int16_t> half = pull(800);
  EXPECT_TRUE(std::all_of(half.begin(), half.end(), [](std::int16_t s) { return s == 1000; }));
  EXPECT_NEAR(clock.value().first, 100.05, 1e-9);

  // At speed 2 each second heard covers two of the recording.
  frames.put(audio(1600, kRate, 1, 100.1, 2.0, packets.tag(), 1000));
  pull(800 + 800);
  EXPECT_NEAR(clock.value().first, 100.2, 1e-9);
  EXPECT_DOUBLE_EQ(clock.value().second, 2.0);
  pull(800);
  EXPECT_NEAR(clock.value().first, 100.3, 1e-9);

  // Nothing queued: silence, and the clock stays at the end of the last real audio.
  const std::vector<std::int16_t> silence = pull(400);
  EXPECT_TRUE(std::all_of(silence.begin(), silence.end(), [](std::int16_t s) { return s == 0; }));
  EXPECT_NEAR(clock.value().first, 100.3, 1e-9);
}

TEST_F(AudioFeedTest, AudioOfAnOlderRunIsDroppedAndTheClockWaitsForTheNewOne) {
  frames.put(audio(1600, kRate, 1, 100.0, 1.0, packets.tag(), 1000));
  packets.flush();
  clock.setQueueTag(packets.tag());
  const std::vector<std::int16_t> out = pull(800);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }));
  EXPECT_TRUE(std::isnan(clock.value().first));

  frames.put(audio(1600, kRate, 1, 300.0, 1.0, packets.tag(), 1000));
  pull(1600);
  EXPECT_NEAR(clock.value().first, 300.1, 1e-9);
}

TEST_F(AudioFeedTest, ATenSecondStereoFrameIsPlayedWhole) {
  frames.put(audio(480000, 48000, 2, 50.0, 1.0, packets.tag(), 1000));
  // Ten seconds at the device's rate: more than a buffer of fixed size would hold.
  const std::vector<std::int16_t> out = pull(10 * kRate);
  EXPECT_GT(std::count_if(out.begin(), out.end(), [](std::int16_t s) { return s != 0; }), 9 * kRate);
  pull(kRate);
  EXPECT_NEAR(clock.value().first, 60.0, 0.01);
}

}  // namespace
}  // namespace Orvo::CloudArchive
