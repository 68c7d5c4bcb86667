#pragma once

#include "callback_stream.h"
#include "use_counter.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace agrpc {
class GrpcContext;
}

namespace Orvo::Driftwing {

class Stream;

// One consumer's handle of a shared live stream: its own callbacks, request and mutes. Work that
// changes shared state is posted to the gRPC thread; events come from the stream's threads.
class LiveStreamProxy : public CallbackStream {
 public:
  LiveStreamProxy(agrpc::GrpcContext& context, std::shared_ptr<Stream> stream, const StreamRequestData& request);
  ~LiveStreamProxy() override;

  // Archive playback does not reach a live stream: these callbacks are not kept.
  void setStatusCallback(std::function<void(Status)>) override {}
  void setActivityCallback(std::function<void(ActivityBatch)>) override {}
  void setTimelineCallback(std::function<void(Timeline)>) override {}
  void requestNextExportArchiveChunk(uint32_t) override {}
  void play(float, bool) override {}
  void playRange(uint64_t, uint64_t, float, bool) override {}
  void seek(uint64_t, bool) override {}
  void pause() override {}
  void ptzMove(int speedX, int speedY) override;
  void ptzZoom(int speed) override;
  void ptzFocus(int speed) override;
  void ptzStop() override;
  void muteVideo(bool muted) override;
  void muteAudio(bool muted) override;
  void muteMicrophone(bool muted) override;
  uint32_t syncMarker() const override { return 0; }
  bool isConnected() const override { return connected_.load(); }
  void update(const StreamRequestData& request) override;
  void forceRequest() override;

  // Attaches to the stream once (gRPC thread).
  void addToStream(std::shared_ptr<Stream> stream);
  // Deletes the proxy on the gRPC thread once its posted work has run or been dropped.
  void scheduleDeletion();

  // Events from the stream.
  void onFrame(const std::shared_ptr<AVFrame>& frame);
  void onEncodedFrame(EncodedFrame frame);
  void onQualityReport(QualityReport report);
  void onStatistics(const std::string& report, const std::string& remoteDescription, int streamId);
  void onThumbnail(Thumbnail thumbnail);
  void onFigures(const Figures& figures);
  void onPirMotion(const PirMotion& motion);
  void onRadarMotion(const RadarMotion& motion);
  void setConnectionStatus(bool connected);
  void setConnectionError(ConnectionError error);
  void setCodecSupportChanged(CodecSupport support);

  const StreamRequestData& request() const { return request_; }
  bool videoMuted() const { return videoMuted_.load(); }
  bool audioMuted() const { return audioMuted_.load(); }
  bool microphoneMuted() const { return microphoneMuted_.load(); }

 private:
  void deferred(std::function<void()> work);
  void genericMute(bool value, std::atomic<bool>& flag, void (Stream::*operation)());

  std::atomic<bool> videoMuted_ = false;
  std::atomic<bool> audioMuted_ = false;
  std::atomic<bool> microphoneMuted_ = true;
  std::atomic<bool> connected_ = false;
  agrpc::GrpcContext& context_;
  std::shared_ptr<Stream> stream_;
  StreamRequestData request_;
  UseCounter useCounter_;
};

}  // namespace Orvo::Driftwing
