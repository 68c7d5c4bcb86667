#pragma once

#include "webrtc_facade/frame_transformer.h"

#include <functional>
#include <memory>
#include <mutex>

namespace Orvo::Driftwing::Rtc {

// The transformer a receiver passes its encoded frames through, if one is installed. The
// installed transformer hands its frames to `toDecoder` (which should hold its target weakly).
class FrameTransformerSlot {
 public:
  using ToDecoder = std::function<void(std::unique_ptr<EncodedFrame>)>;

  // Installs `transformer` (null removes it); a replaced one loses its sink.
  void install(std::shared_ptr<FrameTransformer> transformer, ToDecoder toDecoder);
  std::shared_ptr<FrameTransformer> get() const;
  // Removes the transformer, which loses its sink.
  void clear();

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<FrameTransformer> transformer_;
};

}  // namespace Orvo::Driftwing::Rtc
