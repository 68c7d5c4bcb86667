#pragma once

#include "webrtc_facade/frame_transformer.h"
#include "log_rate_limiter/log_rate_limiter.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Orvo::Driftwing {

class Stream;

// Taps the encoded frames of one receiver for its stream (headless clients): frames not newer
// than the last one are dropped, the payload type is named from the peer's rtpmap lines, and the
// frame goes back to the decoder when passing on. A frame it cannot use is warned of once a second
// at most, however many the peer sends.
class FrameTransformer : public Rtc::FrameTransformer {
 public:
  enum class Type { kAudio = 0, kVideo = 1 };

  struct Codec {
    std::string name;
    int clockRate = 0;
    int channels = 1;
    bool operator==(const Codec&) const = default;
  };
  using PayloadMap = std::unordered_map<int, Codec>;

  FrameTransformer(Type type, bool passOn);

  // gRPC thread: the stream and the rtpmap entries of the media section `mid` of `sdp`.
  void set(std::weak_ptr<Stream> stream, std::string_view sdp, std::string_view mid);

  void transform(std::unique_ptr<Rtc::EncodedFrame> frame) override;
  void registerSink(std::shared_ptr<Rtc::TransformedFrameSink> sink) override;
  void unregisterSink() override;

  // The rtpmap entries of the section whose a=mid is `mid`.
  static PayloadMap payloadMap(std::string_view sdp, std::string_view mid);

 private:
  const Type type_;
  const bool passOn_;
  std::mutex mutex_;
  std::weak_ptr<Stream> stream_;
  PayloadMap payloads_;
  std::optional<uint32_t> lastTimestamp_;
  std::shared_ptr<Rtc::TransformedFrameSink> sink_;
  orvo::desktop::utils::LogRateLimiter unknownPayloadLines_;
  orvo::desktop::utils::LogRateLimiter nonVideoLines_;
};

}  // namespace Orvo::Driftwing
