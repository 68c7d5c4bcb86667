/*
 * Sends one second of encoded audio through the decoder, and in the playback test on through the
 * sink to a fake device. Packets come from a Demuxer; a RecordingSink notes the frames DecoderImpl
 * delivers, while SinkImpl is checked by pulling samples from FakeAudioOutput. Decoding continues
 * after push() has returned, so the tests poll for results, with a limit on the rounds so that a
 * stalled decoder fails the test instead of hanging it.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "videowall/support/spdlog_capture.h"
#include "videowall/utils/audio/decoder_impl.h"
#include "videowall/utils/audio/sink_impl.h"
#include "videowall/utils/fake_audio_output.h"
#include "videowall/utils/media_fixture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace orvo::desktop::utils::audio {
namespace {

using namespace std::chrono_literals;
using ::desktop::videowall::test::SpdlogCapture;
using test::Demuxer;
using test::FakeAudioOutput;
using test::MediaFile;
using testing::Contains;
using testing::StartsWith;

// Records what the decoder hands over.
class RecordingSink : public Sink {
 public:
  // Keeps only a frame's timing and size; pts is in seconds.
  struct Entry {
    double pts;
    int samples;
    int rate;
  };

  bool init(std::shared_ptr<MasterClock>) override { return true; }
  bool playing() const override { return true; }
  // Runs while the test may be polling recorded(), hence the lock. The frame itself is released on
  // return.
  void push(FrameStamped frame) override {
    std::lock_guard lock(mutex);
    entries.push_back({frame.pts, frame.frame->nb_samples, frame.frame->sample_rate});
  }
  void muteAudio(bool) override {}

  // Returns a copy, so the caller can walk the entries without holding the lock while more arrive.
  std::vector<Entry> recorded() const {
    std::lock_guard lock(mutex);
    return entries;
  }

 private:
  mutable std::mutex mutex;
  std::vector<Entry> entries;
};

struct AudioCase {
  std::string name;
  std::string file;
  std::vector<std::string> arguments;  // one second of audio that never touches zero
};

void PrintTo(const AudioCase& audioCase, std::ostream* out) {
  *out << audioCase.name;
}

// Swings between 0.25 and 0.75 of full scale, far enough from zero that audio can be told from
// silence. It has to stand before kAudioCases, whose initialiser reads it.
const std::string kPositiveTone = "0.5+0.25*sin(2*PI*440*t)";

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
const std::vector<AudioCase> kAudioCases = {
    {"pcm_8k_mono", "audio.wav", {"-f", "lavfi", "-i", "aevalsrc=" + kPositiveTone + ":s=8000:d=1", "-c:a", "pcm_s16le"}},
    {"mulaw_8k_mono", "audio.wav", {"-f", "lavfi", "-i", "aevalsrc=" + kPositiveTone + ":s=8000:d=1", "-c:a", "pcm_mulaw"}},
    {"pcm_44k_stereo",
     "audio.mkv",
     {"-f", "lavfi", "-i", "aevalsrc=" + kPositiveTone + "|0.4:s=44100:d=1", "-c:a", "pcm_s16le"}},
    {"mp2_48k_mono",
     "audio.mkv",
     {"-f", "lavfi", "-i", "aevalsrc=" + kPositiveTone + ":s=48000:d=1", "-c:a", "mp2", "-b:a", "128k"}},
};

class AudioPipelineTest : public testing::TestWithParam<AudioCase> {};

// Frames come out in order, each stamped where the samples before it end.
TEST_P(AudioPipelineTest, DecoderStampsFramesInOrder) {
  MediaFile file(GetParam().file, GetParam().arguments);
  ASSERT_TRUE(file.made());
  Demuxer demuxer(file.path());
  const AVStream* stream = demuxer.stream(AVMEDIA_TYPE_AUDIO);
  ASSERT_NE(stream, nullptr);
  auto sink = std::make_shared<RecordingSink>();
  {
    // The inner block ends the decoder's life before the entries are read for the final checks.
    DecoderImpl decoder;
    ASSERT_TRUE(decoder.init(stream, sink));
    while (auto packet = demuxer.read()) {
      ASSERT_TRUE(decoder.push(std::move(packet)));
    }
    // Nothing tells when the last packet is decoded: wait until one second of samples has come.
    for (int i = 0; i < 6000; ++i) {
      int samples = 0;
      for (const auto& entry : sink->recorded()) {
        samples += entry.samples;
      }
      // Stops at 95 % of a second, the same tolerance the total is held to below: 7600 samples at
      // 8000 Hz, 45600 at 48000 Hz. The loop gives up after 6000 rounds of 10 ms, about a minute.
      if (samples >= stream->codecpar->sample_rate * 95 / 100) {
        break;
      }
      std::this_thread::sleep_for(10ms);
    }
  }
  const std::vector<RecordingSink::Entry> entries = sink->recorded();
  ASSERT_FALSE(entries.empty());
  double total = 0.0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].rate, stream->codecpar->sample_rate);
    if (i > 0) {
      // A frame at 0.0 s with 1152 samples at 48000 Hz puts the next one at 0.024 s. Comparing
      // neighbours keeps rounding from adding up over the file.
      const double expected = entries[i - 1].pts + static_cast<double>(entries[i - 1].samples) / entries[i - 1].rate;
      // Within one sample, or one tick of the container's clock.
      EXPECT_NEAR(entries[i].pts, expected, 1.0 / entries[i].rate + av_q2d(stream->time_base)) << "frame " << i;
    }
    total += static_cast<double>(entries[i].samples) / entries[i].rate;
  }
  EXPECT_NEAR(total, 1.0, 0.05);
}

// Decoded audio comes out of the device as mono 16-bit samples at the device's rate.
TEST_P(AudioPipelineTest, PlaysThroughTheDeviceResampled) {
  MediaFile file(GetParam().file, GetParam().arguments);
  ASSERT_TRUE(file.made());
  Demuxer demuxer(file.path());
  const AVStream* stream = demuxer.stream(AVMEDIA_TYPE_AUDIO);
  ASSERT_NE(stream, nullptr);

  // Shared with the fake output, so the device rate can be set from here.
  auto deviceState = std::make_shared<FakeAudioOutput::State>();
  deviceState->rate = 48000;
  auto output = std::make_unique<FakeAudioOutput>(deviceState);
  // Taken before ownership moves into the sink; valid only while the sink lives.
  FakeAudioOutput* device = output.get();
  auto sink = std::make_shared<SinkImpl>(std::move(output));
  ASSERT_TRUE(sink->init(std::make_shared<MasterClock>()));
  auto decoder = std::make_shared<DecoderImpl>();
  ASSERT_TRUE(decoder->init(stream, sink));
  // Packets are fed from a second thread so that the device can pull while decoding is still under
  // way.
  std::thread reader([&] {
    while (auto packet = demuxer.read()) {
      decoder->push(std::move(packet));
    }
  });

  // The device pulls 10 ms at a time. Silence (exact zeros) fills the pulls that find nothing queued; the tone
  // never reaches zero, so every other sample is audio.
  std::size_t audioSamples = 0;
  std::int16_t smallest = INT16_MAX;
  // Allows for a little loss at the ends of the 48000 samples expected, and gives up after 20000
  // pulls.
  for (int i = 0; i < 20000 && audioSamples < 47000; ++i) {
    const std::vector<std::int16_t> samples = device->pull(480);
    ASSERT_EQ(samples.size(), 480u);
    for (std::int16_t sample : samples) {
      if (sample != 0) {
        ++audioSamples;
        smallest = std::min(smallest, sample);
      }
    }
    // Until the first sound arrives, every pull yields for 1 ms. After that only one in ten does,
    // so the device may run well ahead of real time, and pulls that find nothing add zeros that
    // are not counted.
    if (audioSamples == 0 || i % 10 == 0) {
      std::this_thread::sleep_for(1ms);
    }
  }
  // The reader thread uses the demuxer and the decoder by reference, so it has to finish before
  // the decoder is released. The decoder goes before the sink it delivers to.
  reader.join();
  decoder.reset();
  sink.reset();

  // One second comes to about 48000 mono samples whatever the source: 8000 Hz input grows sixfold,
  // and stereo input is folded into one channel instead of counting twice.
  EXPECT_GE(audioSamples, 47000u);
  EXPECT_LE(audioSamples, 48100u);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioPipelineTest, testing::ValuesIn(kAudioCases),
                         [](const testing::TestParamInfo<AudioCase>& info) { return info.param.name; });

TEST(AudioDecoderTest, InitChecksItsArgumentsAndRunsOnce) {
  SpdlogCapture capture;
  // spdlog keeps loggers by name. Removing one left by an earlier test means the decoder cannot
  // pick it up again in place of one made under this capture.
  spdlog::drop("audio_decoder");
  MediaFile file("audio.wav", kAudioCases[0].arguments);
  ASSERT_TRUE(file.made());
  Demuxer demuxer(file.path());
  const AVStream* stream = demuxer.stream(AVMEDIA_TYPE_AUDIO);
  ASSERT_NE(stream, nullptr);
  auto sink = std::make_shared<RecordingSink>();
  {
    DecoderImpl decoder;
    // A refused init leaves the decoder usable: after two failures the third call, with both
    // arguments, succeeds.
    EXPECT_FALSE(decoder.init(nullptr, sink));
    EXPECT_FALSE(decoder.init(stream, nullptr));
    EXPECT_TRUE(decoder.init(stream, sink));
    // Repeating init is not an error; it returns true and only logs that the decoder is already
    // set up.
    EXPECT_TRUE(decoder.init(stream, sink));
  }
  // Dropped again so that later tests do not inherit the logger used under this capture.
  spdlog::drop("audio_decoder");
  EXPECT_THAT(capture.lines(), Contains("error: init: Stream is not set"));
  EXPECT_THAT(capture.lines(), Contains("error: init: Sink is not set"));
  EXPECT_THAT(capture.lines(), Contains("info: init: Decoder is already inited"));
}

// A packet the decoder rejects stops it: later packets are refused.
TEST(AudioDecoderTest, ADecodingErrorStopsTheDecoder) {
  SpdlogCapture capture;
  spdlog::drop("audio_decoder");
  MediaFile file("audio.wav", kAudioCases[0].arguments);
  ASSERT_TRUE(file.made());
  Demuxer demuxer(file.path());
  const AVStream* stream = demuxer.stream(AVMEDIA_TYPE_AUDIO);
  ASSERT_NE(stream, nullptr);
  auto sink = std::make_shared<RecordingSink>();
  {
    DecoderImpl decoder;
    ASSERT_TRUE(decoder.init(stream, sink));
    // One byte is not a whole 16-bit sample.
    std::unique_ptr<AVPacket, AVPacketDeleter> broken(av_packet_alloc());
    ASSERT_EQ(av_new_packet(broken.get(), 1), 0);
    broken->pts = 0;
    // Accepted, because the packet is decoded only later; the error shows in what subsequent calls
    // return.
    ASSERT_TRUE(decoder.push(std::move(broken)));
    bool refused = false;
    // Pushes until a packet is refused. The file's own packets go first, without a pause; once
    // they run out, a two-byte packet, one whole mono sample, follows every 10 ms, so the wait
    // lasts about a minute at most.
    for (int i = 0; i < 6000 && !refused; ++i) {
      std::unique_ptr<AVPacket, AVPacketDeleter> packet = demuxer.read();
      if (!packet) {
        std::this_thread::sleep_for(10ms);
        packet.reset(av_packet_alloc());
        av_new_packet(packet.get(), 2);
      }
      refused = !decoder.push(std::move(packet));
    }
    EXPECT_TRUE(refused);
  }
  spdlog::drop("audio_decoder");
  EXPECT_THAT(capture.lines(), Contains(StartsWith("warning: decode: avcodec_send_packet failed: ")));
  // The broken packet was the first one, so an empty record shows that the valid packets accepted
  // after it were not decoded either.
  EXPECT_TRUE(sink->recorded().empty());
}

}  // namespace
}  // namespace orvo::desktop::utils::audio
