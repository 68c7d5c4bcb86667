/*
 * Passes each call straight to one wrapped stream, with arguments and return values unchanged.
 * That stream arrives in the constructor and is the only state; callbacks, playback position and
 * connection state are not kept here. Each method calls the wrapped stream directly rather than
 * another method of the wrapper, so a derived class that overrides one operation changes that one
 * alone. Nothing is checked, locked or queued on the way, so threading and argument rules are
 * those of the wrapped stream.
 */
#include "videowall/services/channel_preview_service/driftwing_stream_wrapper_base.h"

#include <utility>

namespace desktop::videowall {

// Takes a share in the stream by moving the pointer in, which saves a reference-count round trip.
// The forwarding methods dereference it unchecked, so the caller must pass a non-null stream.
DriftwingStreamWrapperBase::DriftwingStreamWrapperBase(std::shared_ptr<Orvo::Driftwing::IStream> stream)
    : m_stream(std::move(stream)) {}

// Acts on the wrapped stream, since the wrapper holds no callbacks of its own to clear.
void DriftwingStreamWrapperBase::nullifyCallbacks() { m_stream->nullifyCallbacks(); }

// The callback comes by value and is moved on, so whatever it captured is not copied again here;
// the other setters do the same. It is then in the wrapped stream's hands, and destroying the
// wrapper does not by itself take it back.
void DriftwingStreamWrapperBase::setStatusCallback(std::function<void(Orvo::Driftwing::Status)> callback) {
  m_stream->setStatusCallback(std::move(callback));
}

void DriftwingStreamWrapperBase::setStatisticsCallback(std::function<void(std::string, std::string, int)> callback) {
  m_stream->setStatisticsCallback(std::move(callback));
}

void DriftwingStreamWrapperBase::setCodecSupportedChangedCallback(std::function<void(Orvo::Driftwing::CodecSupport)> callback) {
  m_stream->setCodecSupportedChangedCallback(std::move(callback));
}

void DriftwingStreamWrapperBase::setActivityCallback(std::function<void(Orvo::Driftwing::ActivityBatch)> callback) {
  m_stream->setActivityCallback(std::move(callback));
}

void DriftwingStreamWrapperBase::setTimelineCallback(std::function<void(Orvo::Driftwing::Timeline)> callback) {
  m_stream->setTimelineCallback(std::move(callback));
}

void DriftwingStreamWrapperBase::setVideoFrameCallback(std::function<void(std::shared_ptr<AVFrame>)> callback) {
  m_stream->setVideoFrameCallback(std::move(callback));
}

void DriftwingStreamWrapperBase::setEncodedFrameCallback(std::function<void(Orvo::Driftwing::EncodedFrame)> callback) {
  m_stream->setEncodedFrameCallback(std::move(callback));
}

void DriftwingStreamWrapperBase::setQualityReportCallback(std::function<void(Orvo::Driftwing::QualityReport)> callback) {
  m_stream->setQualityReportCallback(std::move(callback));
}

void DriftwingStreamWrapperBase::setThumbnailCallback(std::function<void(Orvo::Driftwing::Thumbnail)> callback) {
  m_stream->setThumbnailCallback(std::move(callback));
}

void DriftwingStreamWrapperBase::setConnectionStatusCallback(std::function<void(bool)> callback) {
  m_stream->setConnectionStatusCallback(std::move(callback));
}

void DriftwingStreamWrapperBase::setFiguresCallback(std::function<void(Orvo::Driftwing::Figures)> callback) {
  m_stream->setFiguresCallback(std::move(callback));
}

void DriftwingStreamWrapperBase::setPirMotionCallback(std::function<void(Orvo::Driftwing::PirMotion)> callback) {
  m_stream->setPirMotionCallback(std::move(callback));
}

void DriftwingStreamWrapperBase::setRadarMotionCallback(std::function<void(Orvo::Driftwing::RadarMotion)> callback) {
  m_stream->setRadarMotionCallback(std::move(callback));
}

void DriftwingStreamWrapperBase::setConnectionErrorCallback(std::function<void(Orvo::Driftwing::ConnectionError)> callback) {
  m_stream->setConnectionErrorCallback(std::move(callback));
}

void DriftwingStreamWrapperBase::requestNextExportArchiveChunk(uint32_t seqNoAck) { m_stream->requestNextExportArchiveChunk(seqNoAck); }

void DriftwingStreamWrapperBase::play(float speed, bool iframeOnly) { m_stream->play(speed, iframeOnly); }

void DriftwingStreamWrapperBase::playRange(uint64_t from, uint64_t to, float speed, bool loop) { m_stream->playRange(from, to, speed, loop); }

void DriftwingStreamWrapperBase::seek(uint64_t position, bool economy) { m_stream->seek(position, economy); }

void DriftwingStreamWrapperBase::pause() { m_stream->pause(); }

// Speeds pass through as they come; any limit has to be applied by the caller, as
// ChannelPtzControlImpl does with its clamp to -10..10.
void DriftwingStreamWrapperBase::ptzMove(int speedX, int speedY) { m_stream->ptzMove(speedX, speedY); }

void DriftwingStreamWrapperBase::ptzZoom(int speed) { m_stream->ptzZoom(speed); }

void DriftwingStreamWrapperBase::ptzFocus(int speed) { m_stream->ptzFocus(speed); }

void DriftwingStreamWrapperBase::ptzStop() { m_stream->ptzStop(); }

void DriftwingStreamWrapperBase::muteVideo(bool muted) { m_stream->muteVideo(muted); }

void DriftwingStreamWrapperBase::muteAudio(bool muted) { m_stream->muteAudio(muted); }

void DriftwingStreamWrapperBase::muteMicrophone(bool muted) { m_stream->muteMicrophone(muted); }

// Read from the wrapped stream at each call and not cached, so two calls in a row may differ.
uint32_t DriftwingStreamWrapperBase::syncMarker() const { return m_stream->syncMarker(); }

bool DriftwingStreamWrapperBase::isConnected() const { return m_stream->isConnected(); }

void DriftwingStreamWrapperBase::update(const Orvo::Driftwing::StreamRequestData& request) { m_stream->update(request); }

void DriftwingStreamWrapperBase::forceRequest() { m_stream->forceRequest(); }

}  // namespace desktop::videowall
