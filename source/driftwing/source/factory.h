#pragma once

#include "streaming_interface.h"

#include "webrtc_facade/peer_connection_factory.h"

#include <memory>
#include <vector>

namespace agrpc {
class GrpcContext;
}

namespace Orvo::Driftwing {

class GrpcTaskRunner;

// The media layer of one streaming service: its signalling runner on the gRPC thread, the video
// decoders (H.264/H.265 on FFmpeg, hardware first when allowed, or none when headless), the audio device, and the layer's
// factory. Also routes FFmpeg's log output into the "ffmpeg" logger for the whole process.
// Created, used and destroyed on the gRPC thread.
class Factory {
 public:
  Factory(agrpc::GrpcContext& context, bool headless, bool allowHardwareDecoding,
          std::shared_ptr<AudioSource> audioSource, const IService::PeerConnectionFactoryMaker& maker);
  ~Factory();
  Factory(const Factory&) = delete;
  Factory& operator=(const Factory&) = delete;

  // Null when the observer is null, no media layer was given, or the layer refuses.
  std::shared_ptr<Rtc::PeerConnection> createPeerConnection(Rtc::PeerConnectionObserver* observer,
                                                            const std::vector<Rtc::IceServer>& iceServers,
                                                            bool fragmentedRtp);
  // The local microphone track, with echo cancellation, gain control, noise suppression and
  // high-pass filter.
  std::shared_ptr<Rtc::MediaTrack> createTrack(const std::string& id);

  // The configuration every peer connection gets.
  static Rtc::PeerConnectionConfig peerConnectionConfig(const std::vector<Rtc::IceServer>& iceServers);

 private:
  std::shared_ptr<GrpcTaskRunner> signalling_;
  std::shared_ptr<Rtc::PeerConnectionFactory> factory_;
};

// FFmpeg's log callback target: messages at or below FFmpeg's level go to "ffmpeg".
void logFfmpegMessage(int level, const char* text);

}  // namespace Orvo::Driftwing
