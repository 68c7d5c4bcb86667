#pragma once

#include "webrtc_facade/video_decoding.h"

#include <memory>

struct AVCodecContext;

namespace Orvo::Driftwing {

struct AVCodecContextDeleter {
  void operator()(AVCodecContext* context) const;
};

// H.264 and H.265 on libavcodec. Decoded pictures go out as AvFrameBuffers that own the FFmpeg
// frame (a hardware surface when decoded in hardware), so consumers take the picture without a copy.
// One packet yields at most one picture, which carries the RTP time of its own packet; a damaged
// picture is not handed on, nor one after frames lost (a frame marked after a loss) up to the next
// libavcodec has recovered. A hardware decoder uses the first device that decodes a built-in key
// frame; when none does, it decodes in software from then on.
class H2645Decoder : public Rtc::VideoDecoder {
 public:
  explicit H2645Decoder(bool hardware) : hardware_(hardware) {}
  ~H2645Decoder() override;

  bool configure(Rtc::VideoCodec codec) override;
  Rtc::DecodeResult decode(const Rtc::EncodedFrame& frame) override;
  void registerDecodedFrameCallback(Rtc::DecodedFrameCallback* callback) override;
  void release() override;
  Rtc::DecoderInfo info() const override;

 private:
  bool hardware_;
  std::unique_ptr<AVCodecContext, AVCodecContextDeleter> context_;
  Rtc::DecodedFrameCallback* callback_ = nullptr;
  // A picture refused or made up in part: none whole up to libavcodec's next recovered one.
  void damaged();
  // Frames lost, or a damaged picture: libavcodec starts over, as at the stream's start.
  void forgetStream();

  // The pictures put out since the last key picture, or since libavcodec recovered, are whole.
  bool whole_ = false;
  // The next picture libavcodec has recovered is whole: it put out one it had not.
  bool recovering_ = false;
};

// Makes the decoders above for H.264 and H.265, trying hardware first when allowed; headless
// services get decoders that decode nothing.
class H2645DecoderFactory : public Rtc::VideoDecoderFactory {
 public:
  H2645DecoderFactory(bool headless, bool allowHardware) : headless_(headless), allowHardware_(allowHardware) {}
  std::vector<Rtc::VideoFormat> supportedFormats() const override;
  std::unique_ptr<Rtc::VideoDecoder> createDecoder(const Rtc::VideoFormat& format) override;

 private:
  const bool headless_;
  const bool allowHardware_;
};

}  // namespace Orvo::Driftwing
