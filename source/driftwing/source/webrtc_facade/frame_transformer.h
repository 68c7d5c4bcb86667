#pragma once

#include "webrtc_facade/rtc_types.h"

#include <memory>

namespace Orvo::Driftwing::Rtc {

// Takes frames back from a transformer into the receive path (towards the decoder).
class TransformedFrameSink {
 public:
  virtual ~TransformedFrameSink() = default;
  virtual void onTransformedFrame(std::unique_ptr<EncodedFrame> frame) = 0;
};

// Installed between depacketizer and decoder of a receiver. transform() runs on the receive
// thread of that receiver; registerSink()/unregisterSink() when the receiver installs or removes
// the transformer. A frame not handed to the sink never reaches the decoder.
class FrameTransformer {
 public:
  virtual ~FrameTransformer() = default;
  virtual void transform(std::unique_ptr<EncodedFrame> frame) = 0;
  virtual void registerSink(std::shared_ptr<TransformedFrameSink> sink) = 0;
  virtual void unregisterSink() = 0;
};

}  // namespace Orvo::Driftwing::Rtc
