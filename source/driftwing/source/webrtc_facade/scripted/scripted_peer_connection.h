#pragma once

#include "webrtc_facade/peer_connection.h"
#include "webrtc_facade/scripted/scripted_data_channel.h"
#include "webrtc_facade/scripted/scripted_media.h"
#include "webrtc_facade/task_runner.h"

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// A peer connection whose network and remote side the test scripts. Descriptions are applied
// for real as far as the client can see (signalling states, transceivers and tracks from the
// media sections, a generated answer or offer); ICE, DTLS and media are events the test triggers.
class ScriptedPeerConnection : public PeerConnection, public std::enable_shared_from_this<ScriptedPeerConnection> {
 public:
  enum class Operation { kSetRemoteDescription, kSetLocalDescription, kAddIceCandidate };

  ScriptedPeerConnection(std::shared_ptr<TaskRunner> signalling, PeerConnectionObserver* observer,
                         PeerConnectionConfig config, std::shared_ptr<VideoDecoderFactory> decoders);

  void setRemoteDescription(SessionDescription description, CompletionCallback done) override;
  void setLocalDescription(CompletionCallback done) override;
  std::optional<SessionDescription> localDescription() const override;
  std::optional<SessionDescription> remoteDescription() const override;
  std::optional<SessionDescription> currentRemoteDescription() const override;
  void addIceCandidate(IceCandidate candidate, CompletionCallback done) override;
  void getStats(std::function<void(std::string json)> done) override;
  SignalingState signalingState() const override;
  PeerConnectionState connectionState() const override;
  IceConnectionState iceConnectionState() const override;
  std::vector<std::shared_ptr<Transceiver>> transceivers() const override;
  std::shared_ptr<Transceiver> addTransceiver(std::shared_ptr<MediaTrack> track, std::vector<std::string> streamIds,
                                              RtcError* error) override;
  void close() override;

  // --- Script (any thread unless noted; effects reach the observer on the signalling runner) ---
  const PeerConnectionConfig& config() const { return config_; }
  bool closed() const;
  // The next call of `operation` fails with `message`.
  void failNext(Operation operation, std::string message = "scripted failure");
  // The next call of `operation` takes its effect but completes only at releaseHeld: a media layer
  // that is slow to answer.
  void holdNext(Operation operation);
  // Completions held so far and not yet released.
  int heldCount() const;
  // Completes the held operations, in the order they were held.
  void releaseHeld();
  void setConnectionState(PeerConnectionState state);
  // ICE selects `pair`, then the connection is up: the order in which the webrtcbin backend (as
  // any WebRTC stack) reports them.
  void connect(CandidatePair pair);
  void setIceConnectionState(IceConnectionState state);
  void setIceGatheringState(IceGatheringState state);
  void emitLocalCandidate(IceCandidate candidate);
  void selectCandidatePair(CandidatePair pair);
  void requestRenegotiation();
  // The remote side opens a data channel; the client hears of it through onDataChannel.
  std::shared_ptr<ScriptedDataChannel> openDataChannel(std::string label, DataState initial = DataState::kConnecting);
  // The remote side stops sending the track of `mid`; onRemoveTrack follows.
  void removeRemoteTrack(const std::string& mid);
  // Frames of the remote track of `mid`, delivered on the calling thread (the receive thread).
  bool deliverFrame(const std::string& mid, EncodedFrame frame);
  std::shared_ptr<ScriptedTransceiver> transceiverByMid(const std::string& mid) const;
  void setStatsJson(std::string json);
  // Remote candidates the client added, in order.
  std::vector<IceCandidate> remoteCandidates() const;
  int statsRequests() const;

 private:
  void post(std::function<void(PeerConnectionObserver&)> call);
  void complete(CompletionCallback done, RtcError error);
  bool takeFailure(Operation operation, std::string& message);
  // `done`, or, when `operation` is to be held, a completion that keeps its result for releaseHeld.
  CompletionCallback holdIfAsked(Operation operation, CompletionCallback done);
  void setSignalingState(SignalingState state);
  std::string makeDescription(SdpType type) const;
  std::shared_ptr<ScriptedTransceiver> transceiverByMidLocked(const std::string& mid) const;

  const std::shared_ptr<TaskRunner> signalling_;
  PeerConnectionObserver* const observer_;
  const PeerConnectionConfig config_;
  const std::shared_ptr<VideoDecoderFactory> decoders_;

  mutable std::mutex mutex_;
  bool closed_ = false;
  std::map<Operation, std::string> failures_;
  std::set<Operation> holds_;
  std::vector<std::function<void()>> held_;
  SignalingState signalingState_ = SignalingState::kStable;
  PeerConnectionState connectionState_ = PeerConnectionState::kNew;
  IceConnectionState iceConnectionState_ = IceConnectionState::kNew;
  std::optional<SessionDescription> local_;
  std::optional<SessionDescription> pendingRemote_;
  std::optional<SessionDescription> currentRemote_;
  std::vector<std::shared_ptr<ScriptedTransceiver>> transceivers_;
  std::vector<std::shared_ptr<ScriptedDataChannel>> dataChannels_;
  std::vector<IceCandidate> remoteCandidates_;
  std::string statsJson_ = "[]";
  int statsRequests_ = 0;
  int nextChannelId_ = 0;
  int nextLocalMid_ = 100;
};

}  // namespace Orvo::Driftwing::Rtc
