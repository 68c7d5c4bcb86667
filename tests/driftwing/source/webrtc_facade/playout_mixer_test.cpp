/*
 * Drives the playout mixer as an audio device would: sources push 48 kHz mono samples, then one
 * pull mixes what they hold into the device's rate and channel count. The tests check clipping,
 * muting, rate conversion and the limit on held audio.
 */
#include "webrtc_facade/playout_mixer.h"

#include <gtest/gtest.h>

#include <atomic>

namespace Orvo::Driftwing::Rtc {
namespace {

TEST(PlayoutMixer, MixesAudibleSourcesWithSaturation) {
  PlayoutMixer mixer;
  std::atomic<bool> secondAudible = true;
  auto first = mixer.addSource([] { return true; });
  auto second = mixer.addSource([&] { return secondAudible.load(); });
  // Two of these add up to 60000, past the 16-bit range, so the sum must stop at 32767 in both
  // output channels.
  const std::vector<std::int16_t> loud(480, 30000);
  const std::vector<std::int16_t> quiet(480, 100);
  first->push(loud.data(), loud.size());
  second->push(loud.data(), loud.size());
  std::vector<std::int16_t> out(480 * 2);
  EXPECT_EQ(mixer.pullPlayout(out.data(), 480, 48000, 2), 480u);
  EXPECT_EQ(out.front(), 32767);
  EXPECT_EQ(out.back(), 32767);

  first->push(quiet.data(), quiet.size());
  second->push(loud.data(), loud.size());
  secondAudible = false;
  // Had the muted source been mixed in, the first sample would be 30100 instead of 100.
  mixer.pullPlayout(out.data(), 480, 48000, 1);
  EXPECT_EQ(out[0], 100);
  EXPECT_EQ(second->held(), 0u);  // a muted source is drained, not kept for later

  // Nothing held: silence; a dropped source is forgotten.
  second.reset();
  mixer.pullPlayout(out.data(), 480, 48000, 1);
  EXPECT_EQ(out[0], 0);
}

TEST(PlayoutMixer, OtherDeviceRatesSpanTheSameTime) {
  PlayoutMixer mixer;
  auto source = mixer.addSource({});
  std::vector<std::int16_t> ramp(960);
  for (std::size_t index = 0; index < ramp.size(); ++index) {
    ramp[index] = static_cast<std::int16_t>(index);
  }
  source->push(ramp.data(), ramp.size());
  std::vector<std::int16_t> out(160);
  mixer.pullPlayout(out.data(), 160, 16000, 1);  // 10 ms at 16 kHz = 480 source frames
  // Each output frame advances three source frames: index 159 reads 159 * 3 = 477, and 960 - 480
  // frames stay held.
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 3);
  EXPECT_EQ(out[159], 477);
  EXPECT_EQ(source->held(), 480u);
}

TEST(PlayoutMixer, HoldsAtMostHalfASecond) {
  PlayoutMixer mixer;
  auto source = mixer.addSource({});
  // A full second at 48 kHz in a single push, so the limit has to hold within one call.
  const std::vector<std::int16_t> block(48000, 1);
  source->push(block.data(), block.size());
  EXPECT_EQ(source->held(), PlayoutMixer::kMaxHeldFrames);
}

}  // namespace
}  // namespace Orvo::Driftwing::Rtc
