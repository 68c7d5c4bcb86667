/*
 * Carries encoded frames from the script to a video decoder and models the sender and transceiver
 * around it. A frame enters through deliver(), passes the installed transformer if there is one,
 * and ends in decode(), which makes the decoder on the first video frame. The transceiver's
 * restart drops that decoder, so the following frame creates a new one. The receiver's mutex
 * guards the decoder, while the counters are atomic and can be read from other threads.
 */
#include "webrtc_facade/scripted/scripted_media.h"

#include <utility>

namespace Orvo::Driftwing::Rtc {

ScriptedReceiver::ScriptedReceiver(std::string id, std::shared_ptr<ReceiveTrack> track,
                                   std::vector<std::string> streamIds, std::vector<std::pair<int, std::string>> codecs,
                                   std::shared_ptr<VideoDecoderFactory> decoders)
    : id_(std::move(id)),
      track_(std::move(track)),
      streamIds_(std::move(streamIds)),
      codecs_(std::move(codecs)),
      decoders_(std::move(decoders)) {}

ScriptedReceiver::~ScriptedReceiver() {
  transformer_.clear();
  if (decoder_) {
    decoder_->release();
  }
}

void ScriptedReceiver::setFrameTransformer(std::shared_ptr<FrameTransformer> transformer) {
  // The callback holds a weak pointer, since a strong one stored in the receiver's own slot would
  // keep the receiver alive for ever. Frames handed back after the receiver is gone are dropped.
  transformer_.install(std::move(transformer), [weak = weak_from_this()](std::unique_ptr<EncodedFrame> frame) {
    if (auto receiver = weak.lock()) {
      receiver->decode(std::move(frame));
    }
  });
}

std::shared_ptr<FrameTransformer> ScriptedReceiver::frameTransformer() const { return transformer_.get(); }

void ScriptedReceiver::deliver(EncodedFrame frame) {
  auto owned = std::make_unique<EncodedFrame>(std::move(frame));
  if (auto transformer = frameTransformer()) {
    // From here the transformer owns the frame; it reaches decode() only if the transformer passes
    // it to the installed callback.
    transformer->transform(std::move(owned));
  } else {
    decode(std::move(owned));
  }
}

void ScriptedReceiver::restartDecoding() {
  std::lock_guard lock(mutex_);
  if (decoder_) {
    decoder_->release();
    decoder_.reset();
  }
}

void ScriptedReceiver::decode(std::unique_ptr<EncodedFrame> frame) {
  // Counted before the checks below, so audio frames and frames without a decoder factory count as
  // well.
  ++framesToDecoder_;
  if (track_->kind() != MediaKind::kVideo || !decoders_) {
    return;
  }
  std::lock_guard lock(mutex_);
  if (!decoder_) {
    VideoFormat format{"H264", {}};
    // The format is H264 unless the frame's payload type is negotiated as H265: with {98,
    // "H265/90000"}, a frame of payload type 98 selects H265. The choice is made once per decoder,
    // so a later frame with another payload type uses the same decoder until restartDecoding().
    for (const auto& [payloadType, codec] : codecs_) {
      if (payloadType == frame->payloadType && codec.starts_with("H265/")) {
        format.name = "H265";
      }
    }
    decoder_ = decoders_->createDecoder(format);
    // The frame is lost here, but decoder_ stays null and the next frame tries again.
    if (!decoder_) {
      return;
    }
    ++decodersCreated_;
    // The decoder gets a raw pointer; track_ is declared before decoder_ and so is destroyed after
    // it.
    decoder_->registerDecodedFrameCallback(track_.get());
    decoder_->configure(format.name == "H265" ? VideoCodec::kH265 : VideoCodec::kH264);
  }
  decoder_->decode(*frame);
}

std::shared_ptr<MediaTrack> ScriptedSender::track() const {
  std::lock_guard lock(mutex_);
  return track_;
}

bool ScriptedSender::setTrack(std::shared_ptr<MediaTrack> track) {
  std::lock_guard lock(mutex_);
  track_ = std::move(track);
  return true;
}

bool ScriptedTransceiver::restartReceiving(std::function<void()> done) {
  // Without a media channel the call has no effect: no restart is counted and `done` is never
  // called.
  if (!hasMediaChannel_) {
    return false;
  }
  ++restarts_;
  if (kind_ == MediaKind::kVideo) {
    receiver_->restartDecoding();
  }
  if (done) {
    // Posted instead of called here, so the caller has the return value before `done` runs on a
    // queueing runner.
    signalling_->post(std::move(done));
  }
  return true;
}

}  // namespace Orvo::Driftwing::Rtc
