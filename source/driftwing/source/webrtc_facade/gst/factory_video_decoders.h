#pragma once

#include "webrtc_facade/video_decoding.h"

#include <memory>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// The caller's decoders as one factory's connections use them: what they decode with is then the
// factory's own, by which its end finds its connections' decoding threads, and no other factory's
// made with the same decoders.
class FactoryVideoDecoders : public VideoDecoderFactory {
 public:
  explicit FactoryVideoDecoders(std::shared_ptr<VideoDecoderFactory> decoders);

  std::vector<VideoFormat> supportedFormats() const override;
  std::unique_ptr<VideoDecoder> createDecoder(const VideoFormat& format) override;

 private:
  const std::shared_ptr<VideoDecoderFactory> decoders_;
};

}  // namespace Orvo::Driftwing::Rtc
