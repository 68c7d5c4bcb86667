#pragma once

#include "callback_stream.h"
#include "log_rate_limiter/log_rate_limiter.h"

#include "orvo/dcp/v1/dcp.pb.h"
#include "orvo/video/v1/metadata/metadata.pb.h"
#include "webrtc_facade/media_tracks.h"

#include <spdlog/logger.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace agrpc {
class GrpcContext;
}

namespace Orvo::Driftwing {

class Client;
class LiveStreamProxy;

// One stream of a client: commands become data-channel messages, routed server messages and
// media become records for its callbacks or, where a callback is not set, for the live proxies
// attached to it. Lock order: callbacksMutex, then proxiesMutex, then a proxy's own mutex;
// callbacks run with the locks held.
class Stream : public CallbackStream, public Rtc::VideoSink {
 public:
  Stream(const StreamRequestData& request, uint32_t dcpTag, IStream::StreamCallbacks callbacks,
         std::shared_ptr<Client> client);
  ~Stream() override;

  void nullifyCallbacks() override;
  void requestNextExportArchiveChunk(uint32_t seqNoAck) override;
  void play(float speed, bool iframeOnly) override;
  void playRange(uint64_t from, uint64_t to, float speed, bool loop) override;
  void seek(uint64_t position, bool economy) override;
  void pause() override;
  // Send at once; called on the gRPC thread.
  void ptzMove(int speedX, int speedY) override;
  void ptzZoom(int speed) override;
  void ptzFocus(int speed) override;
  void ptzStop() override;
  void muteVideo(bool muted) override;
  void muteAudio(bool muted) override;
  void muteMicrophone(bool muted) override;
  uint32_t syncMarker() const override { return currentSyncMarker_.load(); }
  bool isConnected() const override { return connected_.load(); }
  void update(const StreamRequestData& request) override;
  void forceRequest() override;
  // Decoded frames, on the decoding thread.
  void onFrame(const Rtc::VideoFrame& frame) override;

  // --- For the client (gRPC thread) ---
  const StreamRequestData& request() const { return request_; }
  uint32_t dcpTag() const { return dcpTag_; }
  void processMessage(const orvo::dcp::v1::ServerMsg& message);
  void processStatistics(const std::string& report, const std::string& remoteDescription);
  void setConnectionStatus(bool connected);
  void setConnectionError(ConnectionError error);
  void setCodecSupportChanged(CodecSupport support);
  void addTrack(const std::shared_ptr<Rtc::MediaTrack>& track);
  void removeTrack(const std::shared_ptr<Rtc::MediaTrack>& track);
  void addMicrophoneTrack(const std::shared_ptr<Rtc::MediaTrack>& track);
  void clearTracks();
  bool holds(const std::shared_ptr<Rtc::MediaTrack>& track) const;
  bool isMicrophoneMuted() const { return microphoneMuted_; }
  void beforeTrackRestart();
  void onTrackRestart();
  // Encoded frames from the receive path (receive threads): codec name as in the rtpmap.
  void onEncodedRtcFrame(const Rtc::EncodedFrame& frame, std::string_view codec, int clockRate);
  void onEncodedFrame(EncodedFrame frame);

  // --- Live proxies ---
  static std::shared_ptr<IStream> createLiveProxy(agrpc::GrpcContext& context, std::shared_ptr<Stream> stream,
                                                  const StreamRequestData& request);
  static void addProxyToStream(const std::shared_ptr<IStream>& proxy, const std::shared_ptr<IStream>& stream);
  void removeProxy(LiveStreamProxy* proxy);
  void updateData();
  void updateVideoMute();
  void updateAudioMute();
  void updateMicrophoneMute();

 private:
  friend class LiveStreamProxy;

  void post(std::function<void()> task);
  orvo::dcp::v1::ClientMsg createMessage();
  void sendPlayback(std::function<void(orvo::dcp::v1::ClientMsg&)> fill);
  void applyUpdate(const StreamRequestData& request);
  void setMute(bool muted, bool& flag, const std::shared_ptr<Rtc::MediaTrack>& track);
  // Once the last proxy is gone: switches off the tracks that no other stream has taken.
  void muteTracksLeft();
  bool frameGate(bool ownCallbackSet);
  void processFrameData(const orvo::dcp::v1::FrameData& frameData);
  // One record of a frame-data message, to its callback or the proxies; callbacksMutex held.
  void deliverFrameRecord(Figures figures);
  void deliverFrameRecord(PirMotion motion);
  void deliverFrameRecord(RadarMotion motion);
  void deliverFrameRecord(Thumbnail thumbnail);
  void deliverTimeline(const orvo::dcp::v1::ArchiveTimeline& message);

  uint32_t dcpTag_;
  std::shared_ptr<Client> client_;
  agrpc::GrpcContext& context_;
  StreamRequestData request_;
  std::shared_ptr<Rtc::VideoTrack> videoTrack_;
  std::shared_ptr<Rtc::MediaTrack> audioTrack_;
  std::shared_ptr<Rtc::MediaTrack> microphoneTrack_;
  bool videoMuted_ = false;
  bool audioMuted_ = false;
  bool microphoneMuted_ = true;
  std::mutex proxiesMutex_;
  IStream::StreamCallbacks streamCallbacks_;
  std::atomic<uint32_t> currentSyncMarker_ = 0;
  std::atomic<bool> connected_ = false;
  std::vector<LiveStreamProxy*> proxies_;
  spdlog::logger logger_;
  bool trackRestarting_ = false;
  // When the last receiver restart ended; an interval is measured on the steady clock, which a step of the wall
  // clock (NTP, the user) does not move.
  std::optional<std::chrono::steady_clock::time_point> restartTime_;
  // Video first: the video and audio transformers call from threads of their own.
  std::mutex unsupportedCodecMutex_;
  std::array<orvo::desktop::utils::LogRateLimiter, 2> unsupportedCodecLines_;
};

}  // namespace Orvo::Driftwing
