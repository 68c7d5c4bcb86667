/*
 * Takes received encoded frames from the streaming thread through the optional transformer to the
 * video decoding queue, and keeps the counters and the key-frame state on the way. The queue is
 * made by the first video frame to reach toDecoder(), and none is made after shutdown(). The
 * receiver's mutex guards its mutable state but is released before calls into the queue, whose
 * results come back through note(), which takes the same mutex. The sender and transceiver parts
 * hold the local track and pass a restart on to the receiver.
 */
#include "webrtc_facade/gst/webrtcbin_media.h"

#include <utility>

namespace Orvo::Driftwing::Rtc {

WebrtcbinReceiver::WebrtcbinReceiver(std::string id, MediaKind kind, std::string trackId,
                                     std::vector<std::string> streamIds, std::shared_ptr<VideoDecoderFactory> decoders,
                                     std::function<bool()> admit)
    : id_(std::move(id)),
      kind_(kind),
      track_(std::make_shared<ReceiveTrack>(std::move(trackId), kind)),
      streamIds_(std::move(streamIds)),
      decoders_(std::move(decoders)),
      admit_(std::move(admit)) {}

WebrtcbinReceiver::~WebrtcbinReceiver() { shutdown(); }

void WebrtcbinReceiver::shutdown() {
  transformer_.clear();
  VideoDecodingQueue* decoding = nullptr;
  {
    std::lock_guard lock(mutex_);
    // Setting ended_ and reading the pointer under one lock means that decoding() cannot make a
    // queue afterwards that this call would miss. The pointer stays valid outside the lock because
    // decoding_ is never reset.
    ended_ = true;
    decoding = decoding_.get();
  }
  if (decoding != nullptr) {
    decoding->stop();
  }
}

VideoDecodingQueue* WebrtcbinReceiver::decoding() {
  std::lock_guard lock(mutex_);
  if (!decoding_ && !ended_ && kind_ == MediaKind::kVideo && decoders_) {
    // The report holds the receiver weakly: the receiver owns the queue, and a strong reference
    // back would keep both alive for good.
    decoding_ = std::make_unique<VideoDecodingQueue>(
        decoders_, track_, [weak = weak_from_this()](const VideoDecodingQueue::Progress& progress) {
          if (auto self = weak.lock()) {
            self->note(progress);
          }
        });
  }
  return ended_ ? nullptr : decoding_.get();
}

void WebrtcbinReceiver::note(const VideoDecodingQueue::Progress& progress) {
  std::lock_guard lock(mutex_);
  counters_.framesDecoded += progress.decoded;
  counters_.framesDropped += progress.dropped;
  // A request is only added here, never withdrawn: progress without one leaves an earlier request
  // standing until onEncodedFrame() sees a key frame.
  awaitingKeyFrame_ = awaitingKeyFrame_ || progress.needsKeyFrame;
}

void WebrtcbinReceiver::setFrameTransformer(std::shared_ptr<FrameTransformer> transformer) {
  transformer_.install(std::move(transformer), [weak = weak_from_this()](std::unique_ptr<EncodedFrame> frame) {
    if (auto receiver = weak.lock()) {
      receiver->toDecoder(std::move(frame));
    }
  });
}

void WebrtcbinReceiver::onEncodedFrame(EncodedFrame frame, const std::string& codecName, int clockRate, int width,
                                       int height) {
  if (!admit_()) {
    return;
  }
  {
    std::lock_guard lock(mutex_);
    counters_.bytesReceived += frame.data.size();
    ++counters_.framesReceived;
    counters_.codecName = codecName;
    counters_.clockRate = clockRate;
    counters_.payloadType = frame.payloadType;
    counters_.ssrc = frame.ssrc;
    // A frame that comes without dimensions keeps the last known ones.
    if (width > 0 && height > 0) {
      counters_.frameWidth = width;
      counters_.frameHeight = height;
    }
    const auto now = std::chrono::steady_clock::now();
    recentFrames_.push_back(now);
    // The rate is the number of frames in the last second. With arrivals at 0, 400, 900 and 1300
    // ms, the last one removes the entry of 0 ms and leaves three, so the rate reads 3.
    while (!recentFrames_.empty() && now - recentFrames_.front() > std::chrono::seconds(1)) {
      recentFrames_.pop_front();
    }
    counters_.framesPerSecond = static_cast<double>(recentFrames_.size());
    // This comes before the frame is handed on, so that a failure to decode this very key frame
    // can raise the request again.
    awaitingKeyFrame_ = awaitingKeyFrame_ && !frame.keyFrame;
  }
  auto owned = std::make_unique<EncodedFrame>(std::move(frame));
  if (auto transformer = transformer_.get()) {
    transformer->transform(std::move(owned));
  } else {
    toDecoder(std::move(owned));
  }
}

void WebrtcbinReceiver::toDecoder(std::unique_ptr<EncodedFrame> frame) {
  VideoDecodingQueue* queue = decoding();
  if (queue == nullptr) {
    return;
  }
  std::string codec;
  {
    // The transformer passes on the frame alone, so the codec name is read back from the counters.
    // The lock ends before the push because note() locks again and the mutex is not recursive.
    std::lock_guard lock(mutex_);
    codec = counters_.codecName;
  }
  note(queue->push(std::move(frame), codec));
}

bool WebrtcbinReceiver::asksForKeyFrame() {
  // What the connection does not admit is not decoded either.
  if (!admit_()) {
    return false;
  }
  std::lock_guard lock(mutex_);
  const auto now = std::chrono::steady_clock::now();
  // The first request passes at once, as no time is stored yet. After one at 0 ms, a call at 300
  // ms is refused and one at 500 ms passes.
  if (!awaitingKeyFrame_ || (lastKeyFrameRequest_ && now - *lastKeyFrameRequest_ < kKeyFrameRequestInterval)) {
    return false;
  }
  lastKeyFrameRequest_ = now;
  return true;
}

void WebrtcbinReceiver::restartDecoding(std::function<void()> done) {
  VideoDecodingQueue* queue = nullptr;
  {
    std::lock_guard lock(mutex_);
    // Read directly rather than through decoding(), which would make a queue just to restart it.
    queue = ended_ ? nullptr : decoding_.get();
  }
  if (queue == nullptr) {
    // No decoder was made yet, or none is left.
    if (done) {
      done();
    }
    return;
  }
  note(queue->restart(std::move(done)));
}

ReceiveCounters WebrtcbinReceiver::counters() const {
  std::lock_guard lock(mutex_);
  return counters_;
}

std::vector<std::pair<int, std::string>> WebrtcbinReceiver::negotiatedCodecs() const {
  std::lock_guard lock(mutex_);
  return negotiatedCodecs_;
}

void WebrtcbinReceiver::setNegotiatedCodecs(std::vector<std::pair<int, std::string>> codecs) {
  std::lock_guard lock(mutex_);
  negotiatedCodecs_ = std::move(codecs);
}

std::shared_ptr<MediaTrack> WebrtcbinSender::track() const {
  std::lock_guard lock(mutex_);
  return track_;
}

bool WebrtcbinSender::setTrack(std::shared_ptr<MediaTrack> track) {
  // Null is accepted by either kind of sender; a track needs a sending one and must be this
  // backend's own local track.
  if (track && (!sends_ || !std::dynamic_pointer_cast<WebrtcbinLocalTrack>(track))) {
    return false;
  }
  std::lock_guard lock(mutex_);
  track_ = std::move(track);
  return true;
}

bool WebrtcbinTransceiver::restartReceiving(std::function<void()> done) {
  // The callback holds its own reference to the runner and not the transceiver, so it can still
  // post `done` from the decoding thread once the transceiver is gone.
  auto signalling = signalling_;
  auto finish = [signalling, done = std::move(done)]() mutable {
    if (done) {
      signalling->post(std::move(done));
    }
  };
  if (kind_ == MediaKind::kVideo) {
    receiver_->restartDecoding(std::move(finish));
  } else {
    finish();
  }
  return true;
}

}  // namespace Orvo::Driftwing::Rtc
