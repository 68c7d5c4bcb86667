/*
 * Lets a derived class change a few operations of a stream without writing out the rest of the
 * interface. The base holds the wrapped stream privately and hands it out through stream(), which
 * an override can use to reach the real operation around its own work. Callers see an ordinary
 * IStream, so a wrapper can itself be wrapped.
 */
#pragma once

#include <streaming_interface.h>

#include <memory>

namespace desktop::videowall {

// A stream that forwards every operation to the stream it wraps; derived wrappers override single
// operations.
class DriftwingStreamWrapperBase : public Orvo::Driftwing::IStream {
public:
  // Explicit, so that a plain stream pointer does not silently turn into a wrapper.
  explicit DriftwingStreamWrapperBase(std::shared_ptr<Orvo::Driftwing::IStream> stream);

  void nullifyCallbacks() override;
  void setStatusCallback(std::function<void(Orvo::Driftwing::Status)> callback) override;
  void setStatisticsCallback(std::function<void(std::string, std::string, int)> callback) override;
  void setCodecSupportedChangedCallback(std::function<void(Orvo::Driftwing::CodecSupport)> callback) override;
  void setActivityCallback(std::function<void(Orvo::Driftwing::ActivityBatch)> callback) override;
  void setTimelineCallback(std::function<void(Orvo::Driftwing::Timeline)> callback) override;
  void setVideoFrameCallback(std::function<void(std::shared_ptr<AVFrame>)> callback) override;
  void setEncodedFrameCallback(std::function<void(Orvo::Driftwing::EncodedFrame)> callback) override;
  void setQualityReportCallback(std::function<void(Orvo::Driftwing::QualityReport)> callback) override;
  void setThumbnailCallback(std::function<void(Orvo::Driftwing::Thumbnail)> callback) override;
  void setConnectionStatusCallback(std::function<void(bool)> callback) override;
  void setFiguresCallback(std::function<void(Orvo::Driftwing::Figures)> callback) override;
  void setPirMotionCallback(std::function<void(Orvo::Driftwing::PirMotion)> callback) override;
  void setRadarMotionCallback(std::function<void(Orvo::Driftwing::RadarMotion)> callback) override;
  void setConnectionErrorCallback(std::function<void(Orvo::Driftwing::ConnectionError)> callback) override;
  void requestNextExportArchiveChunk(uint32_t seqNoAck) override;
  void play(float speed, bool iframeOnly) override;
  void playRange(uint64_t from, uint64_t to, float speed, bool loop) override;
  void seek(uint64_t position, bool economy) override;
  void pause() override;
  void ptzMove(int speedX, int speedY) override;
  void ptzZoom(int speed) override;
  void ptzFocus(int speed) override;
  void ptzStop() override;
  void muteVideo(bool muted) override;
  void muteAudio(bool muted) override;
  void muteMicrophone(bool muted) override;
  uint32_t syncMarker() const override;
  bool isConnected() const override;
  void update(const Orvo::Driftwing::StreamRequestData& request) override;
  void forceRequest() override;

protected:
  // Returns a reference to the member, so the reference count stays untouched; a derived class
  // that needs the stream beyond its own lifetime, such as in a stored callback, has to copy the
  // pointer.
  const std::shared_ptr<Orvo::Driftwing::IStream>& stream() const { return m_stream; }

private:
  // Set in the constructor and by no other method here. Shared ownership keeps the wrapped stream
  // alive at least as long as the wrapper.
  std::shared_ptr<Orvo::Driftwing::IStream> m_stream;
};

}  // namespace desktop::videowall
