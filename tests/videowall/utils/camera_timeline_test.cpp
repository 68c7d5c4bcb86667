#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "videowall/utils/audio/sink_impl.h"
#include "videowall/utils/audio_frames.h"
#include "videowall/utils/camera_timeline.h"
#include "videowall/utils/fake_audio_output.h"
#include "videowall/utils/master_clock.h"

namespace orvo::desktop::utils {
namespace {

constexpr double kPicturesPerSecond = 15.0;

// A camera sending 15 pictures a second by our clock, stamped by its own: `rate` times as fast as ours (`turnRate`
// times from `turnAt` seconds on), and `jump` seconds ahead from `jumpAt` seconds on. The stream's clock starts `lead` seconds after the camera
// begins to send, when the pictures sent meanwhile are read at once.
struct TimelineCase {
  std::string name;
  double rate;
  double jump;
  double jumpAt;
  double lead;
  double seconds;
  // With sound: how far after its pictures of the same moment the sound is stamped, each packet's delay on the
  // way (at random up to this, in order), the pictures sent in decode order with two B-frames between references,
  // the seconds from which the sound is not sent (until `soundReturnsAt`), and from which its stamps are `soundJump`
  // seconds on; its stamps drift `soundDrift` seconds a second off its pictures' (the sender reports for the two
  // disagree ever more); what either stream sends from `delayAt` on for `delayFor` comes `delay` later on the way
  // (in order: what was held back comes at once when the delay is over).
  double skew = 0.0;
  double jitter = 0.0;
  bool bFrames = false;
  double soundStopsAt = INFINITY;
  double soundJump = 0.0;
  double soundJumpAt = INFINITY;
  double turnAt = INFINITY;
  double turnRate = 1.0;
  double soundReturnsAt = INFINITY;
  double soundDrift = 0.0;
  double delay = 0.0;
  double delayAt = INFINITY;
  double delayFor = 0.0;
};

// The camera's time for what it sent `sentAfter` seconds after it began.
double cameraTimeOf(const TimelineCase& c, double cameraStart, double sentAfter) {
  return cameraStart + c.rate * std::min(sentAfter, c.turnAt) + c.turnRate * std::max(sentAfter - c.turnAt, 0.0) +
         (sentAfter >= c.jumpAt ? c.jump : 0.0);
}

void PrintTo(const TimelineCase& timelineCase, std::ostream* out) {
  *out << timelineCase.name;
}

// Where the video sink's pictures stand against the clock as packets are placed: a move of the clock leaves them
// where they were, and those behind it are caught up with at twice their rate until they are with it. The clock's
// catchUpTo is where they meet it while they are behind, and no later than the clock once they are with it.
class SinkPictures {
 public:
  // Before the packet read at `now` is placed.
  void follow(const MasterClock& clock, double now) {
    const double master = masterTime(clock, now);
    shown = at ? std::min(shown + 2.0 * (now - *at), master) : master;
    at = now;
  }
  // After it is placed.
  void expectCatchUp(const MasterClock& clock, int index) const {
    const double master = masterTime(clock, *at);
    if (shown < master - 1e-9) {
      EXPECT_NEAR(clock.catchUpTo, 2.0 * master - shown, 1e-9) << "picture " << index;
    } else {
      EXPECT_LE(clock.catchUpTo, master) << "picture " << index;
    }
  }

 private:
  std::optional<double> at;
  double shown = 0.0;
};

class CameraTimelineTest : public testing::TestWithParam<TimelineCase> {};

// In simulated time: each picture keeps the pace of the one before, is due at most a second (beyond the lead)
// after it arrives and at most a second (short of the lead) before it, the clock moves back only for a camera
// whose clock runs slow, the video sink catches up with what a move on left behind (SinkPictures), and the clock
// holds the camera's pace (up to kMaxPaceChange off ours).
TEST_P(CameraTimelineTest, PicturesKeepTheirPaceAndComeDueSoonAfterTheyArrive) {
  const TimelineCase& c = GetParam();
  constexpr double kSent = 100.0;
  constexpr double kCameraStart = 5000.0;
  MasterClock clock;
  startClock(clock, kCameraStart, kSent + c.lead);
  CameraTimeline timeline(clock, c.lead);
  const int count = static_cast<int>(c.seconds * kPicturesPerSecond);
  SinkPictures pictures;
  double placedBefore = 0.0;
  double masterBefore = -INFINITY;
  double arrivedBefore = 0.0;
  double latest = -INFINITY;
  double earliest = INFINITY;
  double earliestAfterTurn = INFINITY;
  int movesOn = 0;
  const bool keepsUp = c.rate >= 1.0 && c.turnRate >= 1.0;
  for (int index = 0; index < count; ++index) {
    const double sentAfter = index / kPicturesPerSecond;
    const double cameraTime = cameraTimeOf(c, kCameraStart, sentAfter);
    const double arrived = std::max(kSent + sentAfter, kSent + c.lead);
    pictures.follow(clock, arrived);
    const double placed = timeline.place(0, cameraTime, arrived);
    const double master = masterTime(clock, arrived);
    pictures.expectCatchUp(clock, index);
    if (index > 0) {
      EXPECT_GE(placed - placedBefore, 0.0) << "picture " << index;
      EXPECT_LE(placed - placedBefore, 2.0 * std::max(c.rate, c.turnRate) / kPicturesPerSecond) << "picture " << index;
      movesOn += master - masterBefore - (arrived - arrivedBefore) > 1e-9 ? 1 : 0;
    }
    if (keepsUp) {
      EXPECT_GE(master, masterBefore) << "picture " << index;
    }
    latest = std::max(latest, placed - master);
    earliest = std::min(earliest, placed - master);
    earliestAfterTurn = sentAfter >= c.turnAt ? std::min(earliestAfterTurn, placed - master) : earliestAfterTurn;
    placedBefore = placed;
    masterBefore = master;
    arrivedBefore = arrived;
  }
  if (c.rate > 1.0) {
    EXPECT_GT(movesOn, 0) << "a camera whose clock runs fast moves the clock on";
  }
  EXPECT_LT(latest, c.lead + 1.0);
  EXPECT_GT(earliest, c.lead - 1.0);
  // A camera without sound whose pace turns: nothing carries the clock at the pace it finds, and the clock is moved
  // back as for any camera that runs slow, within about a tenth of a second of the drift it allows.
  EXPECT_GT(earliestAfterTurn, c.lead - kMaxDriftSeconds - 0.1) << "the clock left ahead of a camera turned slow";
  const double rate = std::isfinite(c.turnAt) ? c.turnRate : c.rate;
  EXPECT_NEAR(clock.pace, std::clamp(rate, 1.0 - kMaxPaceChange, 1.0 + kMaxPaceChange), 0.001)
      << "the camera's pace, kept on the clock";
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraTimelineTest,
    testing::Values(TimelineCase{"in_step", 1.0, 0.0, 0.0, 0.0, 60.0},
                    TimelineCase{"jumps_forward", 1.0, 10.0, 5.0, 0.0, 20.0},
                    TimelineCase{"jumps_back", 1.0, -10.0, 5.0, 0.0, 20.0},
                    TimelineCase{"jumps_one_second_back", 1.0, -1.0, 5.0, 0.0, 20.0},
                    TimelineCase{"jumps_a_third_of_a_second_back", 1.0, -1.0 / 3.0, 5.0, 0.0, 20.0},
                    TimelineCase{"jumps_one_second_back_with_a_lead", 1.0, -1.0, 5.0, 0.5, 20.0},
                    TimelineCase{"jumps_forward_twice_as_far_as_the_step_bound", 1.0, 4.0, 5.0, 0.0, 20.0},
                    TimelineCase{"two_percent_fast", 1.02, 0.0, 0.0, 0.0, 60.0},
                    TimelineCase{"five_percent_fast", 1.05, 0.0, 0.0, 0.0, 60.0},
                    TimelineCase{"one_percent_fast_with_a_lead", 1.01, 0.0, 0.0, 0.5, 120.0},
                    TimelineCase{"twenty_percent_fast_with_a_lead", 1.2, 0.0, 0.0, 0.5, 60.0},
                    TimelineCase{"two_percent_slow", 0.98, 0.0, 0.0, 0.0, 120.0},
                    TimelineCase{"five_percent_slow", 0.95, 0.0, 0.0, 0.0, 60.0},
                    TimelineCase{"five_percent_fast_with_a_lead", 1.05, 0.0, 0.0, 0.5, 60.0},
                    TimelineCase{"five_percent_slow_with_a_lead", 0.95, 0.0, 0.0, 0.5, 60.0},
                    TimelineCase{"jumps_forward_with_a_lead", 1.0, 20.0, 5.0, 0.5, 20.0},
                    TimelineCase{.name = "turns_five_percent_slow",
                                 .rate = 1.0,
                                 .jump = 0.0,
                                 .jumpAt = 0.0,
                                 .lead = 0.5,
                                 .seconds = 60.0,
                                 .turnAt = 20.0,
                                 .turnRate = 0.95}),
    [](const testing::TestParamInfo<TimelineCase>& info) { return info.param.name; });

class CameraTimelineSoundTest : public testing::TestWithParam<TimelineCase> {};

// The pictures' presentation order, sent in decode order: with B-frames, each reference picture goes before the
// two pictures shown ahead of it, once it is made.
int presented(int decoded, bool bFrames) {
  if (!bFrames || decoded == 0) {
    return decoded;
  }
  const int group = (decoded - 1) / 3;
  const int place = (decoded - 1) % 3;
  return place == 0 ? 3 * group + 3 : 3 * group + place;
}

// The same cameras with sound, played by the audio sink on a device of the sound's rate, in simulated time: each
// sound packet (1024 samples, 128 ms) arrives its own length after it began, beside 15 pictures a second, and the
// clock starts the lead after the camera begins to send. From the tenth second on the device plays the samples as
// fast as they arrive, without silence: a sink that squeezes the sound to follow a clock running ahead of it plays
// fewer, and then waits in silence for the next packet. Each picture comes due after it arrives (pictures due before
// are shown unpaced) and at most a second beyond the lead, and the clock is not moved both on and back. A delay on
// the way delays every stream alike: it moves the clock back once and on once it is over, and no stream off the others.
TEST_P(CameraTimelineSoundTest, TheSoundPlaysAsFastAsItArrives) {
  const TimelineCase& c = GetParam();
  constexpr int kSoundRate = 8000;
  constexpr int kPacketSamples = 1024;
  constexpr double kPacketSeconds = static_cast<double>(kPacketSamples) / kSoundRate;
  constexpr long kPullSamples = kSoundRate / 100;
  constexpr double kSent = 100.0;
  constexpr double kCameraStart = 5000.0;
  constexpr double kSettled = 10.0;
  constexpr double kMove = 0.1;
  constexpr int kVideo = 0;
  constexpr int kAudio = 1;
  auto clock = std::make_shared<MasterClock>();
  startClock(*clock, kCameraStart + std::min(c.skew, 0.0), kSent + c.lead);
  CameraTimeline timeline(*clock, c.lead);
  auto deviceState = std::make_shared<test::FakeAudioOutput::State>();
  deviceState->rate = kSoundRate;
  auto output = std::make_unique<test::FakeAudioOutput>(deviceState);
  test::FakeAudioOutput* device = output.get();
  std::atomic<double> now{kSent};
  audio::SinkImpl sink(std::move(output), [&now] { return now.load(); });
  ASSERT_TRUE(sink.init(clock));

  const auto cameraTime = [&c](double sentAfter) { return cameraTimeOf(c, kCameraStart, sentAfter); };
  std::mt19937 random(7);
  std::uniform_real_distribution<double> delay(0.0, c.jitter);
  // When each stream's next packet arrives: in order, its delay on the way after it was sent.
  const auto arrival = [&](double sent, double& before) {
    const double held = sent >= c.delayAt && sent < c.delayAt + c.delayFor ? c.delay : 0.0;
    before = std::max(before, kSent + sent + held + delay(random));
    return before;
  };
  const double pictureSeconds = 1.0 / kPicturesPerSecond;
  const auto pictureSent = [&](int decoded) {
    const int reference = c.bFrames && decoded > 0 ? 3 * ((decoded - 1) / 3) + 3 : decoded;
    return reference * pictureSeconds;
  };
  int picture = 0;
  int packet = 0;
  double pictureArrival = -INFINITY;
  double packetArrival = -INFINITY;
  arrival(pictureSent(0), pictureArrival);
  arrival(kPacketSeconds, packetArrival);
  long received = 0;
  long played = 0;
  long silent = 0;
  double soonest = INFINITY;
  double latest = -INFINITY;
  // A delay on the way delays every stream alike: the pictures stay as far from the sound of their moment as they
  // were, as of the latest sound packet.
  std::optional<double> soundMoved;
  std::optional<double> apartSettled;
  double apartMost = 0.0;
  int movesOn = 0;
  int movesBack = 0;
  double masterBefore = NAN;
  for (int tick = 0; tick < static_cast<int>(c.seconds * 100); ++tick) {
    const double sentAfter = tick / 100.0;
    now = kSent + sentAfter;
    const bool settled = sentAfter >= kSettled;
    for (; pictureArrival <= now; ++picture, pictureArrival = arrival(pictureSent(picture), pictureArrival)) {
      const double shown = presented(picture, c.bFrames) * pictureSeconds;
      const double placed = timeline.place(kVideo, cameraTime(shown), now);
      const double due = placed - masterTime(*clock, now);
      if (settled && soundMoved) {
        const double raw = placed - cameraTime(shown) - *soundMoved;
        apartSettled = apartSettled.value_or(raw);
        const double apart = raw - *apartSettled;
        apartMost = std::abs(apart) > std::abs(apartMost) ? apart : apartMost;
      }
      // A B-frame comes as late after its time as the reference sent before it was made after it.
      if (settled) {
        soonest = std::min(soonest, due + (pictureSent(picture) - shown));
        latest = std::max(latest, due);
      }
    }
    // The packet that began `packet` lengths after the camera did has arrived once it is whole.
    for (; packetArrival <= now; ++packet, packetArrival = arrival((packet + 1) * kPacketSeconds, packetArrival)) {
      const double began = packet * kPacketSeconds;
      if (began >= c.soundStopsAt && began < c.soundReturnsAt) {
        continue;
      }
      const double stamped =
          cameraTime(began) + c.skew + (began >= c.soundJumpAt ? c.soundJump : 0.0) + c.soundDrift * began;
      const double time = timeline.place(kAudio, stamped, now);
      soundMoved = time - stamped;
      if (!clock->audioTimeValid) {
        ASSERT_TRUE(setAudioTime(*clock, time, now));
      }
      sink.push(FrameStamped{test::audioFrame(kPacketSamples, kSoundRate, 1, AV_SAMPLE_FMT_S16, 1000), time});
      received += settled ? kPacketSamples : 0;
    }
    const std::vector<std::int16_t> samples = device->pull(kPullSamples);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(kPullSamples));
    const double master = masterTime(*clock, now);
    if (settled) {
      const auto heard = std::ranges::count_if(samples, [](std::int16_t sample) { return sample != 0; });
      // Once the sound stops, the sink plays out what it held: the lead's worth that came before the tenth second.
      // Once it returns, the sink holds its first packet the lead's worth.
      if (sentAfter < c.soundStopsAt || sentAfter >= c.soundReturnsAt + kPacketSeconds + c.lead) {
        played += heard;
        silent += kPullSamples - heard;
      }
      const double moved = master - masterBefore - 0.01;
      movesOn += moved > kMove ? 1 : 0;
      movesBack += moved < -kMove ? 1 : 0;
    }
    masterBefore = master;
  }
  ASSERT_GT(received, 0);
  std::printf("%-52s silent %6.3f s, played %7.3f of %7.3f s, clock moved on %d and back %d times, pictures due "
              "%+.3f to %+.3f s, moved off their sound %+.3f s\n",
              c.name.c_str(), static_cast<double>(silent) / kSoundRate, static_cast<double>(played) / kSoundRate,
              static_cast<double>(received) / kSoundRate, movesOn, movesBack, soonest, latest, apartMost);
  // A delay on the way beyond what the sink holds (the lead) is silent that long, and its sound comes behind the
  // clock until the span it began in closes and the clock is moved back for it; once it is over, the clock moved on
  // passes over as much of what then comes at once.
  const double delaySilence = c.delay > c.lead ? c.delay - c.lead + kDriftSpanSeconds : 0.0;
  EXPECT_NEAR(static_cast<double>(played) / static_cast<double>(received), 1.0,
              0.02 + (delaySilence + c.delay) * kSoundRate / static_cast<double>(received))
      << played << " samples played of " << received << " received";
  EXPECT_LE(static_cast<double>(silent), 0.01 * static_cast<double>(played + silent) + delaySilence * kSoundRate)
      << silent << " samples of silence";
  if (c.delay > 0.0) {
    EXPECT_LT(std::abs(apartMost), 0.1) << "pictures moved off their sound";
  }
  // The pictures of such a delay too, that much.
  EXPECT_GT(soonest, std::min(c.lead - c.delay, 0.0) - 0.1) << "pictures due before they arrive";
  EXPECT_LT(latest, c.lead + 1.0) << "pictures due long after they arrive";
  // The clock is moved back for a delay once, and on once it is over.
  const int bothWays = c.delay > 0.0 ? 1 : 0;
  EXPECT_FALSE((movesOn > bothWays && movesBack > 0) || (movesOn > 0 && movesBack > bothWays))
      << "the clock moved on " << movesOn << " and back " << movesBack << " times";
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraTimelineSoundTest,
    testing::Values(TimelineCase{"in_step", 1.0, 0.0, 0.0, 0.5, 60.0},
                    TimelineCase{"two_percent_slow", 0.98, 0.0, 0.0, 0.5, 120.0},
                    TimelineCase{"five_percent_slow", 0.95, 0.0, 0.0, 0.5, 120.0},
                    TimelineCase{"five_percent_fast", 1.05, 0.0, 0.0, 0.5, 120.0},
                    TimelineCase{"jumps_forward", 1.0, 20.0, 15.0, 0.5, 60.0},
                    TimelineCase{"jumps_one_second_back", 1.0, -1.0, 15.0, 0.5, 60.0},
                    TimelineCase{"jitter_300_ms", 1.0, 0.0, 0.0, 0.5, 120.0, 0.0, 0.3},
                    TimelineCase{"jitter_300_ms_five_percent_slow", 0.95, 0.0, 0.0, 0.5, 120.0, 0.0, 0.3},
                    TimelineCase{"jitter_300_ms_five_percent_fast", 1.05, 0.0, 0.0, 0.5, 120.0, 0.0, 0.3},
                    TimelineCase{"b_frames", 1.0, 0.0, 0.0, 0.5, 60.0, 0.0, 0.0, true},
                    TimelineCase{"b_frames_jitter_300_ms", 1.0, 0.0, 0.0, 0.5, 60.0, 0.0, 0.3, true},
                    TimelineCase{"sound_300_ms_after", 1.0, 0.0, 0.0, 0.5, 60.0, 0.3},
                    TimelineCase{"sound_400_ms_after", 1.0, 0.0, 0.0, 0.5, 60.0, 0.4},
                    TimelineCase{"sound_300_ms_before", 1.0, 0.0, 0.0, 0.5, 60.0, -0.3},
                    TimelineCase{"sound_400_ms_before", 1.0, 0.0, 0.0, 0.5, 60.0, -0.4},
                    TimelineCase{"sound_500_ms_before", 1.0, 0.0, 0.0, 0.5, 60.0, -0.5},
                    TimelineCase{"sound_600_ms_before", 1.0, 0.0, 0.0, 0.5, 60.0, -0.6},
                    TimelineCase{"sound_460_ms_before_jitter_100_ms", 1.0, 0.0, 0.0, 0.5, 60.0, -0.46, 0.1},
                    TimelineCase{"sound_500_ms_before_jitter_100_ms", 1.0, 0.0, 0.0, 0.5, 60.0, -0.5, 0.1},
                    TimelineCase{"sound_540_ms_before_jitter_100_ms", 1.0, 0.0, 0.0, 0.5, 60.0, -0.54, 0.1},
                    TimelineCase{"sound_500_ms_after_jitter_100_ms", 1.0, 0.0, 0.0, 0.5, 60.0, 0.5, 0.1},
                    TimelineCase{"sound_560_ms_after_jitter_100_ms", 1.0, 0.0, 0.0, 0.5, 60.0, 0.56, 0.1},
                    TimelineCase{"sound_stops", 1.0, 0.0, 0.0, 0.5, 60.0, 0.0, 0.0, false, 20.0},
                    TimelineCase{.name = "sound_lost_five_seconds",
                                 .rate = 1.0,
                                 .jump = 0.0,
                                 .jumpAt = 0.0,
                                 .lead = 0.5,
                                 .seconds = 60.0,
                                 .soundStopsAt = 20.0,
                                 .soundReturnsAt = 25.0},
                    TimelineCase{.name = "sound_drifts_10_ms_a_second_behind",
                                 .rate = 1.0,
                                 .jump = 0.0,
                                 .jumpAt = 0.0,
                                 .lead = 0.5,
                                 .seconds = 120.0,
                                 .soundDrift = -0.01},
                    TimelineCase{.name = "sound_lost_one_second",
                                 .rate = 1.0,
                                 .jump = 0.0,
                                 .jumpAt = 0.0,
                                 .lead = 0.5,
                                 .seconds = 60.0,
                                 .soundStopsAt = 20.0,
                                 .soundReturnsAt = 21.0},
                    TimelineCase{"sound_jumps_one_second_back", 1.0, 0.0, 0.0, 0.5, 60.0, 0.0, 0.0, false, INFINITY,
                                 -1.0, 20.0},
                    TimelineCase{.name = "held_back_600_ms_for_eight_seconds",
                                 .rate = 1.0,
                                 .jump = 0.0,
                                 .jumpAt = 0.0,
                                 .lead = 0.5,
                                 .seconds = 60.0,
                                 .delay = 0.6,
                                 .delayAt = 15.0,
                                 .delayFor = 8.0},
                    TimelineCase{.name = "sound_200_ms_after_held_back_600_ms_for_eight_seconds",
                                 .rate = 1.0,
                                 .jump = 0.0,
                                 .jumpAt = 0.0,
                                 .lead = 0.5,
                                 .seconds = 60.0,
                                 .skew = 0.2,
                                 .delay = 0.6,
                                 .delayAt = 15.0,
                                 .delayFor = 8.0}),
    [](const testing::TestParamInfo<TimelineCase>& info) { return info.param.name; });

// Each stream of the camera takes its own step out of its own times: sound (50 packets a second) and pictures (15
// a second) that step together at once stay together, however their packets fall around the step.
TEST(CameraTimelineTest, SoundAndPicturesThatStepTogetherStayTogether) {
  MasterClock clock;
  startClock(clock, 0.0, 0.0);
  CameraTimeline timeline(clock, 0.0);
  constexpr int kVideo = 0;
  constexpr int kAudio = 1;
  // Both camera clocks step +30 s at 1 s of the stream.
  const auto cameraTime = [](double sent) { return sent >= 1.0 ? sent + 30.0 : sent; };
  double video = 0.0;
  double audio = 0.0;
  for (int tick = 0; tick <= 200; ++tick) {
    const double now = tick / 100.0;
    if (tick % 2 == 0) {
      audio = timeline.place(kAudio, cameraTime(now), now);
    }
    if (tick % 7 == 0) {
      video = timeline.place(kVideo, cameraTime(now), now);
    }
    if (tick % 14 == 0) {
      EXPECT_NEAR(audio, video, 0.001) << "at " << now << " s";
    }
  }
}

// A camera whose sender reports for its sound and for its pictures disagree: its sound is stamped `skew` seconds
// after (before, when negative) its pictures of the same moment. Both are sent as they are made, the sound 50
// packets a second, and the stream's clock starts the lead after the camera begins to send. From the fifth second
// on every packet of either stream is due after it arrives, and at most a second beyond the lead: sound due before
// it arrives is squeezed by the audio sink and broken by silence for as long as the stream plays, pictures are
// shown unpaced.
struct SkewCase {
  std::string name;
  double skew;
};

void PrintTo(const SkewCase& skewCase, std::ostream* out) {
  *out << skewCase.name;
}

class CameraStreamSkewTest : public testing::TestWithParam<SkewCase> {};

TEST_P(CameraStreamSkewTest, EachStreamComesDueSoonAfterItArrives) {
  constexpr double kLead = 0.5;
  constexpr double kSent = 100.0;
  constexpr double kCameraStart = 5000.0;
  constexpr double kSettled = 5.0;
  constexpr int kVideo = 0;
  constexpr int kAudio = 1;
  const double skew = GetParam().skew;
  MasterClock clock;
  startClock(clock, kCameraStart + std::min(skew, 0.0), kSent + kLead);
  CameraTimeline timeline(clock, kLead);
  // Per stream, how soon and how long after it arrived its packets came due.
  double soonest[2] = {INFINITY, INFINITY};
  double latest[2] = {-INFINITY, -INFINITY};
  const auto place = [&](int stream, double cameraTime, double sentAfter, double arrived) {
    const double due = timeline.place(stream, cameraTime, arrived) - masterTime(clock, arrived);
    if (sentAfter >= kSettled) {
      soonest[stream] = std::min(soonest[stream], due);
      latest[stream] = std::max(latest[stream], due);
    }
  };
  for (int tick = 0; tick < 3000; ++tick) {
    const double sentAfter = tick / 100.0;
    const double arrived = std::max(kSent + sentAfter, kSent + kLead);
    if (tick % 2 == 0) {
      place(kAudio, kCameraStart + sentAfter + skew, sentAfter, arrived);
    }
    if (tick % 7 == 0) {
      place(kVideo, kCameraStart + sentAfter, sentAfter, arrived);
    }
  }
  for (const int stream : {kAudio, kVideo}) {
    EXPECT_GT(soonest[stream], 0.0) << (stream == kAudio ? "sound" : "pictures");
    EXPECT_LT(latest[stream], kLead + 1.0) << (stream == kAudio ? "sound" : "pictures");
  }
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraStreamSkewTest,
                         testing::Values(SkewCase{"sound_three_seconds_before", -3.0},
                                         SkewCase{"sound_one_and_a_half_seconds_before", -1.5},
                                         SkewCase{"sound_three_seconds_after", 3.0},
                                         SkewCase{"sound_ten_seconds_after", 10.0},
                                         SkewCase{"sound_300_ms_before", -0.3},
                                         SkewCase{"sound_400_ms_before", -0.4},
                                         SkewCase{"sound_300_ms_after", 0.3},
                                         SkewCase{"sound_400_ms_after", 0.4}),
                         [](const testing::TestParamInfo<SkewCase>& info) { return info.param.name; });

// A camera with sound whose pictures FFmpeg's RTSP demuxer gives once the next one's first packet comes (sent in
// decode order, with two B-frames between references when `bFrames`; a reference and the B-frames shown before it
// are sent once it is made), each sound packet once it is whole. Its pictures are stamped `skew` before their sound,
// its picture rate changes over the stream (`periods`: from when on, the period), its sound packets are of lengths
// that take turns (`sound`), its clock steps by `clockStep` at `clockStepAt` (both streams), its pictures' stamps
// step by `pictureStep` at the same moment (their encoder restarts), and from `outageAt` on one stream stops for
// `outage` (the sound is lost; the pictures stall and then come in a burst). The stream's clock starts the lead
// after the camera began to send. From five seconds after the last of these on, each picture keeps its place beside
// the sound of its moment within a tenth of a second: a stream moved by the demuxer's step or by a step between its
// packets that is no lateness is shown that far off its sound for good, and one left skewed is too.
struct StepCase {
  std::string name;
  std::vector<std::pair<double, double>> periods;
  std::vector<double> sound;
  double skew = 0.0;
  bool bFrames = false;
  double clockStep = 0.0;
  double pictureStep = 0.0;
  double clockStepAt = INFINITY;
  int outageStream = -1;
  double outageAt = INFINITY;
  double outage = 0.0;
};

void PrintTo(const StepCase& stepCase, std::ostream* out) {
  *out << stepCase.name;
}

class CameraStreamStepTest : public testing::TestWithParam<StepCase> {};

TEST_P(CameraStreamStepTest, EachPictureKeepsItsPlaceBesideItsSound) {
  constexpr double kLead = 0.5;
  constexpr double kSent = 100.0;
  constexpr double kCameraStart = 5000.0;
  constexpr double kSeconds = 40.0;
  constexpr int kVideo = 0;
  constexpr int kAudio = 1;
  const StepCase& c = GetParam();
  struct Packet {
    double arrived;
    int stream;
    double moment;
    double time;
  };
  std::vector<Packet> packets;
  const auto stamped = [&c](double moment) { return kCameraStart + moment + (moment >= c.clockStepAt ? c.clockStep : 0.0); };
  const double outageEnd = c.outageAt + c.outage;
  // The pictures' moments, in the order they are shown, and in the order they are sent.
  std::vector<double> made{0.0};
  while (made.back() < kSeconds) {
    const auto period = std::ranges::find_if(c.periods.rbegin(), c.periods.rend(),
                                             [&made](const auto& change) { return made.back() >= change.first; });
    made.push_back(made.back() + period->second);
  }
  std::vector<int> order;
  for (int decoded = 0; presented(decoded, c.bFrames) < static_cast<int>(made.size()); ++decoded) {
    order.push_back(presented(decoded, c.bFrames));
  }
  std::vector<double> sent;
  for (std::size_t decoded = 0; decoded < order.size(); ++decoded) {
    const int reference = c.bFrames && decoded > 0 ? 3 * ((static_cast<int>(decoded) - 1) / 3) + 3 : order[decoded];
    const double at = made[std::min<std::size_t>(reference, made.size() - 1)];
    sent.push_back(c.outageStream == kVideo && at >= c.outageAt && at < outageEnd ? outageEnd : at);
  }
  for (std::size_t decoded = 0; decoded + 1 < order.size(); ++decoded) {
    const double moment = made[order[decoded]];
    const double time = stamped(moment) - c.skew + (moment >= c.clockStepAt ? c.pictureStep : 0.0);
    packets.push_back({kSent + std::max(sent[decoded + 1], kLead), kVideo, moment, time});
  }
  double began = 0.0;
  for (std::size_t index = 0; began < kSeconds; ++index) {
    const double length = c.sound[index % c.sound.size()];
    if (c.outageStream != kAudio || began < c.outageAt || began >= outageEnd) {
      packets.push_back({kSent + std::max(began + length, kLead), kAudio, began, stamped(began)});
    }
    began += length;
  }
  std::ranges::stable_sort(packets, {}, &Packet::arrived);
  double settled = 5.0;
  for (const double event : {c.periods.back().first, c.clockStepAt, outageEnd}) {
    settled = std::isfinite(event) ? std::max(settled, event + 5.0) : settled;
  }

  MasterClock clock;
  startClock(clock, stamped(0.0) - c.skew, kSent + kLead);
  CameraTimeline timeline(clock, kLead);
  // How far the sound of a moment is placed from the camera's time for it, as of the latest sound packet.
  std::optional<double> soundMoved;
  for (const Packet& packet : packets) {
    const double placed = timeline.place(packet.stream, packet.time, packet.arrived) - (kCameraStart + packet.moment);
    if (packet.stream == kAudio) {
      soundMoved = placed;
    } else if (soundMoved && packet.moment >= settled) {
      EXPECT_NEAR(placed, *soundMoved, 0.1) << "picture made at " << packet.moment << " s";
    }
  }
}

constexpr double kAlaw = 0.128;
constexpr double kAac = 0.064;

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraStreamStepTest,
    testing::Values(
        StepCase{"one_a_second", {{0.0, 1.0}}, {kAlaw}},
        StepCase{"one_a_second_sound_of_20_ms", {{0.0, 1.0}}, {0.02}},
        StepCase{"one_every_one_and_a_half_seconds", {{0.0, 1.5}}, {0.02}},
        StepCase{"four_every_three_seconds", {{0.0, 0.75}}, {0.02}},
        StepCase{"one_a_second_three_seconds_before_sound_of_20_ms", {{0.0, 1.0}}, {0.02}, 3.0},
        StepCase{"five_a_second_three_seconds_before_sound_of_20_ms", {{0.0, 0.2}}, {0.02}, 3.0},
        StepCase{"one_a_second_three_seconds_before", {{0.0, 1.0}}, {kAac}, 3.0},
        StepCase{"five_a_second_two_seconds_before", {{0.0, 0.2}}, {kAac}, 2.0},
        StepCase{"twenty_five_a_second_one_second_before", {{0.0, 0.04}}, {kAac}, 1.0},
        StepCase{"five_a_second_two_seconds_before_a_law", {{0.0, 0.2}}, {kAlaw}, 2.0},
        StepCase{"five_a_second_two_seconds_after_a_law", {{0.0, 0.2}}, {kAlaw}, -2.0},
        StepCase{"one_then_twenty_five_then_one_a_second", {{0.0, 1.0}, {10.0, 0.04}, {20.0, 1.0}}, {kAlaw}},
        StepCase{"twenty_five_then_one_a_second", {{0.0, 0.04}, {10.0, 1.0}}, {kAlaw}},
        StepCase{"twenty_five_then_one_a_second_two_seconds_before", {{0.0, 0.04}, {10.0, 1.0}}, {kAac}, 2.0},
        StepCase{"b_frames_five_a_second", {{0.0, 0.2}}, {kAlaw}, 0.0, true},
        StepCase{"b_frames_five_a_second_three_seconds_before", {{0.0, 0.2}}, {kAac}, 3.0, true},
        StepCase{"b_frames_twenty_five_a_second_three_seconds_before", {{0.0, 0.04}}, {kAac}, 3.0, true},
        StepCase{"sound_of_two_lengths", {{0.0, 1.0}}, {0.02, 0.3}},
        StepCase{"sound_of_two_lengths_two_seconds_before", {{0.0, 0.04}}, {0.02, 0.2}, 2.0},
        StepCase{"clock_steps_on_ten_seconds", {{0.0, 0.2}}, {kAac}, 2.0, false, 10.0, 0.0, 12.0},
        StepCase{"clock_steps_back_one_second", {{0.0, 0.2}}, {kAac}, 2.0, false, -1.0, 0.0, 12.0},
        StepCase{"pictures_restart_one_and_a_half_seconds_on", {{0.0, 0.2}}, {kAac}, 0.0, false, 0.0, 1.5, 12.0},
        StepCase{"sound_restarts_one_and_a_half_seconds_on_at_one_a_second",
                 {{0.0, 1.0}},
                 {kAlaw},
                 0.0,
                 false,
                 1.5,
                 -1.5,
                 12.0},
        StepCase{"sound_restarts_one_and_a_half_seconds_back_at_one_a_second",
                 {{0.0, 1.0}},
                 {kAlaw},
                 0.0,
                 false,
                 -1.5,
                 1.5,
                 12.0},
        StepCase{"sound_restarts_700_ms_on", {{0.0, 0.04}}, {kAac}, 0.0, false, 0.7, -0.7, 12.0},
        StepCase{"pictures_restart_one_and_a_half_seconds_on_at_one_a_second",
                 {{0.0, 1.0}},
                 {kAac},
                 0.0,
                 false,
                 0.0,
                 1.5,
                 12.0},
        StepCase{"sound_lost_five_seconds", {{0.0, 0.2}}, {kAac}, 2.0, false, 0.0, 0.0, INFINITY, 1, 12.0, 5.0},
        StepCase{"pictures_stall_three_seconds", {{0.0, 0.04}}, {kAac}, 2.0, false, 0.0, 0.0, INFINITY, 0, 12.0, 3.0},
        StepCase{"pictures_stall_three_seconds_at_one_a_second",
                 {{0.0, 1.0}},
                 {kAlaw},
                 0.0,
                 false,
                 0.0,
                 0.0,
                 INFINITY,
                 0,
                 12.0,
                 3.0}),
    [](const testing::TestParamInfo<StepCase>& info) { return info.param.name; });

// A camera that keeps our pace and sends nothing for a while (a network outage that lost its packets, a camera
// that restarts), whose clock went on meanwhile or started again: what it sends after is due as it arrives. Due
// that much before the clock, pictures would show unpaced, and sound be squeezed, for good.
struct OutageCase {
  std::string name;
  // The time the camera sends nothing, by our clock, and how far its clock moved meanwhile.
  double silent;
  double cameraStep;
};

void PrintTo(const OutageCase& outageCase, std::ostream* out) {
  *out << outageCase.name;
}

class CameraOutageTest : public testing::TestWithParam<OutageCase> {};

TEST_P(CameraOutageTest, WhatItSendsAfterIsDueAsItArrives) {
  const OutageCase& c = GetParam();
  MasterClock clock;
  CameraTimeline timeline(clock, 0.0);
  const double interval = 1.0 / kPicturesPerSecond;
  double arrived = 0.0;
  double cameraTime = 5000.0;
  startClock(clock, cameraTime, arrived);
  for (int index = 0; index < 60; ++index) {
    if (index == 30) {
      arrived += c.silent;
      cameraTime += c.cameraStep;
    } else if (index > 0) {
      arrived += interval;
      cameraTime += interval;
    }
    const double placed = timeline.place(0, cameraTime, arrived);
    EXPECT_NEAR(placed, masterTime(clock, arrived), 0.1) << "picture " << index;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraOutageTest,
    testing::Values(OutageCase{"five_seconds_lost", 5.0, 5.0},
                    OutageCase{"thirty_seconds_lost", 30.0, 30.0},
                    OutageCase{"set_back_a_thousand_seconds_during_ten_silent", 10.0, -1000.0},
                    OutageCase{"jumps_twenty_seconds_on_during_five_lost", 5.0, 25.0}),
    [](const testing::TestParamInfo<OutageCase>& info) { return info.param.name; });

// A clock left behind the lead, so that packets of a camera in step come due 0.6 s beyond it after they arrive (the
// audio sink carries the clock along with the sound it holds, which a catch-up after opening or a stream moved in
// line can leave that long; a delay on the way that moved the clock back and is over leaves it so too): within
// 10 s the packets come due the lead after they arrive, as on a camera that keeps our pace, where the clock left so
// showed every picture that much late for good.
TEST(CameraTimelineTest, AClockLeftBehindTheLeadIsMovedOnToIt) {
  constexpr double kLead = 0.5;
  constexpr double kBehind = 0.6;
  MasterClock clock;
  startClock(clock, -kBehind, kLead);
  CameraTimeline timeline(clock, kLead);
  const double interval = 1.0 / kPicturesPerSecond;
  for (int index = 0; index < 15 * 15; ++index) {
    const double sent = kLead + index * interval;
    const double due = timeline.place(0, sent, sent) - masterTime(clock, sent);
    if (sent >= kLead + 10.0) {
      EXPECT_NEAR(due, kLead, 0.1) << "picture " << index;
    }
  }
}

// A delay on the way that comes and goes (0.4 s for 3 s, then none for 3 s, over and over) moves the clock back
// for it once, and then neither on nor back: each move shows what the sinks hold at once or holds it, and squeezes
// or stretches the sound.
TEST(CameraTimelineTest, ADelayOnTheWayThatComesAndGoesMovesTheClockOnce) {
  constexpr double kLead = 0.5;
  constexpr double kDelay = 0.4;
  MasterClock clock;
  startClock(clock, 0.0, kLead);
  CameraTimeline timeline(clock, kLead);
  const double interval = 1.0 / kPicturesPerSecond;
  int moves = 0;
  double startBefore = clock.startTime.load();
  double arrived = 0.0;
  for (int index = 0; index < 60 * 15; ++index) {
    const double sent = kLead + index * interval;
    const bool delayed = sent >= 10.0 && static_cast<int>((sent - 10.0) / 3.0) % 2 == 0;
    // In order, as over TCP: what was held back comes at once when the delay is over.
    arrived = std::max(arrived, sent + (delayed ? kDelay : 0.0));
    timeline.place(0, sent, arrived);
    moves += clock.startTime.load() != startBefore ? 1 : 0;
    startBefore = clock.startTime.load();
  }
  EXPECT_EQ(moves, 1);
}

// A stream stalled on its way (TCP) comes in a burst, the pictures of the stall behind the clock: the clock stays,
// and the pictures keep the camera's times.
TEST(CameraTimelineTest, AStalledStreamsBurstKeepsTheClockAndItsTimes) {
  MasterClock clock;
  startClock(clock, 0.0, 0.0);
  CameraTimeline timeline(clock, 0.0);
  const double interval = 1.0 / kPicturesPerSecond;
  for (int index = 0; index < 30; ++index) {
    const double sent = index * interval;
    EXPECT_DOUBLE_EQ(timeline.place(0, sent, sent), sent);
  }
  // Three seconds of pictures arrive at once, then the camera's next ones as they are sent.
  for (int index = 30; index < 90; ++index) {
    const double sent = index * interval;
    const double arrived = std::max(sent, 30 * interval + 3.0);
    EXPECT_NEAR(timeline.place(0, sent, arrived), sent, 1e-9) << "picture " << index;
    EXPECT_NEAR(masterTime(clock, arrived), arrived, 1e-9) << "picture " << index;
  }
}

// A camera whose clock runs 1.5 s on, and from a tenth of a second later its packets come a second later on the
// way: the clock moves on at once and back by the second over the first span that the delay fills, by which the
// pictures the move on left behind were caught up with, but not a second before. The move back leaves nothing to catch up with: the pictures the sink holds are ahead
// of the clock, and those that fall behind it after are passed over as any others.
TEST(CameraTimelineTest, AMoveBackEndsTheCatchUpWithWhatAMoveOnLeftBehind) {
  constexpr double kStep = 1.5;
  MasterClock clock;
  startClock(clock, 5000.0, 0.0);
  CameraTimeline timeline(clock, 0.0);
  SinkPictures pictures;
  const double interval = 1.0 / kPicturesPerSecond;
  int movesBack = 0;
  for (int index = 0; index < 20 * 15; ++index) {
    const double sent = index * interval;
    const double cameraTime = 5000.0 + sent + (sent >= 5.0 ? kStep : 0.0);
    const double arrived = sent + (sent >= 5.1 ? 1.0 : 0.0);
    pictures.follow(clock, arrived);
    const double unmoved = masterTime(clock, arrived);
    timeline.place(0, cameraTime, arrived);
    movesBack += masterTime(clock, arrived) < unmoved - 1e-9 ? 1 : 0;
    pictures.expectCatchUp(clock, index);
  }
  EXPECT_EQ(movesBack, 1);
}

}  // namespace
}  // namespace orvo::desktop::utils
