#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "videowall/support/spdlog_capture.h"
#include "videowall/utils/audio/sink_impl.h"
#include "videowall/utils/camera_timeline.h"
#include "videowall/utils/audio_frames.h"
#include "videowall/utils/fake_audio_output.h"

namespace orvo::desktop::utils::audio {
namespace {

using namespace std::chrono_literals;
using ::desktop::videowall::test::SpdlogCapture;
using test::audioFrame;
using test::FakeAudioOutput;
using testing::Contains;
using testing::Each;

constexpr int kRate = 8000;

// A sink on a fake 8 kHz device with a clock read from `now`. Frames of the same format pass the converter
// unchanged, so the samples played are the samples pushed.
class AudioSinkTest : public testing::Test {
 protected:
  void SetUp() override { makeSink(); }

  // A new sink, with a new logger taken from the current default logger.
  void makeSink() {
    sink.reset();
    spdlog::drop("audio_sink");
    deviceState = std::make_shared<FakeAudioOutput::State>();
    deviceState->rate = kRate;
    auto output = std::make_unique<FakeAudioOutput>(deviceState);
    device = output.get();
    sink = std::make_unique<SinkImpl>(std::move(output), [this] { return now.load(); });
  }

  FrameStamped frame(double pts, int samples, std::int16_t value) {
    return FrameStamped{audioFrame(samples, kRate, 1, AV_SAMPLE_FMT_S16, value), pts};
  }

  static std::vector<std::int16_t> slice(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t to) {
    return {samples.begin() + static_cast<std::ptrdiff_t>(from), samples.begin() + static_cast<std::ptrdiff_t>(to)};
  }

  std::shared_ptr<FakeAudioOutput::State> deviceState = std::make_shared<FakeAudioOutput::State>();
  FakeAudioOutput* device = nullptr;
  std::atomic<double> now{100.0};
  std::shared_ptr<MasterClock> clock = std::make_shared<MasterClock>();
  std::unique_ptr<SinkImpl> sink;
};

TEST_F(AudioSinkTest, PlaysQueuedSamplesInOrderThenSilence) {
  ASSERT_TRUE(sink->init(clock));
  EXPECT_TRUE(deviceState->started);
  sink->push(frame(0.0, 80, 1000));
  sink->push(frame(0.01, 80, 2000));

  const std::vector<std::int16_t> first = device->pull(100);
  EXPECT_THAT(slice(first, 0, 80), Each(1000));
  EXPECT_THAT(slice(first, 80, 100), Each(2000));
  const std::vector<std::int16_t> second = device->pull(100);
  EXPECT_THAT(slice(second, 0, 60), Each(2000));
  EXPECT_THAT(slice(second, 60, 100), Each(0));
  EXPECT_THAT(device->pull(100), Each(0));
  EXPECT_FALSE(clock->audioTimeValid) << "a clock that does not run takes no audio time";
}

TEST_F(AudioSinkTest, AnEntryWithoutAFrameIsSkipped) {
  ASSERT_TRUE(sink->init(clock));
  sink->push(FrameStamped{nullptr, 0.0});
  sink->push(frame(0.0, 80, 1000));
  EXPECT_THAT(device->pull(80), Each(0));
  EXPECT_THAT(device->pull(80), Each(1000));
}

TEST_F(AudioSinkTest, ARunningClockTakesTheEndOfEachChunk) {
  startClock(*clock, 0.0, now);
  ASSERT_TRUE(sink->init(clock));
  sink->push(frame(0.0, 80, 1000));
  device->pull(40);
  EXPECT_TRUE(clock->audioTimeValid);
  EXPECT_DOUBLE_EQ(clock->audioTime, 0.01);
}

// A device that holds sound before its speaker: the clock tells the sound heard, not the sound handed over, and
// the first sound handed over at the start is the one due as it leaves the speaker.
TEST_F(AudioSinkTest, TheClockTakesTheSoundAsItLeavesTheSpeaker) {
  deviceState->latency = 1200;  // 0.15 s
  startClock(*clock, 0.0, now);
  ASSERT_TRUE(sink->init(clock));
  sink->push(frame(0.0, 800, 1000));
  sink->push(frame(0.1, 800, 2000));
  sink->push(frame(0.2, 800, 3000));
  EXPECT_THAT(device->pull(400), Each(2000)) << "the sound due at the speaker 0.15 s from now, not that due now";
  EXPECT_TRUE(clock->audioTimeValid);
  EXPECT_DOUBLE_EQ(clock->audioTime, 0.2 - 0.15);
  now = 100.1;
  const std::vector<std::int16_t> next = device->pull(800);
  EXPECT_THAT(slice(next, 400, 800), Each(3000));
  EXPECT_DOUBLE_EQ(clock->audioTime, 0.3 - 0.15);
  EXPECT_NEAR(masterTime(*clock, now), 0.2 - 0.15, 1e-9) << "in step, the clock follows the sound heard";
}

// Audio ahead of the clock waits, with silence, until the clock reaches it.
TEST_F(AudioSinkTest, WaitsWithSilenceWhileAhead) {
  startClock(*clock, 0.0, now);
  ASSERT_TRUE(sink->init(clock));
  ASSERT_TRUE(setAudioTime(*clock, 1.5, now));
  sink->push(frame(1.5, 80, 1000));
  EXPECT_THAT(device->pull(80), Each(0));
  EXPECT_THAT(device->pull(80), Each(0));
  EXPECT_DOUBLE_EQ(clock->audioTime, 1.5);

  now = 101.0;  // master time 1.0: half a second behind the audio
  EXPECT_THAT(device->pull(80), Each(0));
  now = 101.49;
  const std::vector<std::int16_t> played = device->pull(80);
  EXPECT_THAT(played, Contains(testing::Ne(0)));
  EXPECT_GT(clock->audioTime, 1.5);
}

// Sound that comes later than the clock when it starts, or after silence, is dropped up to the clock: the
// first sound heard is in step and every sample of it plays (nothing squeezed, which raises its pitch).
TEST_F(AudioSinkTest, LateSoundAtTheStartOrAfterSilenceIsDroppedUpToTheClock) {
  startClock(*clock, 0.0, now);
  ASSERT_TRUE(sink->init(clock));
  ASSERT_TRUE(setAudioTime(*clock, 0.0, now));
  now = 101.5;  // master time 1.5: the sound begins 1.5 s behind
  const auto value = [](double time) { return static_cast<std::int16_t>(1000 + std::lround(time * 100)); };
  for (int i = 0; i < 4; ++i) {
    sink->push(frame(0.01 * i, 80, value(0.01 * i)));
  }
  EXPECT_THAT(device->pull(80), Each(0));
  for (int i = 0; i < 4; ++i) {
    sink->push(frame(1.5 + 0.01 * i, 80, value(1.5 + 0.01 * i)));
  }
  std::vector<std::int16_t> heard;
  for (int pull = 0; pull < 4; ++pull) {
    const std::vector<std::int16_t> samples = device->pull(80);
    heard.insert(heard.end(), samples.begin(), samples.end());
  }
  std::vector<std::int16_t> expected;
  for (int i = 0; i < 4; ++i) {
    expected.insert(expected.end(), 80, value(1.5 + 0.01 * i));
  }
  EXPECT_EQ(heard, expected) << "the chunks at the clock play whole, in order";

  // Silence (nothing came), then the sound returns a second behind the clock.
  EXPECT_THAT(device->pull(80), Each(0));
  now = 103.0;
  const double master = masterTime(*clock, now);
  sink->push(frame(master - 1.0, 80, 2000));
  sink->push(frame(master, 80, 3000));
  EXPECT_THAT(device->pull(80), Each(3000));
}

// A camera whose whole clock runs 5 % slow: it makes 5 % fewer samples a second than the device plays, stamped
// so, and its packets, placed on the clock by the stream's timeline, arrive ever later. The sink follows by a
// steady stretch: over a minute, fewer than 2 % of the 10 ms blocks heard are more than 8 % off the sound's own
// pace (where a sink that stretched half a buffer at a time was heard warbling), and none is silent. The
// samples count up, so that the samples played in a block tell how fast the camera's sound was played.
TEST_F(AudioSinkTest, ACameraFivePercentSlowIsFollowedByASteadyStretch) {
  constexpr double kPace = 0.95;
  constexpr double kLead = 0.5;  // the sound's margin the stream starts its clock with
  constexpr int kChunk = 1024;  // as an A-law camera sends
  constexpr int kBlock = kRate / 100;
  constexpr int kWrap = 32000;
  const double start = now;
  startClock(*clock, -kLead, now);
  CameraTimeline timeline(*clock, kLead);
  ASSERT_TRUE(sink->init(clock));
  long made = 0;  // the camera's samples so far
  double placed = 0.0;  // the time of the sink's latest chunk
  int heard = 0;
  int offPace = 0;
  int silent = 0;
  for (int block = 0; block < 6000; ++block) {
    const double cameraTime = kPace * (now - start);
    // The reader brings what the camera has made, up to 0.6 s beyond the sound heard (fewer than the nine chunks
    // the sink's queue takes before it holds the reader).
    while (static_cast<double>(made + kChunk) / kRate <= cameraTime &&
           (!clock->audioTimeValid || placed < clock->audioTime + 0.6)) {
      std::unique_ptr<AVFrame, AVFrameDeleter> chunk = audioFrame(kChunk, kRate, 1, AV_SAMPLE_FMT_S16, 0);
      auto* samples = reinterpret_cast<std::int16_t*>(chunk->data[0]);
      for (int i = 0; i < kChunk; ++i) {
        samples[i] = static_cast<std::int16_t>((made + i) % kWrap);
      }
      placed = timeline.place(0, static_cast<double>(made) / kRate, now);
      sink->push(FrameStamped{std::move(chunk), placed});
      made += kChunk;
    }
    const std::vector<std::int16_t> played = device->pull(kBlock);
    now = now + 0.01;
    if (block < 500) {
      continue;  // the start, while the clock settles and the camera's pace is found from its arrivals
    }
    if (std::all_of(played.begin(), played.end(), [](std::int16_t sample) { return sample == 0; })) {
      ++silent;
      continue;
    }
    const auto [low, high] = std::minmax_element(played.begin(), played.end());
    if (*low < 200 || *high > kWrap - 200) {
      continue;  // the count wraps around here
    }
    ++heard;
    // The slope of the samples played against their place in the block.
    double sum = 0.0;
    for (int i = 0; i < kBlock; ++i) {
      sum += (i - (kBlock - 1) / 2.0) * played[static_cast<std::size_t>(i)];
    }
    const double pace = sum / (kBlock * (kBlock * kBlock - 1) / 12.0);
    if (std::abs(pace - 1.0) > 0.08) {
      ++offPace;
    }
  }
  EXPECT_EQ(silent, 0);
  EXPECT_GT(heard, 3800);
  EXPECT_LT(offPace, heard / 50) << offPace << " of " << heard << " blocks more than 8 % off the sound's pace";
}

// What befalls the sound while it plays, and how a listener hears the sink get back in step with the clock (the
// pictures): an A-law camera's chunks, numbered sample by sample, against a device pulling 10 ms at a time.
struct Upset {
  const char* name;
  double pace = 1.0;         // of the camera's clock against ours
  bool timeline = false;     // its times placed by the stream's timeline (else stamped as made)
  double at = 10.0;          // seconds into the run
  double shift = 0.0;        // the clock moves on by this much at `at` (the sound then this much behind it)
  double cameraStep = 0.0;   // the camera's clock steps by this much at `at`
  double hold = 0.0;         // the packets are held back this long from `at`, then all come at once
  double stall = 0.0;        // the device pulls nothing this long from `at`
  double late = 0.0;         // from `at`, the packets of every other `lateSpan` seconds come this much late
  double lateSpan = 0.0;
  double lateBuilds = 0.0;   // the delay builds up to `late` over this long from the start of each late stretch
  double paceAfter = 0.0;    // the camera's pace from `at` (0: as before)
  double turnsEvery = 0.0;   // from `at`, the camera's pace turns between `paceAfter` and `pace` this often
  long latencyAfter = 0;     // the device's latency, in frames, from `at`
  double lose = 0.0;         // the packets the camera makes this long from `at` never come
};

struct Heard {
  double backInStep = -1.0;  // seconds after `at` until the sound stays within 0.1 s of the clock (-1: never)
  double worstPace = 0.0;    // the farthest a 10 ms block is off the sound's own pace (the camera's)
  int blocks = 0;            // blocks heard whole, whose pace is measured
  int offPace = 0;           // blocks more than 8 % off it
  double longestSilence = 0.0;  // from `at` on
  double finalOffset = 0.0;  // the sound's time less the clock's at the end
  double worstOffset = 0.0;
  double worstClockPace = 0.0;  // the farthest the clock's pace is off the camera's, from 3 s after `at` on
  int worstSecond = 0;       // the most blocks of one second more than 8 % off the camera's pitch
};

class AudioSinkUpsetTest : public AudioSinkTest, public testing::WithParamInterface<Upset> {};

Heard hear(std::atomic<double>& now, const std::shared_ptr<MasterClock>& shared, SinkImpl& sink,
           FakeAudioOutput& device, FakeAudioOutput::State& deviceState, const Upset& upset, double seconds) {
  MasterClock& clock = *shared;
  constexpr double kLead = 0.5;
  constexpr int kChunk = 1024;
  constexpr int kBlock = kRate / 100;
  constexpr long kWrap = 32000;
  const double start = now;
  startClock(clock, -kLead, now);
  CameraTimeline timeline(clock, kLead);
  EXPECT_TRUE(sink.init(shared));
  long made = 0;
  long sent = 0;
  double lastPlaced = -INFINITY;
  std::map<long, double> times;  // a chunk's first sample: its time
  Heard heard;
  double lastOut = -1.0;
  double silence = 0.0;
  const int blocks = static_cast<int>(seconds * 100);
  bool shifted = false;
  std::map<long, int> offInSecond;
  const double paceAfter = upset.paceAfter != 0.0 ? upset.paceAfter : upset.pace;
  // The stretch of the camera's time that its own time `time` lies in: where it began, by our clock and by the
  // camera's, and its pace. The pace turns at `at`, and with `turnsEvery` back and on again by turns.
  struct Stretch {
    double at;
    double time;
    double pace;
  };
  const auto stretchOf = [&](double time) {
    const double turnedAt = upset.pace * upset.at;
    if (time < turnedAt) {
      return Stretch{0.0, 0.0, upset.pace};
    }
    if (upset.turnsEvery == 0.0) {
      return Stretch{upset.at, turnedAt, paceAfter};
    }
    const double cycle = upset.turnsEvery * (paceAfter + upset.pace);
    const double turns = std::floor((time - turnedAt) / cycle);
    const Stretch after{upset.at + 2.0 * turns * upset.turnsEvery, turnedAt + turns * cycle, paceAfter};
    const double back = after.time + upset.turnsEvery * paceAfter;
    return time < back ? after : Stretch{after.at + upset.turnsEvery, back, upset.pace};
  };
  // When the camera made the sample of camera time `time`, and how late what it made then comes.
  const auto madeAt = [&](double time) {
    const Stretch stretch = stretchOf(time);
    return stretch.at + (time - stretch.time) / stretch.pace;
  };
  const auto lateness = [&](double made) {
    if (made < upset.at || upset.lateSpan <= 0.0 ||
        static_cast<long>(std::floor((made - upset.at) / upset.lateSpan)) % 2 != 0) {
      return 0.0;
    }
    const double into = std::fmod(made - upset.at, upset.lateSpan);
    return upset.lateBuilds > 0.0 ? upset.late * std::min(into / upset.lateBuilds, 1.0) : upset.late;
  };
  const auto paceOf = [&](long sample) { return stretchOf(static_cast<double>(sample) / kRate).pace; };
  for (int block = 0; block < blocks; ++block) {
    const double elapsed = now - start;
    deviceState.latency = elapsed >= upset.at ? upset.latencyAfter : 0;
    const double latency = static_cast<double>(deviceState.latency) / kRate;
    if (!shifted && elapsed >= upset.at && upset.shift != 0.0) {
      rebaseClock(clock, masterTime(clock, now) + upset.shift, now);
      shifted = true;
    }
    const bool held = elapsed >= upset.at && elapsed < upset.at + upset.hold;
    // The reader brings what the camera has made, up to 0.6 s beyond the sound heard or the clock, whichever is
    // further (the sink drops what is behind the clock), and a burst a few chunks at a time: never more than the
    // sink's queue holds.
    const double heardOrClock = std::max(clock.audioTimeValid ? clock.audioTime.load() : -INFINITY,
                                         masterTime(clock, now));
    const auto arrived = [&](long end) {
      const double made = madeAt(static_cast<double>(end) / kRate);
      return made + lateness(made) <= elapsed;
    };
    for (std::size_t pushed = 0; !held && arrived(sent + kChunk) &&
                                 pushed < SinkImpl::kQueueCapacity / 2 && lastPlaced < heardOrClock + 0.6;
         ++pushed) {
      std::unique_ptr<AVFrame, AVFrameDeleter> chunk = audioFrame(kChunk, kRate, 1, AV_SAMPLE_FMT_S16, 0);
      auto* samples = reinterpret_cast<std::int16_t*>(chunk->data[0]);
      for (int i = 0; i < kChunk; ++i) {
        samples[i] = static_cast<std::int16_t>((sent + i) % kWrap);
      }
      const double sentAt = madeAt(static_cast<double>(sent) / kRate);  // when the camera made it
      if (sentAt >= upset.at && sentAt < upset.at + upset.lose) {
        sent += kChunk;
        continue;
      }
      const double stamp = static_cast<double>(sent) / kRate + (sentAt >= upset.at ? upset.cameraStep : 0.0);
      const double placed = upset.timeline ? timeline.place(0, stamp, now) : stamp;
      times[sent] = placed;
      lastPlaced = placed;
      sink.push(FrameStamped{std::move(chunk), placed});
      sent += kChunk;
    }
    made = sent;
    const bool stalled = elapsed >= upset.at && elapsed < upset.at + upset.stall;
    if (stalled) {
      now = now + 0.01;
      continue;
    }
    const std::vector<std::int16_t> played = device.pull(kBlock);
    const double master = masterTime(clock, now);
    now = now + 0.01;
    if (elapsed >= upset.at + 3.0) {
      const double off = clock.pace - (elapsed < upset.at ? upset.pace : paceAfter);
      heard.worstClockPace = std::abs(off) > std::abs(heard.worstClockPace) ? off : heard.worstClockPace;
    }
    // The first sample heard, unwrapped to the latest it can be.
    long index = played[0] + (made / kWrap) * kWrap;
    while (index > made) {
      index -= kWrap;
    }
    if (elapsed < 2.0) {
      continue;
    }
    if (std::all_of(played.begin(), played.end(), [](std::int16_t sample) { return sample == 0; })) {
      silence += 0.01;
      if (elapsed >= upset.at) {
        heard.longestSilence = std::max(heard.longestSilence, silence);
        lastOut = elapsed;
      }
      continue;
    }
    silence = 0.0;
    const auto [low, high] = std::minmax_element(played.begin(), played.end());
    if (*low < 200 || *high > kWrap - 200) {
      continue;
    }
    const auto chunk = std::prev(times.upper_bound(index));
    // Heard the device's latency after it is pulled.
    const double offset = chunk->second + static_cast<double>(index - chunk->first) / kRate - master - latency;
    heard.finalOffset = offset;
    if (elapsed >= upset.at) {
      heard.worstOffset = std::abs(offset) > std::abs(heard.worstOffset) ? offset : heard.worstOffset;
      if (std::abs(offset) > 0.1) {
        lastOut = elapsed;
      }
    }
    double sum = 0.0;
    for (int i = 0; i < kBlock; ++i) {
      sum += (i - (kBlock - 1) / 2.0) * played[static_cast<std::size_t>(i)];
    }
    const double pace = sum / (kBlock * (kBlock * kBlock - 1) / 12.0) - paceOf(index);
    ++heard.blocks;
    heard.worstPace = std::max(heard.worstPace, std::abs(pace));
    if (std::abs(pace) > 0.08) {
      ++heard.offPace;
      ++offInSecond[static_cast<long>(elapsed)];
    }
  }
  for (const auto& [_, count] : offInSecond) {
    heard.worstSecond = std::max(heard.worstSecond, count);
  }
  heard.backInStep = lastOut < 0 ? 0.0 : (lastOut > seconds - 1.0 ? -1.0 : lastOut + 0.01 - upset.at);
  return heard;
}

// Within 3 s of an upset the sound is back within 0.1 s of the clock, never heard 8 % off its pitch (the camera's)
// on more than 2 % of the blocks, and silent for no longer than the upset lasted: a hold or a stall, the wait for a
// lead, or the two spans the stream's timeline takes to move a clock that the camera's packets come behind (a clock
// moved on, a camera's clock stepping) back to them, the sound meanwhile too late to be heard in step.
TEST_P(AudioSinkUpsetTest, TheSoundIsSoonBackInStepAndNeverFarOffItsPitch) {
  const Upset& upset = GetParam();
  const bool realigned = upset.timeline && (upset.shift > 0.0 || upset.cameraStep != 0.0);
  const double upsetLength =
      std::max({upset.hold, upset.stall, upset.lose, -upset.shift, realigned ? 2 * kDriftSpanSeconds : 0.0});
  const Heard heard = hear(now, clock, *sink, *device, *deviceState, upset, 90.0);
  std::printf("%-28s back in step after %6.2f s  worst offset %+6.2f s  final %+6.3f s  worst pace %5.1f %%  "
              "off-pace blocks %5d of %5d  longest silence %5.2f s  clock pace off %+5.1f %%\n",
              upset.name, heard.backInStep, heard.worstOffset, heard.finalOffset, heard.worstPace * 100,
              heard.offPace, heard.blocks, heard.longestSilence, heard.worstClockPace * 100);
  EXPECT_GE(heard.backInStep, 0.0) << "never back in step";
  EXPECT_LE(heard.backInStep, upsetLength + 3.0);
  EXPECT_LE(heard.longestSilence, upsetLength + 0.2);
  EXPECT_LE(heard.offPace, heard.blocks / 50) << "blocks more than 8 % off the camera's pitch";
}

INSTANTIATE_TEST_SUITE_P(
    Upsets, AudioSinkUpsetTest,
    testing::Values(Upset{.name = "TimelineClockOnHalfSecond", .timeline = true, .shift = 0.5},
                    Upset{.name = "TimelineClockOnOneSecond", .timeline = true, .shift = 1.0},
                    Upset{.name = "TimelineClockOnThreeSeconds", .timeline = true, .shift = 3.0},
                    Upset{.name = "ClockBackHalfSecond", .shift = -0.5},
                    Upset{.name = "ClockBackOneSecond", .shift = -1.0},
                    Upset{.name = "ClockBackThreeSeconds", .shift = -3.0},
                    Upset{.name = "DeviceStallsHalfSecond", .stall = 0.5},
                    Upset{.name = "PacketsHeldEightSeconds", .hold = 8.0},
                    Upset{.name = "TimelinePacketsHeldEight", .timeline = true, .hold = 8.0},
                    Upset{.name = "TimelineCameraStepsBackOne", .timeline = true, .cameraStep = -1.0},
                    Upset{.name = "TimelineCameraStepsOnOne", .timeline = true, .cameraStep = 1.0},
                    Upset{.name = "TimelineDeviceStallsHalf", .timeline = true, .stall = 0.5},
                    Upset{.name = "TimelineCameraTenPctSlow", .pace = 0.9, .timeline = true},
                    Upset{.name = "TimelineCameraTenPctFast", .pace = 1.1, .timeline = true},
                    Upset{.name = "TimelineCameraFivePctSlow", .pace = 0.95, .timeline = true},
                    Upset{.name = "TimelineCameraSlowThenOnTime",
                          .pace = 0.95,
                          .timeline = true,
                          .at = 30.0,
                          .paceAfter = 1.0},
                    Upset{.name = "TimelineCameraTurnsFivePctSlow",
                          .timeline = true,
                          .at = 20.0,
                          .paceAfter = 0.95},
                    Upset{.name = "TimelineCameraTurnsFivePctFast",
                          .timeline = true,
                          .at = 20.0,
                          .paceAfter = 1.05},
                    Upset{.name = "TimelineCameraTurnsSlowAndBackEveryThree",
                          .timeline = true,
                          .paceAfter = 0.95,
                          .turnsEvery = 3.0},
                    Upset{.name = "TimelineCameraTurnsSlowAndBackEveryFive",
                          .timeline = true,
                          .paceAfter = 0.95,
                          .turnsEvery = 5.0},
                    Upset{.name = "TimelineCameraStepsBackFive", .timeline = true, .cameraStep = -5.0},
                    Upset{.name = "TimelineCameraStepsBackFifth", .timeline = true, .cameraStep = -0.2},
                    Upset{.name = "CameraStepsBackFifth", .cameraStep = -0.2},
                    Upset{.name = "TimelinePacketsHeldTwo", .timeline = true, .hold = 2.0},
                    Upset{.name = "TimelinePacketsLostOne", .timeline = true, .lose = 1.0},
                    Upset{.name = "TimelineCameraRestarts", .timeline = true, .cameraStep = -30.0, .lose = 2.0},
                    Upset{.name = "DeviceLatencyGrows", .latencyAfter = 1200},
                    Upset{.name = "TimelineDeviceLatencyGrows", .timeline = true, .latencyAfter = 1200}),
    [](const testing::TestParamInfo<Upset>& info) { return info.param.name; });

class AudioSinkJitterTest : public AudioSinkUpsetTest {};

// A camera on our pace whose packets come in bursts, late by turns (some past their time), or late by a delay that
// builds up over a few seconds and goes at once (a queue on the way that fills and empties): the spans' earliest
// arrivals scatter, or leave their line further each span as a turn of the camera's pace does, which is no pace of
// the camera's. Its sound stays at its pitch: no second with more than 2 % of
// its blocks 8 % off it.
TEST_P(AudioSinkJitterTest, ACameraOnOurPaceWhosePacketsComeInBurstsIsHeardAtItsPitch) {
  const Upset& upset = GetParam();
  const Heard heard = hear(now, clock, *sink, *device, *deviceState, upset, 90.0);
  std::printf("%-32s clock pace off %+5.1f %%  off-pace blocks %4d of %5d, at most %3d in a second  "
              "longest silence %5.2f s  final offset %+6.3f s\n",
              upset.name, heard.worstClockPace * 100, heard.offPace, heard.blocks, heard.worstSecond,
              heard.longestSilence, heard.finalOffset);
  EXPECT_LE(heard.worstSecond, 2) << "blocks of one second more than 8 % off the camera's pitch";
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, AudioSinkJitterTest,
    testing::Values(Upset{.name = "FifthLateEveryHalfSecond", .timeline = true, .late = 0.2, .lateSpan = 0.5},
                    Upset{.name = "TwelfthLateEveryThirdOfASecond", .timeline = true, .late = 0.12, .lateSpan = 0.3},
                    Upset{.name = "FifthLateEveryThreeSeconds", .timeline = true, .late = 0.2, .lateSpan = 3.0},
                    Upset{.name = "PastDueEveryTwoSeconds", .timeline = true, .late = 0.7, .lateSpan = 2.0},
                    Upset{.name = "PastDueEveryHalfSecond", .timeline = true, .late = 0.7, .lateSpan = 0.5},
                    Upset{.name = "PastDueEveryThirdOfASecond", .timeline = true, .late = 0.6, .lateSpan = 0.3},
                    Upset{.name = "TenthBuildingOverTwoSecondsEveryFive",
                          .timeline = true,
                          .late = 0.1,
                          .lateSpan = 5.0,
                          .lateBuilds = 2.0},
                    Upset{.name = "FifthBuildingOverTwoSecondsEveryFive",
                          .timeline = true,
                          .late = 0.2,
                          .lateSpan = 5.0,
                          .lateBuilds = 2.0},
                    Upset{.name = "ThirdBuildingOverThreeSecondsEveryFive",
                          .timeline = true,
                          .late = 0.3,
                          .lateSpan = 5.0,
                          .lateBuilds = 3.0}),
    [](const testing::TestParamInfo<Upset>& info) { return info.param.name; });

TEST_F(AudioSinkTest, MutingSilencesTheDeviceButPlaybackGoesOn) {
  SpdlogCapture capture;
  makeSink();
  startClock(*clock, 0.0, now);
  ASSERT_TRUE(sink->init(clock));
  sink->muteAudio(true);
  EXPECT_FLOAT_EQ(deviceState->volume, 0.0f);
  sink->push(frame(0.0, 80, 1000));
  EXPECT_THAT(device->pull(80), Each(1000));
  EXPECT_DOUBLE_EQ(clock->audioTime, 0.01);
  sink->muteAudio(false);
  EXPECT_FLOAT_EQ(deviceState->volume, 1.0f);
  spdlog::drop("audio_sink");
  EXPECT_THAT(capture.lines(), Contains("debug: mute audio = true"));
  EXPECT_THAT(capture.lines(), Contains("debug: mute audio = false"));
}

TEST_F(AudioSinkTest, PushBlocksWhileNineFramesWait) {
  ASSERT_TRUE(sink->init(clock));
  for (std::size_t i = 0; i < SinkImpl::kQueueCapacity; ++i) {
    sink->push(frame(0.01 * static_cast<double>(i), 80, 1000));
  }
  auto tenth = std::async(std::launch::async, [&] { sink->push(frame(0.09, 80, 1000)); });
  EXPECT_EQ(tenth.wait_for(50ms), std::future_status::timeout);
  device->pull(80);
  tenth.get();
}

// A device that fails (its sound server restarts, say) no longer holds the producer: what comes meanwhile is
// dropped, the device is opened again at most once a second, muted as it was, and plays what comes after.
TEST_F(AudioSinkTest, AFailedDeviceIsOpenedAgainAndPlaysWhatComesAfter) {
  ASSERT_TRUE(sink->init(clock));
  sink->muteAudio(true);
  EXPECT_TRUE(sink->playing());
  for (std::size_t i = 0; i < SinkImpl::kQueueCapacity; ++i) {
    sink->push(frame(0.01 * static_cast<double>(i), 80, 1000));
  }
  auto blocked = std::async(std::launch::async, [&] { sink->push(frame(0.09, 80, 1000)); });
  EXPECT_EQ(blocked.wait_for(50ms), std::future_status::timeout);
  deviceState->failOpen = true;  // the sound server is not back yet
  device->fail();
  blocked.get();
  EXPECT_FALSE(sink->playing());

  for (int i = 0; i < 3 * static_cast<int>(SinkImpl::kQueueCapacity); ++i) {
    sink->push(frame(0.1 + 0.01 * i, 80, 2000));  // each returns at once
    now = now + 0.01;
  }
  EXPECT_EQ(deviceState->openings, 2) << "opened again at once, then not before a second has passed";
  EXPECT_FALSE(sink->playing());

  deviceState->failOpen = false;
  now = now + 1.0;
  sink->push(frame(2.0, 80, 3000));
  EXPECT_EQ(deviceState->openings, 3);
  EXPECT_TRUE(sink->playing());
  EXPECT_FLOAT_EQ(deviceState->volume, 0.0f);
  EXPECT_THAT(device->pull(80), Each(3000));
}

TEST_F(AudioSinkTest, InitChecksTheClockAndRunsOnce) {
  SpdlogCapture capture;
  makeSink();
  EXPECT_FALSE(sink->init(nullptr));
  EXPECT_FALSE(deviceState->opened);
  EXPECT_TRUE(sink->init(clock));
  EXPECT_TRUE(sink->init(clock));
  sink.reset();
  EXPECT_TRUE(deviceState->closed);
  spdlog::drop("audio_sink");
  EXPECT_THAT(capture.lines(), Contains("info: init: Master clock is not set"));
  EXPECT_THAT(capture.lines(), Contains("info: init: Sink is already inited"));
}

TEST_F(AudioSinkTest, InitFailsWhenTheDeviceCannotOpen) {
  deviceState->failOpen = true;
  EXPECT_FALSE(sink->init(clock));
  EXPECT_FALSE(deviceState->started);
}

TEST_F(AudioSinkTest, InitFailsWhenTheDeviceCannotStart) {
  deviceState->failStart = true;
  EXPECT_FALSE(sink->init(clock));
  EXPECT_TRUE(deviceState->closed);
  EXPECT_TRUE(device->pull(80).empty());
}

// cubeb on whatever this machine has: a sound server, a null device, or none. Either init succeeds and the
// sink tears down cleanly, or it fails with cubeb's messages.
TEST(CubebAudioSinkTest, InitEitherPlaysOrReportsTheDevice) {
  SpdlogCapture capture;
  spdlog::drop("audio_sink");
  {
    SinkImpl sink;
    const bool ok = sink.init(std::make_shared<MasterClock>());
    sink.muteAudio(true);
    if (!ok) {
      spdlog::drop("audio_sink");
      const std::vector<std::string> lines = capture.lines();
      const bool reported = std::find(lines.begin(), lines.end(), "error: init, cubeb_init failed") != lines.end() ||
                            std::find(lines.begin(), lines.end(), "error: init, cubeb_stream_init failed") != lines.end() ||
                            std::find(lines.begin(), lines.end(), "error: init, cubeb_stream_start failed") != lines.end();
      EXPECT_TRUE(reported);
    }
  }
  spdlog::drop("audio_sink");
}

}  // namespace
}  // namespace orvo::desktop::utils::audio
