#include "webrtc_facade/gst/factory_video_decoders.h"

#include <utility>

namespace Orvo::Driftwing::Rtc {

FactoryVideoDecoders::FactoryVideoDecoders(std::shared_ptr<VideoDecoderFactory> decoders)
    : decoders_(std::move(decoders)) {}

std::vector<VideoFormat> FactoryVideoDecoders::supportedFormats() const { return decoders_->supportedFormats(); }

std::unique_ptr<VideoDecoder> FactoryVideoDecoders::createDecoder(const VideoFormat& format) {
  return decoders_->createDecoder(format);
}

}  // namespace Orvo::Driftwing::Rtc
