/*
 * Plays an RTSP stream into a video sink and reconnects it when the connection breaks. State
 * reports are queued to the store with the number of their stream, so that onStateChanged sees
 * those of the latest one. Frames take another path: onFrame keeps the newest under a mutex, and a
 * queued call hands it to processFrame, which wraps it for the sink. The last frame shown is also
 * what a screenshot is taken from.
 */
#include "rtsp_player_store_impl.h"

#include "rpc_client/redacting_message_printer.h"
#include "third_party_player_log.h"
#include "third_party_screenshot_path.h"
#include "videowall/components/video_processing/texture_manager.h"
#include "videowall/components/video_processing/video_buffer.h"
#include "videowall/services/rtsp_service/rtsp_service.h"
#include "videowall/services/screenshot_service/screenshot_service.h"
#include "videowall/stores/framework/queued_call.h"

#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <utility>

namespace desktop::videowall {

namespace {

using VideoWall::Components::VideoProcessing::TextureManager;
using VideoWall::Components::VideoProcessing::VideoBuffer;

// Breaks in a row tolerated before the player reports an error.
constexpr std::uint64_t kMaxReconnects = 2;

// The address as logs may show it: credentials and query masked.
QString shownUrl(const QString& url) {
  return QString::fromStdString(orvo::desktop::rpc::RedactingMessagePrinter::redactUrls(url.toStdString()));
}

}  // namespace

RtspPlayerStoreImpl::RtspPlayerStoreImpl(ScreenshotService& screenshotService, RtspService& rtspService, QString url,
                                         AbstractStore* parent)
    : RtspPlayerStore(parent),
      _url(std::move(url)),
      _screenshotService(screenshotService),
      _rtspService(rtspService) {
  qCDebug(third_party_player).noquote() << "Created RtspPlayerStoreImpl with URL:" << shownUrl(_url);
  // Listening to the signal instead of the setter also catches changes made by a binding. Without
  // a stream nothing is lost: play() passes the current value on.
  connect(this, &RtspPlayerStore::isMutedChanged, this, [this](bool muted) {
    if (_stream) {
      _stream->muteAudio(muted);
    }
  });
}

RtspPlayerStoreImpl::~RtspPlayerStoreImpl() {
  // Must come before the lock: releasing waits for a callback in progress, and that one may itself
  // be waiting for _frameMutex in onFrame. Held the other way round, the two would block each
  // other.
  releaseStream();
  std::lock_guard lock(_frameMutex);
  _pendingFrame.reset();
}

void RtspPlayerStoreImpl::play() {
  releaseStream();
  _stream = _rtspService.createStream(_url.toStdString());
  if (!_stream) {
    qCWarning(third_party_player).noquote() << "Failed to start RTSP stream for URL:" << shownUrl(_url);
    Q_EMIT errorOccurred();
    return;
  }
  setPlaying(true);
  _stream->muteAudio(isMuted());
  // A report from a stream already replaced carries a lower number and is dropped, so one break
  // reported twice costs one reconnect.
  const std::uint64_t number = ++_streamNumber;
  _stream->setStateCallback([this, number](rtsp::Stream::State state) {
    queueCall(this, [this, number, state] {
      if (number == _streamNumber) {
        onStateChanged(state);
      }
    });
  });
  _stream->setFrameCallback([this](std::shared_ptr<AVFrame> frame) { onFrame(std::move(frame)); });
}

void RtspPlayerStoreImpl::pause() {
  setPlaying(false);
  releaseStream();
}

void RtspPlayerStoreImpl::releaseStream() {
  // The service's deleter clears the callbacks, waiting for a call in progress, before it lets go.
  _stream.reset();
}

void RtspPlayerStoreImpl::onStateChanged(rtsp::Stream::State state) {
  qCDebug(third_party_player) << "RTSP stream state changed to" << rtsp::stateName(state);
  switch (state) {
    case rtsp::Stream::State::kStreamConnected:
      _reconnectCounter = 0;
      // The stream can be gone here: pause() releases it without raising the number, so a report
      // queued earlier still arrives.
      setHasAudio(_stream && _stream->hasAudio());
      setLoading(false);
      break;
    case rtsp::Stream::State::kStreamConnecting:
      setLoading(true);
      break;
    case rtsp::Stream::State::kStreamBrokenConnection:
      if (!isPlaying()) {
        break;
      }
      // Breaks 1 and 2 call play() again; the third makes 3 > 2 and ends in an error. A connection
      // in between sets the count back to 0.
      if (++_reconnectCounter > kMaxReconnects) {
        _reconnectCounter = 0;
        releaseStream();
        setPlaying(false);
        setLoading(false);
        Q_EMIT errorOccurred();
      } else {
        play();
      }
      break;
  }
}

void RtspPlayerStoreImpl::onFrame(std::shared_ptr<AVFrame> frame) {
  std::lock_guard lock(_frameMutex);
  // An empty slot means no call is waiting. If frames A, B and C arrive before the queued call
  // runs, A queues it, B and C only replace the frame, and C alone is shown. A slow window thus
  // skips pictures instead of piling them up.
  const bool wake = !_pendingFrame;
  _pendingFrame = std::move(frame);
  if (wake) {
    queueCall(this, [this] {
      std::shared_ptr<AVFrame> next;
      {
        // Held just for the move, which leaves the slot empty so that the next frame queues a call
        // again. processFrame runs unlocked because it may release the stream, which waits for a
        // callback that could need this mutex.
        std::lock_guard pendingLock(_frameMutex);
        next = std::move(_pendingFrame);
      }
      if (next) {
        processFrame(std::move(next));
      }
    });
  }
}

void RtspPlayerStoreImpl::processFrame(std::shared_ptr<AVFrame> frame) {
  QVideoSink* sink = videoSink();
  if (sink == nullptr) {
    return;
  }
  QRhi* rhi = sink->rhi();
  // The frame is shared, not moved, as its format and the screenshot copy are still needed below.
  auto buffer = std::make_unique<VideoBuffer>(frame, rhi);
  if (buffer->qtFormat() == QVideoFrameFormat::Format_Invalid) {
    // Nothing can show these pixels: the window says so instead of showing black as if connected.
    qCWarning(third_party_player) << "Unsupported pixel format of the RTSP stream:"
                                  << av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame->format));
    releaseStream();
    setPlaying(false);
    setLoading(false);
    Q_EMIT errorOccurred();
    return;
  }
  // Stored only once the format is known to be usable. It is kept through pause(), so a paused
  // picture can still be saved.
  _lastFrame = std::move(frame);
  // The sound's output can be lost and come back while the pictures go on: the window shows what plays now.
  setHasAudio(_stream && _stream->hasAudio());
  // Without a QRhi there is no texture manager, and the buffer goes to the sink as it is.
  if (rhi != nullptr) {
    if (!_textureManager) {
      _textureManager = std::make_shared<TextureManager>(rhi);
    }
    buffer->setTextureManager(_textureManager);
  }
  // Takes over the buffer, so the texture manager has to be set before this.
  const QVideoFrame videoFrame(std::move(buffer));
  setAspectRatio(videoFrame.size());
  sink->setVideoFrame(videoFrame);
}

void RtspPlayerStoreImpl::prepareScreenshot(QString name) {
  if (!_lastFrame) {
    qCWarning(third_party_player) << "Invalid frame for screenshot";
    return;
  }
  // Holds on to the picture seen when the dialog opens, while newer frames go on replacing
  // _lastFrame.
  _screenshotFrame = _lastFrame;
  Q_EMIT openScreenshotFileDialog(thirdPartyScreenshotPath(_screenshotService, *this, name, QStringLiteral("png")));
}

void RtspPlayerStoreImpl::discardScreenshot() {
  _screenshotFrame.reset();
}

void RtspPlayerStoreImpl::saveScreenshot(const QUrl& fileUrl) {
  if (!fileUrl.isValid()) {
    discardScreenshot();
    return;
  }
  if (!_screenshotFrame) {
    qCWarning(third_party_player) << "Invalid frame for screenshot";
    return;
  }
  // The result may arrive after the store is gone; QPointer is null by then and the failure goes
  // unreported.
  _screenshotService.save(_screenshotFrame, fileUrl, [self = QPointer<RtspPlayerStoreImpl>(this)](bool written) {
    if (self && !written) {
      Q_EMIT self->screenshotFailed();
    }
  });
  // Saving once more needs a new prepareScreenshot.
  discardScreenshot();
}

}  // namespace desktop::videowall
