#pragma once

#include "webrtc_facade/video_decoding.h"

#include <memory>

struct AVCodecContext;

namespace Orvo::Driftwing {

struct AVCodecContextDeleter {
  void operator()(AVCodecContext* context) const;
};

// H.264 and H.265 on libavcodec. Decoded pictures go out as AvFrameBuffers that own the FFmpeg
// frame, so consumers take the picture without a copy. One packet yields at most one picture.
class H2645Decoder : public Rtc::VideoDecoder {
 public:
  H2645Decoder() = default;
  ~H2645Decoder() override;

  bool configure(Rtc::VideoCodec codec) override;
  Rtc::DecodeResult decode(const Rtc::EncodedFrame& frame) override;
  void registerDecodedFrameCallback(Rtc::DecodedFrameCallback* callback) override;
  void release() override;
  Rtc::DecoderInfo info() const override { return {"h2645-ffmpeg-sw", false}; }

 private:
  std::unique_ptr<AVCodecContext, AVCodecContextDeleter> context_;
  Rtc::DecodedFrameCallback* callback_ = nullptr;
};

// Makes the decoders above for H.264 and H.265; headless services get decoders that decode
// nothing.
class H2645DecoderFactory : public Rtc::VideoDecoderFactory {
 public:
  explicit H2645DecoderFactory(bool headless = false) : headless_(headless) {}
  std::vector<Rtc::VideoFormat> supportedFormats() const override;
  std::unique_ptr<Rtc::VideoDecoder> createDecoder(const Rtc::VideoFormat& format) override;

 private:
  const bool headless_;
};

}  // namespace Orvo::Driftwing
