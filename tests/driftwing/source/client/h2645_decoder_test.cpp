#include "webrtc/h2645_decoder.h"

#include "av_frame_buffer.h"
#include "encoded_video.h"
#include "library_logging.h"

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
#include <libavutil/md5.h>
#include <libavutil/pixfmt.h>
}

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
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
  H2645Decoder decoder(false);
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

// The decoders' log lines while a test runs.
class DecoderLog {
 public:
  DecoderLog() : logger_(registeredLogger("webrtc")), sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)) {
    logger_->sinks().push_back(sink_);
  }
  ~DecoderLog() { logger_->sinks().pop_back(); }
  DecoderLog(const DecoderLog&) = delete;
  DecoderLog& operator=(const DecoderLog&) = delete;

  // How many lines begin with the text.
  long count(const std::string& text) const {
    const auto lines = sink_->last_raw();
    return std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
      return std::string(line.payload.begin(), line.payload.end()).starts_with(text);
    });
  }

 private:
  std::shared_ptr<spdlog::logger> logger_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

// Points the device libraries at drivers that do not exist, so that no hardware device opens here.
class NoHardwareDevices {
 public:
  NoHardwareDevices() {
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_.emplace_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      setenv(name, "/nonexistent/driver", 1);
    }
    setenv("CUDA_VISIBLE_DEVICES", "", 1);
  }
  ~NoHardwareDevices() {
    for (std::size_t index = 0; index < std::size(kVariables); ++index) {
      if (saved_[index]) {
        setenv(kVariables[index], saved_[index]->c_str(), 1);
      } else {
        unsetenv(kVariables[index]);
      }
    }
    unsetenv("CUDA_VISIBLE_DEVICES");
  }
  NoHardwareDevices(const NoHardwareDevices&) = delete;
  NoHardwareDevices& operator=(const NoHardwareDevices&) = delete;

 private:
  static constexpr const char* kVariables[] = {"LIBVA_DRIVER_NAME", "LIBVA_DRIVERS_PATH", "VDPAU_DRIVER",
                                               "VDPAU_DRIVER_PATH", "VK_DRIVER_FILES", "VK_ICD_FILENAMES"};
  std::vector<std::optional<std::string>> saved_;
};

// The device types FFmpeg offers for decoding the codec through a device context.
std::vector<AVHWDeviceType> deviceTypes(AVCodecID id) {
  std::vector<AVHWDeviceType> types;
  const AVCodec* codec = avcodec_find_decoder(id);
  for (int index = 0; codec != nullptr; ++index) {
    const AVCodecHWConfig* config = avcodec_get_hw_config(codec, index);
    if (config == nullptr) {
      break;
    }
    if ((config->methods & AV_CODEC_HW_CONFIG_METHOD_HW_DEVICE_CTX) != 0) {
      types.push_back(config->device_type);
    }
  }
  return types;
}

std::vector<Rtc::VideoFrame> decodeAll(Rtc::VideoDecoder& decoder, const std::vector<std::vector<uint8_t>>& units,
                                       Pictures& pictures) {
  decoder.registerDecodedFrameCallback(&pictures);
  for (std::size_t index = 0; index < units.size(); ++index) {
    Rtc::EncodedFrame unit;
    unit.data = Rtc::SharedBytes(units[index]);
    unit.keyFrame = index == 0;
    EXPECT_EQ(decoder.decode(unit), Rtc::DecodeResult::kOk) << index;
  }
  return pictures.frames;
}

AVFrame* pictureOf(const Rtc::VideoFrame& frame) {
  auto* buffer = dynamic_cast<AvFrameBuffer*>(frame.buffer.get());
  return buffer != nullptr ? buffer->take() : nullptr;
}

// With hardware allowed but no device that opens, the decoder tries each device type FFmpeg offers,
// then decodes in software under the software name; with hardware not allowed it tries none.
TEST_P(H2645DecoderTest, FallsBackToSoftwareWhenNoHardwareDeviceOpens) {
  const auto units = encodedAccessUnits(GetParam().id, 3);
  ASSERT_GE(units.size(), 3U);
  const std::vector<AVHWDeviceType> types = deviceTypes(GetParam().id);
  NoHardwareDevices noDevices;
  for (const bool allowHardware : {true, false}) {
    SCOPED_TRACE(allowHardware ? "hardware allowed" : "software only");
    DecoderLog log;
    auto decoder = H2645DecoderFactory(false, allowHardware).createDecoder(
        Rtc::VideoFormat{GetParam().id == AV_CODEC_ID_H264 ? "H264" : "H265", {}});
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->configure(GetParam().codec));
    EXPECT_EQ(decoder->info().implementationName, "h2645-ffmpeg-sw");
    EXPECT_FALSE(decoder->info().hardwareAccelerated);
    long tried = 0;
    for (const AVHWDeviceType type : types) {
      if (type != AV_HWDEVICE_TYPE_DXVA2) {
        tried += log.count(std::string("Creation of hw accel ") + av_hwdevice_get_type_name(type) + " failed ");
      }
    }
    EXPECT_EQ(tried, allowHardware ? static_cast<long>(std::count_if(types.begin(), types.end(), [](auto type) {
                                       return type != AV_HWDEVICE_TYPE_DXVA2;
                                     }))
                                   : 0L);
    Pictures pictures;
    const auto frames = decodeAll(*decoder, units, pictures);
    ASSERT_EQ(frames.size(), units.size());
    std::unique_ptr<AVFrame, AVFrameDeleter> picture(pictureOf(frames.back()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->hw_frames_ctx, nullptr);
    EXPECT_EQ(picture->format, AV_PIX_FMT_YUV420P);
    EXPECT_EQ(picture->width, 160);
  }
}

// Each camera's decoder sets itself up as its stream starts: the devices are tried by the first
// decoder of a codec alone (this test's first, or an earlier test's in the same process), and a device
// none of them opened is not tried (and complained about) again.
TEST_P(H2645DecoderTest, TriesTheHardwareDevicesOncePerProcess) {
  const std::vector<AVHWDeviceType> types = deviceTypes(GetParam().id);
  NoHardwareDevices noDevices;
  for (const int decoderNumber : {1, 2, 3}) {
    SCOPED_TRACE(decoderNumber);
    DecoderLog log;
    auto decoder = H2645DecoderFactory(false, true).createDecoder(
        Rtc::VideoFormat{GetParam().id == AV_CODEC_ID_H264 ? "H264" : "H265", {}});
    ASSERT_TRUE(decoder);
    ASSERT_TRUE(decoder->configure(GetParam().codec));
    EXPECT_FALSE(decoder->info().hardwareAccelerated);
    long tried = 0;
    for (const AVHWDeviceType type : types) {
      tried += log.count(std::string("Creation of hw accel ") + av_hwdevice_get_type_name(type) + " failed ");
    }
    EXPECT_LE(tried, decoderNumber == 1 ? static_cast<long>(types.size()) : 0L);
  }
}

// Where a VA-API, VDPAU or CUDA device opens, a hardware decoder decodes into hardware surfaces.
TEST(H2645HardwareDecoderTest, DecodesIntoHardwareSurfacesWhereADeviceOpens) {
  bool deviceOpens = false;
  for (const AVHWDeviceType type : {AV_HWDEVICE_TYPE_VAAPI, AV_HWDEVICE_TYPE_VDPAU, AV_HWDEVICE_TYPE_CUDA}) {
    AVBufferRef* device = nullptr;
    if (av_hwdevice_ctx_create(&device, type, nullptr, nullptr, 0) == 0) {
      av_buffer_unref(&device);
      deviceOpens = true;
      break;
    }
  }
  if (!deviceOpens) {
    GTEST_SKIP() << "no VA-API, VDPAU or CUDA device opens on this machine";
  }
  const auto units = encodedAccessUnits(AV_CODEC_ID_H264, 3);
  ASSERT_GE(units.size(), 3U);
  H2645Decoder decoder(true);
  ASSERT_TRUE(decoder.configure(Rtc::VideoCodec::kH264));
  EXPECT_EQ(decoder.info().implementationName, "h2645-ffmpeg-hw");
  EXPECT_TRUE(decoder.info().hardwareAccelerated);
  Pictures pictures;
  const auto frames = decodeAll(decoder, units, pictures);
  ASSERT_EQ(frames.size(), units.size());
  std::unique_ptr<AVFrame, AVFrameDeleter> picture(pictureOf(frames.back()));
  ASSERT_TRUE(picture);
  EXPECT_NE(picture->hw_frames_ctx, nullptr);
  EXPECT_EQ(picture->width, 160);
}

TEST(H2645DecoderFactoryTest, MakesDecodersForBothCodecsOnly) {
  H2645DecoderFactory factory(false, true);
  EXPECT_EQ(factory.supportedFormats().size(), 5U);
  EXPECT_TRUE(factory.createDecoder(Rtc::VideoFormat{"H264", {}}));
  EXPECT_TRUE(factory.createDecoder(Rtc::VideoFormat{"H265", {}}));
  EXPECT_FALSE(factory.createDecoder(Rtc::VideoFormat{"VP8", {}}));
  EXPECT_EQ(H2645DecoderFactory(true, true).createDecoder(Rtc::VideoFormat{"H264", {}})->info().implementationName,
            "null");
}

// The MD5 (hex) of a software picture's planes packed one after the other, as the ffmpeg program's
// framemd5 output hashes a picture.
std::string pictureMd5(const AVFrame& picture) {
  const auto format = static_cast<AVPixelFormat>(picture.format);
  const int size = av_image_get_buffer_size(format, picture.width, picture.height, 1);
  std::vector<uint8_t> packed(static_cast<std::size_t>(std::max(size, 0)));
  if (size <= 0 || av_image_copy_to_buffer(packed.data(), size, picture.data, picture.linesize, format, picture.width,
                                           picture.height, 1) != size) {
    return {};
  }
  uint8_t digest[16];
  av_md5_sum(digest, packed.data(), size);
  std::string text;
  for (const uint8_t byte : digest) {
    text += fmt::format("{:02x}", byte);
  }
  return text;
}

// The access unit with only the first `kept` share of its pictures' slices (none at 0) after its
// parameter sets, as when a call's first packets, some or all of its key frame's picture, went
// before it was up.
std::vector<uint8_t> cutPicture(const std::vector<uint8_t>& unit, AVCodecID codec, double kept) {
  auto startAt = [&](std::size_t from) {
    for (std::size_t index = from; index + 3 <= unit.size(); ++index) {
      if (unit[index] == 0 && unit[index + 1] == 0 && unit[index + 2] == 1) {
        return index;
      }
    }
    return unit.size();
  };
  std::vector<uint8_t> cut;
  for (std::size_t at = startAt(0); at < unit.size();) {
    const std::size_t payload = at + 3;
    const std::size_t next = startAt(payload);
    std::size_t end = next;
    while (next < unit.size() && end > payload && unit[end - 1] == 0) {
      --end;
    }
    // H.264 slices are NAL unit types 1 to 5; H.265 picture data is types 0 to 31.
    const int type = codec == AV_CODEC_ID_H264 ? unit[payload] & 0x1F : (unit[payload] >> 1) & 0x3F;
    const bool slice = codec == AV_CODEC_ID_H264 ? type >= 1 && type <= 5 : type <= 31;
    const std::size_t size = slice ? static_cast<std::size_t>(static_cast<double>(end - payload) * kept) : end - payload;
    if (size > 0) {
      cut.insert(cut.end(), {0, 0, 0, 1});
      cut.insert(cut.end(), unit.begin() + static_cast<std::ptrdiff_t>(payload),
                 unit.begin() + static_cast<std::ptrdiff_t>(payload + size));
    }
    at = next;
  }
  return cut;
}

struct TimesCase {
  const char* name;
  Rtc::VideoCodec codec;
  AVCodecID id;
  // The encoder's options beside its B-frames and key frames.
  const char* options;
  // The share of its picture the first key frame reaches the decoder with.
  double firstPictureKept;
  // The presentation index of the first picture whole, at the latest: the first key frame's, the
  // next one's after a first key frame damaged, or the end of the refresh after the first recovery
  // point for a stream that refreshes without key pictures.
  std::size_t wholeFrom;
};

void PrintTo(const TimesCase& row, std::ostream* out) { *out << row.name; }

constexpr std::size_t kTimedFrames = 45;
constexpr std::size_t kTimedBFrames = 2;
constexpr std::size_t kTimedKeyFrameInterval = 15;

// The time the ffmpeg program gives each picture of the stream, by the picture's md5.
std::map<std::string, std::int64_t> timesOfPictures(const test::TimedStream& stream) {
  std::map<std::string, std::int64_t> timeOfPicture;
  for (const test::ShownPicture& picture : stream.pictures) {
    timeOfPicture.emplace(picture.md5, picture.time);
  }
  return timeOfPicture;
}

// The time of each picture put out, as the ffmpeg program gives it (-1: damaged, not one it decodes),
// into `ownTimes`; each is labelled with it.
void expectOwnTimes(const Pictures& pictures, const std::map<std::string, std::int64_t>& timeOfPicture,
                    std::vector<std::int64_t>& ownTimes) {
  std::vector<std::int64_t> labels;
  for (const Rtc::VideoFrame& frame : pictures.frames) {
    labels.push_back(frame.rtpTimestamp);
    std::unique_ptr<AVFrame, AVFrameDeleter> picture(pictureOf(frame));
    ASSERT_TRUE(picture);
    const auto own = timeOfPicture.find(pictureMd5(*picture));
    ownTimes.push_back(own != timeOfPicture.end() ? own->second : -1);
  }
  EXPECT_EQ(labels, ownTimes) << "labels, then the times of the pictures (-1: damaged, not one the ffmpeg program decodes)";
}

// A stream with B-frames from its first packet, each packet carrying its own presentation time (the
// times go back at each B-frame): the decoder puts out only pictures the ffmpeg program decodes from
// the whole stream, in their presentation order, each with the time of its own packet, not of the
// packet just sent. From the first picture whole on, it shows every picture but the last ones it
// holds back, no more than the B-frames in a row and one. Before, the pictures refer to one it does
// not have, or to the first key frame's picture that came cut: damaged, it shows none of them.
// (libavcodec's H.265 decoder does not tell a cut picture, so that case is H.264's alone.)
class H2645DecoderTimesTest : public ::testing::TestWithParam<TimesCase> {};

TEST_P(H2645DecoderTimesTest, PutsOutUndamagedPicturesInOrderEachWithItsOwnTime) {
  const test::TimedStream stream =
      test::timedStream(GetParam().id, kTimedFrames, kTimedBFrames, kTimedKeyFrameInterval, GetParam().options);
  ASSERT_EQ(stream.units.size(), kTimedFrames);
  ASSERT_EQ(stream.unitTimes.size(), kTimedFrames);
  ASSERT_EQ(stream.pictures.size(), kTimedFrames);
  ASSERT_FALSE(std::is_sorted(stream.unitTimes.begin(), stream.unitTimes.end())) << "no B-frames";
  const std::map<std::string, std::int64_t> timeOfPicture = timesOfPictures(stream);
  ASSERT_EQ(timeOfPicture.size(), kTimedFrames) << "pictures alike";

  H2645Decoder decoder(false);
  ASSERT_TRUE(decoder.configure(GetParam().codec));
  Pictures pictures;
  decoder.registerDecodedFrameCallback(&pictures);
  for (std::size_t index = 0; index < kTimedFrames; ++index) {
    Rtc::EncodedFrame frame;
    const bool cut = index == 0 && GetParam().firstPictureKept < 1;
    frame.data = Rtc::SharedBytes(cut ? cutPicture(stream.units[index].bytes, GetParam().id, GetParam().firstPictureKept)
                                      : stream.units[index].bytes);
    frame.keyFrame = stream.units[index].keyFrame;
    frame.rtpTimestamp = static_cast<uint32_t>(stream.unitTimes[index]);
    decoder.decode(frame);
  }
  std::vector<std::int64_t> ownTimes;
  ASSERT_NO_FATAL_FAILURE(expectOwnTimes(pictures, timeOfPicture, ownTimes));
  ASSERT_FALSE(ownTimes.empty());
  const auto first = std::find_if(stream.pictures.begin(), stream.pictures.end(),
                                  [&](const auto& picture) { return picture.time == ownTimes.front(); });
  ASSERT_NE(first, stream.pictures.end()) << "a damaged picture first";
  const auto from = static_cast<std::size_t>(first - stream.pictures.begin());
  EXPECT_LE(from, GetParam().wholeFrom);
  std::vector<std::int64_t> presented;
  for (std::size_t index = from; index < std::min(from + ownTimes.size(), kTimedFrames); ++index) {
    presented.push_back(stream.pictures[index].time);
  }
  EXPECT_EQ(ownTimes, presented);
  EXPECT_GE(ownTimes.size(), kTimedFrames - GetParam().wholeFrom - kTimedBFrames - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, H2645DecoderTimesTest,
    ::testing::Values(TimesCase{"H264", Rtc::VideoCodec::kH264, AV_CODEC_ID_H264, "", 1, 0},
                      TimesCase{"H265", Rtc::VideoCodec::kH265, AV_CODEC_ID_HEVC, "", 1, 0},
                      TimesCase{"H264FirstPictureLost", Rtc::VideoCodec::kH264, AV_CODEC_ID_H264, "", 0, kTimedKeyFrameInterval},
                      TimesCase{"H265FirstPictureLost", Rtc::VideoCodec::kH265, AV_CODEC_ID_HEVC, "", 0, kTimedKeyFrameInterval},
                      TimesCase{"H264FirstPictureCut", Rtc::VideoCodec::kH264, AV_CODEC_ID_H264, "", 0.5, kTimedKeyFrameInterval},
                      TimesCase{"H264RefreshedFirstPictureLost", Rtc::VideoCodec::kH264, AV_CODEC_ID_H264,
                                "-x264-params intra-refresh=1", 0, 2 * kTimedKeyFrameInterval}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Orvo::Driftwing

namespace Orvo::Driftwing {
namespace {

// A stream with B-frames whose frames up to a key frame were dropped (a receiver behind with its
// pictures takes up again at the next key frame): libavcodec then puts out the pictures it held
// back, more than one a packet for H.265, and takes the next packet only once the one waiting is
// taken. Every frame from that key frame on is decoded into a picture, but for the ones the
// decoder still holds at the end (as the ffmpeg program decodes the same frames).
class H2645DecoderGapTest : public ::testing::TestWithParam<CodecCase> {};

TEST_P(H2645DecoderGapTest, DecodesTheFramesAfterAGapUpToAKeyFrame) {
  constexpr int kFrames = 60;
  constexpr int kBFrames = 3;
  constexpr std::size_t kGapFrom = 5;
  const auto units = test::encodedStream(GetParam().id, kFrames, kBFrames, 20);
  ASSERT_EQ(units.size(), static_cast<std::size_t>(kFrames));
  const auto resumed = std::find_if(units.begin() + kGapFrom, units.end(), [](const auto& unit) { return unit.keyFrame; });
  ASSERT_NE(resumed, units.end());
  H2645Decoder decoder(false);
  ASSERT_TRUE(decoder.configure(GetParam().codec));
  Pictures pictures;
  decoder.registerDecodedFrameCallback(&pictures);
  auto decode = [&](std::size_t index) {
    Rtc::EncodedFrame frame;
    frame.data = Rtc::SharedBytes(units[index].bytes);
    frame.rtpTimestamp = static_cast<uint32_t>(index);
    return decoder.decode(frame);
  };
  for (std::size_t index = 0; index < kGapFrom; ++index) {
    decode(index);
  }
  int made = 0;
  const auto from = static_cast<std::size_t>(resumed - units.begin());
  for (std::size_t index = from; index < units.size(); ++index) {
    made += decode(index) == Rtc::DecodeResult::kOk ? 1 : 0;
  }
  EXPECT_GE(made, static_cast<int>(units.size() - from) - kBFrames - 1) << "of " << units.size() - from;
}

INSTANTIATE_TEST_SUITE_P(Codecs, H2645DecoderGapTest,
                         ::testing::Values(CodecCase{Rtc::VideoCodec::kH264, AV_CODEC_ID_H264},
                                           CodecCase{Rtc::VideoCodec::kH265, AV_CODEC_ID_HEVC}),
                         [](const auto& info) { return info.param.id == AV_CODEC_ID_H264 ? "H264" : "H265"; });

}  // namespace
}  // namespace Orvo::Driftwing

namespace Orvo::Driftwing {
namespace {

struct DamageCase {
  const char* name;
  Rtc::VideoCodec codec;
  AVCodecID id;
  // The encoder's options beside its B-frames and key frames.
  const char* options;
  // The share of its slices the picture at kCutAt reaches the decoder with: too little for a slice
  // header, libavcodec refuses it; more, it makes the rest up.
  double kept;
  // Instead, the frames from kCutAt up to the next key frame do not reach it, and that key frame
  // comes marked as after a loss: the decoding queue's take-up after a loss.
  bool gap;
  // The presentation index of the first picture whole again after the picture cut, at the latest:
  // the next key picture's, or the end of the refresh after the next recovery point.
  std::size_t wholeFrom;
};

void PrintTo(const DamageCase& row, std::ostream* out) { *out << row.name; }

constexpr std::size_t kDamagedFrames = 75;
// Within the second interval, well after its key picture.
constexpr std::size_t kCutAt = 20;

// A picture refused or made up in part in the middle of a stream (slices of it lost), or frames up
// to a key frame or recovery point missing (taken up there after a loss): the decoder hands on
// none of the pictures damaged by it, every one it hands on is one the ffmpeg program decodes from
// the whole stream, and from the next key picture on (or the end of the next refresh, for a camera
// that refreshes without key pictures) it hands on every picture again but the last ones it holds
// back. (libavcodec's H.265 decoder does not tell a cut picture, nor its H.264 one every P picture
// made up in part.)
class H2645DecoderDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(H2645DecoderDamageTest, TakesUpWithWholePicturesAfterADamagedPicture) {
  const test::TimedStream stream =
      test::timedStream(GetParam().id, kDamagedFrames, kTimedBFrames, kTimedKeyFrameInterval, GetParam().options);
  ASSERT_EQ(stream.units.size(), kDamagedFrames);
  ASSERT_EQ(stream.unitTimes.size(), kDamagedFrames);
  ASSERT_EQ(stream.pictures.size(), kDamagedFrames);
  const std::map<std::string, std::int64_t> timeOfPicture = timesOfPictures(stream);
  ASSERT_EQ(timeOfPicture.size(), kDamagedFrames) << "pictures alike";
  H2645Decoder decoder(false);
  ASSERT_TRUE(decoder.configure(GetParam().codec));
  Pictures pictures;
  decoder.registerDecodedFrameCallback(&pictures);
  const auto resumed = std::find_if(stream.units.begin() + kCutAt, stream.units.end(),
                                    [](const test::AccessUnit& unit) { return unit.keyFrame; });
  ASSERT_NE(resumed, stream.units.end());
  for (std::size_t index = 0; index < kDamagedFrames; ++index) {
    const bool dropped = GetParam().gap && index >= kCutAt && stream.units.begin() + index < resumed;
    if (dropped) {
      continue;
    }
    Rtc::EncodedFrame frame;
    const bool cut = index == kCutAt && !GetParam().gap;
    frame.data = Rtc::SharedBytes(cut ? cutPicture(stream.units[index].bytes, GetParam().id, GetParam().kept)
                                      : stream.units[index].bytes);
    frame.keyFrame = stream.units[index].keyFrame;
    frame.afterLoss = GetParam().gap && stream.units.begin() + index == resumed;
    frame.rtpTimestamp = static_cast<uint32_t>(stream.unitTimes[index]);
    decoder.decode(frame);
  }
  std::vector<std::int64_t> ownTimes;
  ASSERT_NO_FATAL_FAILURE(expectOwnTimes(pictures, timeOfPicture, ownTimes));
  std::vector<std::int64_t> expected;
  for (std::size_t index = GetParam().wholeFrom; index + kTimedBFrames + 1 < kDamagedFrames; ++index) {
    expected.push_back(stream.pictures[index].time);
  }
  std::vector<std::int64_t> shownOfThem;
  std::copy_if(ownTimes.begin(), ownTimes.end(), std::back_inserter(shownOfThem), [&](std::int64_t time) {
    return std::find(expected.begin(), expected.end(), time) != expected.end();
  });
  EXPECT_EQ(shownOfThem, expected) << "the pictures from the one whole again on";
}

INSTANTIATE_TEST_SUITE_P(
    Streams, H2645DecoderDamageTest,
    ::testing::Values(
        DamageCase{"H264Refused", Rtc::VideoCodec::kH264, AV_CODEC_ID_H264, "", 0.3, false, 2 * kTimedKeyFrameInterval},
        DamageCase{"H264OpenGopRefused", Rtc::VideoCodec::kH264, AV_CODEC_ID_H264, "-x264-params open-gop=1", 0.3,
                   false, 2 * kTimedKeyFrameInterval},
        DamageCase{"H264RefreshedRefused", Rtc::VideoCodec::kH264, AV_CODEC_ID_H264, "-x264-params intra-refresh=1",
                   0.3, false, 3 * kTimedKeyFrameInterval},
        DamageCase{"H264RefreshedMadeUp", Rtc::VideoCodec::kH264, AV_CODEC_ID_H264, "-x264-params intra-refresh=1",
                   0.5, false, 3 * kTimedKeyFrameInterval},
        DamageCase{"H264Gap", Rtc::VideoCodec::kH264, AV_CODEC_ID_H264, "", 1, true, 2 * kTimedKeyFrameInterval},
        DamageCase{"H264OpenGopGap", Rtc::VideoCodec::kH264, AV_CODEC_ID_H264, "-x264-params open-gop=1", 1, true,
                   2 * kTimedKeyFrameInterval},
        DamageCase{"H265Gap", Rtc::VideoCodec::kH265, AV_CODEC_ID_HEVC, "", 1, true, 2 * kTimedKeyFrameInterval},
        DamageCase{"H264RefreshedGap", Rtc::VideoCodec::kH264, AV_CODEC_ID_H264, "-x264-params intra-refresh=1", 1,
                   true, 3 * kTimedKeyFrameInterval}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Orvo::Driftwing
