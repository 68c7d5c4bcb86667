#pragma once

#include "webrtc_facade/media_tracks.h"
#include "webrtc_facade/queue_thread.h"
#include "webrtc_facade/receive_track.h"
#include "webrtc_facade/task_runner.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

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
// depacketizes them; after the transformer (if any) video goes to a decoding thread of its own.
class WebrtcbinReceiver : public Receiver, public std::enable_shared_from_this<WebrtcbinReceiver> {
 public:
  WebrtcbinReceiver(std::string id, MediaKind kind, std::string trackId, std::vector<std::string> streamIds,
                    std::shared_ptr<VideoDecoderFactory> decoders, std::function<bool()> admit);
  ~WebrtcbinReceiver() override;

  std::string id() const override { return id_; }
  std::shared_ptr<MediaTrack> track() const override { return track_; }
  std::vector<std::string> streamIds() const override { return streamIds_; }
  void setFrameTransformer(std::shared_ptr<FrameTransformer> transformer) override;

  std::shared_ptr<ReceiveTrack> receiveTrack() const { return track_; }
  // Streaming thread: one depacketized frame, with the codec it was negotiated as.
  void onEncodedFrame(EncodedFrame frame, const std::string& codecName, int clockRate, int width, int height);
  // Past the transformer: towards the decoder.
  void toDecoder(std::unique_ptr<EncodedFrame> frame);
  // Drops the decoder; the next frame makes a new one. `done` runs on the decoding thread after.
  void restartDecoding(std::function<void()> done);
  ReceiveCounters counters() const;
  // Stops decoding for good (the peer connection closes).
  void shutdown();

 private:
  class Sink;
  class Rendering;

  const std::string id_;
  const MediaKind kind_;
  const std::shared_ptr<ReceiveTrack> track_;
  const std::vector<std::string> streamIds_;
  const std::shared_ptr<VideoDecoderFactory> decoders_;
  const std::function<bool()> admit_;
  std::unique_ptr<Rendering> rendering_;
  std::unique_ptr<QueueThread> decoding_;

  mutable std::mutex mutex_;
  std::shared_ptr<FrameTransformer> transformer_;
  ReceiveCounters counters_;
  std::deque<std::chrono::steady_clock::time_point> recentFrames_;

  // Decoding thread only.
  std::unique_ptr<VideoDecoder> decoder_;
  std::string decoderCodec_;
};

class WebrtcbinSender : public Sender {
 public:
  std::shared_ptr<MediaTrack> track() const override { return nullptr; }
  // Receive-only transceivers carry no local track.
  bool setTrack(std::shared_ptr<MediaTrack> track) override { return track == nullptr; }
  std::vector<std::string> streamIds() const override { return {}; }
};

class WebrtcbinTransceiver : public Transceiver {
 public:
  WebrtcbinTransceiver(std::shared_ptr<TaskRunner> signalling, MediaKind kind, std::string mid,
                       std::shared_ptr<WebrtcbinReceiver> receiver);

  MediaKind kind() const override { return kind_; }
  std::optional<std::string> mid() const override { return mid_; }
  std::shared_ptr<Receiver> receiver() const override { return receiver_; }
  std::shared_ptr<Sender> sender() const override { return sender_; }
  bool restartReceiving(std::function<void()> done) override;

  std::shared_ptr<WebrtcbinReceiver> webrtcbinReceiver() const { return receiver_; }

 private:
  const std::shared_ptr<TaskRunner> signalling_;
  const MediaKind kind_;
  const std::string mid_;
  const std::shared_ptr<WebrtcbinReceiver> receiver_;
  const std::shared_ptr<WebrtcbinSender> sender_ = std::make_shared<WebrtcbinSender>();
};

}  // namespace Orvo::Driftwing::Rtc
