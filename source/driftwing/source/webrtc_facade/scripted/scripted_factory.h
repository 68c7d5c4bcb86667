#pragma once

#include "webrtc_facade/peer_connection_factory.h"
#include "webrtc_facade/scripted/scripted_peer_connection.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Orvo::Driftwing::Rtc {

// The in-process stand-in for the media layer: makes scripted peer connections and keeps them
// for the test to drive.
class ScriptedFactory : public PeerConnectionFactory {
 public:
  explicit ScriptedFactory(FactoryDependencies dependencies);

  std::shared_ptr<PeerConnection> createPeerConnection(PeerConnectionObserver* observer,
                                                       const PeerConnectionConfig& config) override;
  std::shared_ptr<MediaTrack> createAudioTrack(const std::string& id, const AudioOptions& options) override;

  // Script: the next createPeerConnection returns null.
  void refuseNextPeerConnection();
  std::vector<std::shared_ptr<ScriptedPeerConnection>> peerConnections() const;
  std::shared_ptr<ScriptedPeerConnection> lastPeerConnection() const;
  std::vector<AudioOptions> audioTrackOptions() const;
  const FactoryDependencies& dependencies() const { return dependencies_; }

 private:
  const FactoryDependencies dependencies_;
  mutable std::mutex mutex_;
  bool refuseNext_ = false;
  std::vector<std::shared_ptr<ScriptedPeerConnection>> peerConnections_;
  std::vector<AudioOptions> audioTrackOptions_;
};

}  // namespace Orvo::Driftwing::Rtc
