/*
 * Checks how FrameTransformer reads payload types out of a session description, and what it does
 * with frames while no stream is set. The first test runs payloadMap over a table of descriptions.
 * The second sends frames through transform and counts those that reach the registered sink.
 */
#include "frame_transformer.h"

#include <gtest/gtest.h>

namespace Orvo::Driftwing {
namespace {

using Codec = FrameTransformer::Codec;

struct MapCase {
  const char* name;
  std::string sdp;
  std::string mid;
  FrameTransformer::PayloadMap expected;
};

TEST(FrameTransformerTest, PayloadMapOfTheMediaSection) {
  // Codec holds name, clock rate and channel count, which is 1 when the entry gives none. In "bad
  // entries ignored", x is no number, 96 has clock rate 0 and 97 has no rate, so only 98 stays,
  // despite its extra spaces.
  const std::vector<MapCase> cases = {
      {"rtpmap before mid", "v=0\r\na=rtpmap:1 X/1\r\nm=video 9 RTP 96\r\na=rtpmap:96 H264/90000\r\na=mid:0\r\n", "0",
       {{96, Codec{"H264", 90000, 1}}}},
      {"other mid", "m=audio 9 RTP 8\r\na=mid:1\r\na=rtpmap:8 PCMA/8000/1\r\nm=video 9 RTP 96\r\na=mid:0\r\n", "1",
       {{8, Codec{"PCMA", 8000, 1}}}},
      {"channels", "m=audio 9 RTP 97\na=mid:a\na=rtpmap:97 opus/48000/2\n", "a", {{97, Codec{"opus", 48000, 2}}}},
      {"first matching section wins",
       "m=video 9 RTP 96\na=mid:0\na=rtpmap:96 H264/90000\nm=video 9 RTP 98\na=mid:0\na=rtpmap:98 H265/90000\n", "0",
       {{96, Codec{"H264", 90000, 1}}}},
      {"matching section without entries", "m=video 9 RTP 96\na=mid:0\n", "0", {}},
      {"bad entries ignored",
       "m=video 9 RTP\na=mid:0\na=rtpmap:x H264/90000\na=rtpmap:96 H264/0\na=rtpmap:97 H264\na=rtpmap:98  VP8/90000 \n",
       "0", {{98, Codec{"VP8", 90000, 1}}}},
      {"later entry replaces", "m=video 9 RTP\na=mid:0\na=rtpmap:96 H264/90000\na=rtpmap:96 H265/90000\n", "0",
       {{96, Codec{"H265", 90000, 1}}}},
      {"no such mid", "m=video 9 RTP\na=mid:0\na=rtpmap:96 H264/90000\n", "5", {}},
  };
  for (const MapCase& test : cases) {
    EXPECT_EQ(FrameTransformer::payloadMap(test.sdp, test.mid), test.expected) << test.name;
  }
}

class CountingSink : public Rtc::TransformedFrameSink {
 public:
  void onTransformedFrame(std::unique_ptr<Rtc::EncodedFrame>) override { ++frames; }
  // Read straight after transform without a lock or wait, so the test relies on frames being
  // delivered before transform returns.
  int frames = 0;
};

std::unique_ptr<Rtc::EncodedFrame> frameAt(uint32_t timestamp, int payloadType) {
  auto frame = std::make_unique<Rtc::EncodedFrame>();
  frame->rtpTimestamp = timestamp;
  frame->payloadType = payloadType;
  return frame;
}

TEST(FrameTransformerTest, WithoutAStreamFramesPassUntouchedWhenPassingOn) {
  for (const bool passOn : {true, false}) {
    FrameTransformer transformer(FrameTransformer::Type::kVideo, passOn);
    auto sink = std::make_shared<CountingSink>();
    transformer.registerSink(sink);
    // Both frames carry timestamp 5, and each must count: 2 when passing on, 0 otherwise.
    transformer.transform(frameAt(5, 100));
    transformer.transform(frameAt(5, 100));
    EXPECT_EQ(sink->frames, passOn ? 2 : 0);
    transformer.unregisterSink();
    // The sink is still alive here, so an unchanged count shows that unregistering stopped the
    // delivery.
    transformer.transform(frameAt(6, 100));
    EXPECT_EQ(sink->frames, passOn ? 2 : 0);
  }
}

}  // namespace
}  // namespace Orvo::Driftwing
