#pragma once

#include "webrtc_facade/frame_transformer_slot.h"
#include "webrtc_facade/media_tracks.h"
#include "webrtc_facade/receive_track.h"
#include "webrtc_facade/task_runner.h"
#include "webrtc_facade/transceiver_base.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// A receiver of the scripted layer. deliver() plays the depacketizer: the frame passes the
// installed transformer, then the decoder made by the factory's video decoders, then the sinks.
class ScriptedReceiver : public Receiver, public std::enable_shared_from_this<ScriptedReceiver> {
 public:
  ScriptedReceiver(std::string id, std::shared_ptr<ReceiveTrack> track, std::vector<std::string> streamIds,
                   std::vector<std::pair<int, std::string>> codecs, std::shared_ptr<VideoDecoderFactory> decoders);
  ~ScriptedReceiver() override;

  std::string id() const override { return id_; }
  std::shared_ptr<MediaTrack> track() const override { return track_; }
  std::vector<std::string> streamIds() const override { return streamIds_; }
  void setFrameTransformer(std::shared_ptr<FrameTransformer> transformer) override;
  std::vector<std::pair<int, std::string>> negotiatedCodecs() const override { return codecs_; }

  std::shared_ptr<ReceiveTrack> receiveTrack() const { return track_; }
  std::shared_ptr<FrameTransformer> frameTransformer() const;
  // Script, on the test's "receive thread".
  void deliver(EncodedFrame frame);
  // Frames that reached the decoding stage (after the transformer, if any).
  int framesToDecoder() const { return framesToDecoder_; }
  // Drops the decoder so that the next frame makes a new one (a receive-stream restart).
  void restartDecoding();
  int decodersCreated() const { return decodersCreated_; }

  void decode(std::unique_ptr<EncodedFrame> frame);

 private:
  const std::string id_;
  const std::shared_ptr<ReceiveTrack> track_;
  const std::vector<std::string> streamIds_;
  const std::vector<std::pair<int, std::string>> codecs_;
  const std::shared_ptr<VideoDecoderFactory> decoders_;
  FrameTransformerSlot transformer_;
  mutable std::mutex mutex_;
  std::unique_ptr<VideoDecoder> decoder_;
  std::atomic<int> framesToDecoder_ = 0;
  std::atomic<int> decodersCreated_ = 0;
};

class ScriptedSender : public Sender {
 public:
  explicit ScriptedSender(std::vector<std::string> streamIds) : streamIds_(std::move(streamIds)) {}
  std::shared_ptr<MediaTrack> track() const override;
  bool setTrack(std::shared_ptr<MediaTrack> track) override;
  std::vector<std::string> streamIds() const override { return streamIds_; }

 private:
  const std::vector<std::string> streamIds_;
  mutable std::mutex mutex_;
  std::shared_ptr<MediaTrack> track_;
};

class ScriptedTransceiver : public TransceiverBase<ScriptedReceiver, ScriptedSender> {
 public:
  ScriptedTransceiver(std::shared_ptr<TaskRunner> signalling, MediaKind kind, std::optional<std::string> mid,
                      std::shared_ptr<ScriptedReceiver> receiver, std::shared_ptr<ScriptedSender> sender)
      : TransceiverBase(std::move(signalling), kind, std::move(mid), std::move(receiver), std::move(sender)) {}

  bool restartReceiving(std::function<void()> done) override;

  std::shared_ptr<ScriptedReceiver> scriptedReceiver() const { return receiver_; }
  int restarts() const { return restarts_; }
  // Script: the transceiver has no media channel (restartReceiving fails).
  void setHasMediaChannel(bool has) { hasMediaChannel_ = has; }

 private:
  std::atomic<int> restarts_ = 0;
  std::atomic<bool> hasMediaChannel_ = true;
};

}  // namespace Orvo::Driftwing::Rtc
