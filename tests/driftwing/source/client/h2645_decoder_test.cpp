#include "webrtc/h2645_decoder.h"

#include "av_frame_buffer.h"
#include "encoded_video.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Orvo::Driftwing {
namespace {

using test::encodedAccessUnits;

class Pictures : public Rtc::DecodedFrameCallback {
 public:
  void decoded(const Rtc::VideoFrame& frame) override { frames.push_back(frame); }
  std::vector<Rtc::VideoFrame> frames;
};

struct CodecCase {
  Rtc::VideoCodec codec;
  AVCodecID id;
};

class H2645DecoderTest : public ::testing::TestWithParam<CodecCase> {};

TEST_P(H2645DecoderTest, DecodesEveryAccessUnitIntoAnOwnedPicture) {
  const auto units = encodedAccessUnits(GetParam().id, 5);
  ASSERT_GE(units.size(), 5U);
  H2645Decoder decoder;
  Pictures pictures;
  Rtc::EncodedFrame frame;
  frame.data = Rtc::SharedBytes(units[0]);
  EXPECT_EQ(decoder.decode(frame), Rtc::DecodeResult::kUninitialized);
  ASSERT_TRUE(decoder.configure(GetParam().codec));
  EXPECT_EQ(decoder.decode(frame), Rtc::DecodeResult::kUninitialized);
  decoder.registerDecodedFrameCallback(&pictures);
  EXPECT_EQ(decoder.decode(Rtc::EncodedFrame{}), Rtc::DecodeResult::kParameterError);

  for (std::size_t index = 0; index < units.size(); ++index) {
    Rtc::EncodedFrame unit;
    unit.data = Rtc::SharedBytes(units[index]);
    unit.rtpTimestamp = static_cast<uint32_t>(index * 9000);
    EXPECT_EQ(decoder.decode(unit), Rtc::DecodeResult::kOk) << index;
  }
  ASSERT_EQ(pictures.frames.size(), units.size());
  auto* buffer = dynamic_cast<AvFrameBuffer*>(pictures.frames[2].buffer.get());
  ASSERT_NE(buffer, nullptr);
  EXPECT_TRUE(buffer->isNative());
  EXPECT_EQ(buffer->width(), 160);
  EXPECT_EQ(buffer->height(), 120);
  EXPECT_EQ(pictures.frames[2].rtpTimestamp, 18000U);
  std::unique_ptr<AVFrame, AVFrameDeleter> taken(buffer->take());
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->width, 160);
  EXPECT_EQ(buffer->width(), 0);
  EXPECT_EQ(buffer->take(), nullptr);
  decoder.release();
  EXPECT_EQ(decoder.decode(frame), Rtc::DecodeResult::kUninitialized);
}

INSTANTIATE_TEST_SUITE_P(Codecs, H2645DecoderTest,
                         ::testing::Values(CodecCase{Rtc::VideoCodec::kH264, AV_CODEC_ID_H264},
                                           CodecCase{Rtc::VideoCodec::kH265, AV_CODEC_ID_HEVC}),
                         [](const auto& info) { return info.param.id == AV_CODEC_ID_H264 ? "H264" : "H265"; });

TEST(H2645DecoderFactoryTest, MakesDecodersForBothCodecsOnly) {
  H2645DecoderFactory factory;
  EXPECT_EQ(factory.supportedFormats().size(), 5U);
  EXPECT_TRUE(factory.createDecoder(Rtc::VideoFormat{"H264", {}}));
  EXPECT_TRUE(factory.createDecoder(Rtc::VideoFormat{"H265", {}}));
  EXPECT_FALSE(factory.createDecoder(Rtc::VideoFormat{"VP8", {}}));
  EXPECT_EQ(H2645DecoderFactory(true).createDecoder(Rtc::VideoFormat{"H264", {}})->info().implementationName, "null");
}

}  // namespace
}  // namespace Orvo::Driftwing
