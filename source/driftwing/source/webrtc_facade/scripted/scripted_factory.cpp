/*
 * Creates scripted peer connections and audio tracks and keeps a record for the test to look up
 * later. A connection gets its signalling runner and video decoders from the factory's
 * dependencies, and the factory holds a shared pointer to it, so it lives on after the client
 * drops its own. One mutex guards the refusal flag and the records, and the list getters return
 * copies.
 */
#include "webrtc_facade/scripted/scripted_factory.h"

#include <utility>

namespace Orvo::Driftwing::Rtc {

ScriptedFactory::ScriptedFactory(FactoryDependencies dependencies) : dependencies_(std::move(dependencies)) {}

std::shared_ptr<PeerConnection> ScriptedFactory::createPeerConnection(PeerConnectionObserver* observer,
                                                                      const PeerConnectionConfig& config) {
  std::lock_guard lock(mutex_);
  // The observer is tested first, so a call with a null one leaves a requested refusal in place;
  // otherwise exchange() clears the flag and just one call is refused.
  if (observer == nullptr || std::exchange(refuseNext_, false)) {
    return nullptr;
  }
  auto connection =
      std::make_shared<ScriptedPeerConnection>(dependencies_.signalling, observer, config, dependencies_.videoDecoders);
  peerConnections_.push_back(connection);
  return connection;
}

std::shared_ptr<MediaTrack> ScriptedFactory::createAudioTrack(const std::string& id, const AudioOptions& options) {
  std::lock_guard lock(mutex_);
  // The options are only recorded; they do not influence the track.
  audioTrackOptions_.push_back(options);
  return std::make_shared<ReceiveTrack>(id, MediaKind::kAudio);
}

void ScriptedFactory::refuseNextPeerConnection() {
  std::lock_guard lock(mutex_);
  refuseNext_ = true;
}

std::vector<std::shared_ptr<ScriptedPeerConnection>> ScriptedFactory::peerConnections() const {
  std::lock_guard lock(mutex_);
  return peerConnections_;
}

std::shared_ptr<ScriptedPeerConnection> ScriptedFactory::lastPeerConnection() const {
  std::lock_guard lock(mutex_);
  return peerConnections_.empty() ? nullptr : peerConnections_.back();
}

std::vector<AudioOptions> ScriptedFactory::audioTrackOptions() const {
  std::lock_guard lock(mutex_);
  return audioTrackOptions_;
}

}  // namespace Orvo::Driftwing::Rtc
