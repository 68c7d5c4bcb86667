#pragma once

#include "webrtc_facade/rtc_types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvo::Driftwing::Rtc {

enum class VideoCodec { kH264, kH265 };

// A negotiable video format: codec name ("H264", "H265") and its SDP format parameters.
struct VideoFormat {
  std::string name;
  std::map<std::string, std::string> parameters;

  bool operator==(const VideoFormat&) const = default;
};

// Pixels of a decoded picture. The decoder decides what a native buffer holds; a consumer that
// knows the decoder may take the picture out of it.
class VideoFrameBuffer {
 public:
  virtual ~VideoFrameBuffer() = default;
  virtual bool isNative() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
};

struct VideoFrame {
  std::shared_ptr<VideoFrameBuffer> buffer;
  std::uint32_t rtpTimestamp = 0;
};

// Receives decoded frames; called on the decoding thread of the video receive stream.
class VideoSink {
 public:
  virtual ~VideoSink() = default;
  virtual void onFrame(const VideoFrame& frame) = 0;
};

// Result codes of VideoDecoder::decode.
enum class DecodeResult : std::int32_t {
  kOk = 0,
  kError = -1,
  kParameterError = -4,
  kUninitialized = -7,
  kFallbackToSoftware = -13,
};

class DecodedFrameCallback {
 public:
  virtual ~DecodedFrameCallback() = default;
  virtual void decoded(const VideoFrame& frame) = 0;
};

struct DecoderInfo {
  std::string implementationName;
  bool hardwareAccelerated = false;
};

// A video decoder supplied by the client. All calls come from the one decoding thread of its
// receive stream.
class VideoDecoder {
 public:
  virtual ~VideoDecoder() = default;
  virtual bool configure(VideoCodec codec) = 0;
  virtual DecodeResult decode(const EncodedFrame& frame) = 0;
  virtual void registerDecodedFrameCallback(DecodedFrameCallback* callback) = 0;
  virtual void release() = 0;
  virtual DecoderInfo info() const = 0;
};

// Supplies decoders for the formats it lists; the media layer offers only these formats.
class VideoDecoderFactory {
 public:
  virtual ~VideoDecoderFactory() = default;
  virtual std::vector<VideoFormat> supportedFormats() const = 0;
  virtual std::unique_ptr<VideoDecoder> createDecoder(const VideoFormat& format) = 0;
};

}  // namespace Orvo::Driftwing::Rtc
