#pragma once

#include "webrtc_facade/audio_device.h"
#include "webrtc_facade/media_tracks.h"
#include "webrtc_facade/peer_connection.h"
#include "webrtc_facade/task_runner.h"
#include "webrtc_facade/video_decoding.h"

#include <memory>
#include <string>

namespace Orvo::Driftwing::Rtc {

struct FactoryDependencies {
  // The caller's executor; becomes the signalling thread. Required.
  std::shared_ptr<TaskRunner> signalling;
  // Decoders for received video; null means video is negotiated and depacketized but not decoded.
  std::shared_ptr<VideoDecoderFactory> videoDecoders;
  // Speaker and microphone; null means no playout and no capture.
  std::shared_ptr<AudioDevice> audioDevice;
  // The media layer's warnings and errors; empty means they are dropped.
  LogFunction log = {};
};

// Makes peer connections and local tracks. Owns the network thread (ICE, DTLS, RTP) and the
// worker thread (media engines, audio device); decoding runs on one thread per video receive
// stream. Created, used and destroyed on the signalling runner; outlives its peer connections.
class PeerConnectionFactory {
 public:
  virtual ~PeerConnectionFactory() = default;
  // Null when the observer is null or the configuration is refused.
  virtual std::shared_ptr<PeerConnection> createPeerConnection(PeerConnectionObserver* observer,
                                                               const PeerConnectionConfig& config) = 0;
  virtual std::shared_ptr<MediaTrack> createAudioTrack(const std::string& id, const AudioOptions& options) = 0;
};

}  // namespace Orvo::Driftwing::Rtc
