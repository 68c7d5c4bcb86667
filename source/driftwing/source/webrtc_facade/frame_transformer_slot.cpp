/*
 * Holds one transformer under a mutex and wires it to the decoder through a small sink object. The
 * slot is updated under the lock, while the transformer's own methods are called after it is
 * released, so they may call get() without deadlock.
 */
#include "webrtc_facade/frame_transformer_slot.h"

#include <utility>

namespace Orvo::Driftwing::Rtc {

namespace {

class ForwardingSink : public TransformedFrameSink {
 public:
  explicit ForwardingSink(FrameTransformerSlot::ToDecoder toDecoder) : toDecoder_(std::move(toDecoder)) {}
  void onTransformedFrame(std::unique_ptr<EncodedFrame> frame) override { toDecoder_(std::move(frame)); }

 private:
  const FrameTransformerSlot::ToDecoder toDecoder_;
};

}  // namespace

void FrameTransformerSlot::install(std::shared_ptr<FrameTransformer> transformer, ToDecoder toDecoder) {
  std::shared_ptr<FrameTransformer> previous;
  {
    std::lock_guard lock(mutex_);
    previous = std::exchange(transformer_, transformer);
  }
  // Reinstalling the same transformer skips this and just registers a new sink with it.
  if (previous && previous != transformer) {
    previous->unregisterSink();
  }
  if (transformer) {
    transformer->registerSink(std::make_shared<ForwardingSink>(std::move(toDecoder)));
  }
}

std::shared_ptr<FrameTransformer> FrameTransformerSlot::get() const {
  std::lock_guard lock(mutex_);
  return transformer_;
}

void FrameTransformerSlot::clear() {
  std::shared_ptr<FrameTransformer> transformer;
  {
    std::lock_guard lock(mutex_);
    // The move leaves the slot null, so a second clear() does nothing.
    transformer = std::move(transformer_);
  }
  if (transformer) {
    transformer->unregisterSink();
  }
}

}  // namespace Orvo::Driftwing::Rtc
