#pragma once

#include "webrtc_facade/frame_transformer_slot.h"
#include "webrtc_facade/gst/video_decoding_queue.h"
#include "webrtc_facade/media_tracks.h"
#include "webrtc_facade/receive_track.h"
#include "webrtc_facade/task_runner.h"
#include "webrtc_facade/transceiver_base.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace Orvo::Driftwing::Rtc {

// Counters of one receive stream, for the statistics report.
struct ReceiveCounters {
  std::uint64_t bytesReceived = 0;
  std::uint32_t framesReceived = 0;
  std::uint32_t framesDecoded = 0;
  std::uint32_t framesDropped = 0;
  int frameWidth = 0;
  int frameHeight = 0;
  double framesPerSecond = 0;
  std::string codecName;
  int clockRate = 0;
  int payloadType = -1;
  std::uint32_t ssrc = 0;
};

// The receiving side of one media section. Encoded frames come in on the streaming thread that
// depacketizes them; after the transformer (if any) video goes to its decoding queue, made with
// the first frame. Audio is never dropped here: it has no decoding queue.
class WebrtcbinReceiver : public Receiver, public std::enable_shared_from_this<WebrtcbinReceiver> {
 public:
  WebrtcbinReceiver(std::string id, MediaKind kind, std::string trackId, std::vector<std::string> streamIds,
                    std::shared_ptr<VideoDecoderFactory> decoders, std::function<bool()> admit);
  ~WebrtcbinReceiver() override;

  // How long a receiver waits for the key frame it asked for before asking again (a request or
  // its answer may be lost).
  static constexpr std::chrono::milliseconds kKeyFrameRequestInterval{500};

  std::string id() const override { return id_; }
  std::shared_ptr<MediaTrack> track() const override { return track_; }
  std::vector<std::string> streamIds() const override { return streamIds_; }
  void setFrameTransformer(std::shared_ptr<FrameTransformer> transformer) override;
  std::vector<std::pair<int, std::string>> negotiatedCodecs() const override;
  // The payload types of the answer that completed a negotiation of this receiver's section.
  void setNegotiatedCodecs(std::vector<std::pair<int, std::string>> codecs);

  std::shared_ptr<ReceiveTrack> receiveTrack() const { return track_; }
  // Streaming thread: one depacketized frame, with the codec it was negotiated as.
  void onEncodedFrame(EncodedFrame frame, const std::string& codecName, int clockRate, int width, int height);
  // Past the transformer: towards the decoder.
  void toDecoder(std::unique_ptr<EncodedFrame> frame);
  // Streaming thread, for a depacketized video frame that is no key frame (the parser may still
  // drop it): whether to ask the sender for a key frame now. A receiver asks from its first frame
  // on until a key frame arrives, and again after its decoder failed (it cannot go on before the
  // next key frame), at most every kKeyFrameRequestInterval.
  bool asksForKeyFrame();
  // Drops the decoder and the frames waiting for it; the next frame makes a new one. `done` runs
  // on the decoding thread after.
  void restartDecoding(std::function<void()> done);
  ReceiveCounters counters() const;
  // Stops decoding for good (the peer connection closes, the section ended): what waits is
  // dropped undecoded, and nothing waits for the decoding thread, which ends by itself.
  void shutdown();

 private:
  const std::string id_;
  const MediaKind kind_;
  const std::shared_ptr<ReceiveTrack> track_;
  const std::vector<std::string> streamIds_;
  const std::shared_ptr<VideoDecoderFactory> decoders_;
  const std::function<bool()> admit_;

  FrameTransformerSlot transformer_;
  mutable std::mutex mutex_;
  ReceiveCounters counters_;
  std::vector<std::pair<int, std::string>> negotiatedCodecs_;
  std::deque<std::chrono::steady_clock::time_point> recentFrames_;
  bool awaitingKeyFrame_ = true;
  std::optional<std::chrono::steady_clock::time_point> lastKeyFrameRequest_;
  bool ended_ = false;
  // Made once, under the mutex, and kept until the receiver goes.
  std::unique_ptr<VideoDecodingQueue> decoding_;

  // What the decoding queue did with frames, from any thread.
  void note(const VideoDecodingQueue::Progress& progress);
  // The decoding queue, made on the first call; null for audio and once ended.
  VideoDecodingQueue* decoding();
};

// A local audio track (the microphone): what the audio device captures, sent while enabled;
// silence while disabled.
class WebrtcbinLocalTrack : public MediaTrack {
 public:
  explicit WebrtcbinLocalTrack(std::string id) : id_(std::move(id)) {}
  std::string id() const override { return id_; }
  MediaKind kind() const override { return MediaKind::kAudio; }
  bool enabled() const override { return enabled_; }
  void setEnabled(bool enabled) override { enabled_ = enabled; }

 private:
  const std::string id_;
  std::atomic<bool> enabled_ = true;
};

// The sending side of a transceiver. Receive-only transceivers take no track; a sending one takes
// local tracks of this backend, or null to stop sending.
class WebrtcbinSender : public Sender {
 public:
  WebrtcbinSender() = default;
  explicit WebrtcbinSender(std::vector<std::string> streamIds) : sends_(true), streamIds_(std::move(streamIds)) {}
  std::shared_ptr<MediaTrack> track() const override;
  bool setTrack(std::shared_ptr<MediaTrack> track) override;
  std::vector<std::string> streamIds() const override { return streamIds_; }
  // Whether it is a sending one, of a transceiver the client added.
  bool sends() const { return sends_; }

 private:
  const bool sends_ = false;
  const std::vector<std::string> streamIds_;
  mutable std::mutex mutex_;
  std::shared_ptr<MediaTrack> track_;
};

class WebrtcbinTransceiver : public TransceiverBase<WebrtcbinReceiver, WebrtcbinSender> {
 public:
  WebrtcbinTransceiver(std::shared_ptr<TaskRunner> signalling, MediaKind kind, std::optional<std::string> mid,
                       std::shared_ptr<WebrtcbinReceiver> receiver,
                       std::shared_ptr<WebrtcbinSender> sender = std::make_shared<WebrtcbinSender>())
      : TransceiverBase(std::move(signalling), kind, std::move(mid), std::move(receiver), std::move(sender)) {}

  bool restartReceiving(std::function<void()> done) override;

  std::shared_ptr<WebrtcbinReceiver> webrtcbinReceiver() const { return receiver_; }
  std::shared_ptr<WebrtcbinSender> webrtcbinSender() const { return sender_; }
};

}  // namespace Orvo::Driftwing::Rtc
