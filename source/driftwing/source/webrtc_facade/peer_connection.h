#pragma once

#include "webrtc_facade/data_channel.h"
#include "webrtc_facade/datagram_hook.h"
#include "webrtc_facade/media_tracks.h"
#include "webrtc_facade/rtc_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvo::Driftwing::Rtc {

enum class IceTransportPolicy { kRelay, kAll };
enum class BundlePolicy { kBalanced, kMaxBundle, kMaxCompat };

struct PeerConnectionConfig {
  std::vector<IceServer> iceServers;
  IceTransportPolicy iceTransportPolicy = IceTransportPolicy::kAll;
  BundlePolicy bundlePolicy = BundlePolicy::kMaxBundle;
  bool tcpCandidates = true;
  int audioJitterBufferMaxPackets = 30;
  // Roll back a pending local offer when a remote offer arrives.
  bool implicitRollback = true;
  // When set, every transport feeds its received datagrams through a hook made by it (the
  // fragmented-RTP reassembly).
  DatagramReceiveHookFactory datagramHook;
};

// Callbacks of one peer connection, all on the signalling runner, none after close() returned.
class PeerConnectionObserver {
 public:
  virtual ~PeerConnectionObserver() = default;
  virtual void onSignalingChange(SignalingState state) { (void)state; }
  // A data channel the remote side opened.
  virtual void onDataChannel(std::shared_ptr<DataChannel> channel) { (void)channel; }
  virtual void onRenegotiationNeeded() {}
  virtual void onIceConnectionChange(IceConnectionState state) { (void)state; }
  virtual void onConnectionChange(PeerConnectionState state) { (void)state; }
  virtual void onIceGatheringChange(IceGatheringState state) { (void)state; }
  // A gathered local candidate.
  virtual void onIceCandidate(const IceCandidate& candidate) { (void)candidate; }
  virtual void onSelectedCandidatePairChange(const CandidatePair& pair) { (void)pair; }
  // A remote track appeared (after setRemoteDescription applied its media section).
  virtual void onTrack(std::shared_ptr<Transceiver> transceiver) { (void)transceiver; }
  virtual void onRemoveTrack(std::shared_ptr<Receiver> receiver) { (void)receiver; }
};

using CompletionCallback = std::function<void(RtcError)>;

// One peer connection. Every method is called on the signalling runner; every completion runs there
// exactly once (also after close(), then with a failure).
class PeerConnection {
 public:
  virtual ~PeerConnection() = default;

  virtual void setRemoteDescription(SessionDescription description, CompletionCallback done) = 0;
  // Creates the answer when a remote offer is pending and an offer otherwise, and applies it.
  virtual void setLocalDescription(CompletionCallback done) = 0;
  virtual std::optional<SessionDescription> localDescription() const = 0;
  // The remote description in effect (pending or current).
  virtual std::optional<SessionDescription> remoteDescription() const = 0;
  // The remote description of the last completed negotiation.
  virtual std::optional<SessionDescription> currentRemoteDescription() const = 0;

  virtual void addIceCandidate(IceCandidate candidate, CompletionCallback done) = 0;

  // One statistics report as a JSON array of objects, each with "type" and "id".
  virtual void getStats(std::function<void(std::string json)> done) = 0;

  virtual SignalingState signalingState() const = 0;
  virtual PeerConnectionState connectionState() const = 0;
  virtual IceConnectionState iceConnectionState() const = 0;

  virtual std::vector<std::shared_ptr<Transceiver>> transceivers() const = 0;
  // The receivers and senders of transceivers(), in the same order.
  std::vector<std::shared_ptr<Receiver>> receivers() const;
  std::vector<std::shared_ptr<Sender>> senders() const;
  // A sending transceiver for a local track (send and receive); asks for a renegotiation.
  virtual std::shared_ptr<Transceiver> addTransceiver(std::shared_ptr<MediaTrack> track,
                                                      std::vector<std::string> streamIds,
                                                      RtcError* error) = 0;

  // Ends the connection: state kClosed, channels closed, tracks ended; no observer call afterwards.
  virtual void close() = 0;
};

}  // namespace Orvo::Driftwing::Rtc
