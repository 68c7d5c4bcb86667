#pragma once

#include "webrtc_facade/peer_connection_factory.h"
#include "webrtc_facade/playout_mixer.h"
#include "webrtc_facade/queue_thread.h"

#include <memory>

namespace Orvo::Driftwing::Rtc {

// Peer connections on GStreamer's webrtcbin. GStreamer runs ICE, DTLS and RTP on its own
// threads (the network side); the factory's worker thread runs audio-device work and transport
// teardown; each video receive stream decodes on a thread of its own.
class WebrtcbinFactory : public PeerConnectionFactory {
 public:
  // Null when GStreamer lacks the WebRTC elements.
  static std::unique_ptr<WebrtcbinFactory> create(FactoryDependencies dependencies);
  ~WebrtcbinFactory() override;

  std::shared_ptr<PeerConnection> createPeerConnection(PeerConnectionObserver* observer,
                                                       const PeerConnectionConfig& config) override;
  // A local audio track fed by the audio device's capture.
  std::shared_ptr<MediaTrack> createAudioTrack(const std::string& id, const AudioOptions& options) override;

 private:
  explicit WebrtcbinFactory(FactoryDependencies dependencies);

  const FactoryDependencies dependencies_;
  // Its connections' decoders, the dependencies' own as this factory's (null without them).
  const std::shared_ptr<VideoDecoderFactory> decoders_;
  std::shared_ptr<QueueThread> worker_;
  std::shared_ptr<PlayoutMixer> mixer_;
};

}  // namespace Orvo::Driftwing::Rtc
