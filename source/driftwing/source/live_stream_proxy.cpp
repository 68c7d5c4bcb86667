#include "live_stream_proxy.h"

#include "stream.h"

#include "agrpc/grpc_context.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>

namespace Orvo::Driftwing {

LiveStreamProxy::LiveStreamProxy(agrpc::GrpcContext& context, std::shared_ptr<Stream> stream,
                                 const StreamRequestData& request)
    : context_(context), request_(request) {
  addToStream(std::move(stream));
}

LiveStreamProxy::~LiveStreamProxy() {
  if (stream_) {
    stream_->removeProxy(this);
  }
}

void LiveStreamProxy::deferred(std::function<void()> work) {
  UseCounter::Use use = useCounter_.use();
  if (context_.is_stopped()) {
    return;
  }
  boost::asio::post(context_, [work = std::move(work), use = std::move(use)] { work(); });
}

void LiveStreamProxy::ptzMove(int speedX, int speedY) {
  deferred([this, speedX, speedY] {
    if (stream_) {
      stream_->ptzMove(speedX, speedY);
    }
  });
}

void LiveStreamProxy::ptzZoom(int speed) {
  deferred([this, speed] {
    if (stream_) {
      stream_->ptzZoom(speed);
    }
  });
}

void LiveStreamProxy::ptzFocus(int speed) {
  deferred([this, speed] {
    if (stream_) {
      stream_->ptzFocus(speed);
    }
  });
}

void LiveStreamProxy::ptzStop() {
  deferred([this] {
    if (stream_) {
      stream_->ptzStop();
    }
  });
}

void LiveStreamProxy::forceRequest() {
  deferred([this] {
    if (stream_) {
      stream_->forceRequest();
    }
  });
}

void LiveStreamProxy::update(const StreamRequestData& request) {
  deferred([this, request] {
    request_ = request;
    if (stream_) {
      stream_->updateData();
    }
  });
}

void LiveStreamProxy::genericMute(bool value, std::atomic<bool>& flag, void (Stream::*operation)()) {
  deferred([this, value, &flag, operation] {
    if (flag.load() == value) {
      return;
    }
    flag.store(value);
    if (stream_) {
      (stream_.get()->*operation)();
    }
  });
}

void LiveStreamProxy::muteVideo(bool muted) { genericMute(muted, videoMuted_, &Stream::updateVideoMute); }
void LiveStreamProxy::muteAudio(bool muted) { genericMute(muted, audioMuted_, &Stream::updateAudioMute); }
void LiveStreamProxy::muteMicrophone(bool muted) {
  genericMute(muted, microphoneMuted_, &Stream::updateMicrophoneMute);
}

void LiveStreamProxy::addToStream(std::shared_ptr<Stream> stream) {
  if (!stream || stream_) {
    return;
  }
  stream_ = std::move(stream);
  {
    std::lock_guard lock(stream_->proxiesMutex_);
    stream_->proxies_.push_back(this);
  }
  stream_->updateData();
  stream_->updateAudioMute();
  stream_->updateMicrophoneMute();
  stream_->updateVideoMute();
  deferred([this] {
    const bool connected = stream_->isConnected();
    std::lock_guard lock(callbacksMutex_);
    connected_.store(connected);
    if (connectionStatusCallback_) {
      connectionStatusCallback_(connected);
    }
  });
}

void LiveStreamProxy::scheduleDeletion() {
  auto deletion = [](LiveStreamProxy* self) -> boost::asio::awaitable<void> {
    co_await self->useCounter_.wait(self->context_);
    delete self;
  };
  if (context_.is_stopped()) {
    // Nothing runs on the context any more; the proxy goes here.
    delete this;
    return;
  }
  boost::asio::co_spawn(context_, deletion(this), [](const std::exception_ptr&) {});
}

void LiveStreamProxy::onFrame(const std::shared_ptr<AVFrame>& frame) {
  std::lock_guard lock(callbacksMutex_);
  if (videoFrameCallback_ && !videoMuted_.load()) {
    videoFrameCallback_(frame);
  }
}

void LiveStreamProxy::onEncodedFrame(EncodedFrame frame) {
  std::lock_guard lock(callbacksMutex_);
  if (!encodedFrameCallback_) {
    return;
  }
  if (std::holds_alternative<EncodedFrame::AudioCodec>(frame.codec) && audioMuted_.load()) {
    return;
  }
  if (std::holds_alternative<EncodedFrame::VideoCodec>(frame.codec) && videoMuted_.load()) {
    return;
  }
  encodedFrameCallback_(std::move(frame));
}

void LiveStreamProxy::onQualityReport(QualityReport report) {
  std::lock_guard lock(callbacksMutex_);
  if (qualityReportCallback_) {
    report.requestId = request_.requestId;
    qualityReportCallback_(report);
  }
}

void LiveStreamProxy::onStatistics(const std::string& report, const std::string& remoteDescription, int streamId) {
  std::lock_guard lock(callbacksMutex_);
  if (statisticsCallback_) {
    statisticsCallback_(report, remoteDescription, streamId);
  }
}

void LiveStreamProxy::onThumbnail(Thumbnail thumbnail) {
  std::lock_guard lock(callbacksMutex_);
  if (thumbnailCallback_) {
    thumbnail.requestId = request_.requestId;
    thumbnailCallback_(std::move(thumbnail));
  }
}

void LiveStreamProxy::onFigures(const Figures& figures) {
  std::lock_guard lock(callbacksMutex_);
  if (figuresCallback_) {
    figuresCallback_(figures);
  }
}

void LiveStreamProxy::onPirMotion(const PirMotion& motion) {
  std::lock_guard lock(callbacksMutex_);
  if (pirMotionCallback_) {
    pirMotionCallback_(motion);
  }
}

void LiveStreamProxy::onRadarMotion(const RadarMotion& motion) {
  std::lock_guard lock(callbacksMutex_);
  if (radarMotionCallback_) {
    radarMotionCallback_(motion);
  }
}

void LiveStreamProxy::setConnectionStatus(bool connected) {
  std::lock_guard lock(callbacksMutex_);
  connected_.exchange(connected);
  if (connectionStatusCallback_) {
    connectionStatusCallback_(connected);
  }
}

void LiveStreamProxy::setConnectionError(ConnectionError error) {
  std::lock_guard lock(callbacksMutex_);
  if (connectionErrorCallback_) {
    connectionErrorCallback_(error);
  }
}

void LiveStreamProxy::setCodecSupportChanged(CodecSupport support) {
  std::lock_guard lock(callbacksMutex_);
  if (codecSupportCallback_) {
    codecSupportCallback_(support);
  }
}

}  // namespace Orvo::Driftwing
