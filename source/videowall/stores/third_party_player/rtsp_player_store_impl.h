#pragma once

#include "rtsp_player_store.h"
#include "videowall/services/rtsp_service/rtsp_stream.h"

#include <cstdint>
#include <memory>
#include <mutex>

struct AVFrame;

namespace VideoWall::Components::VideoProcessing {
class TextureManager;
}

namespace desktop::videowall {

class RtspService;
class ScreenshotService;

// Plays an RTSP camera into the video sink QML hands over. A broken connection is retried with a new
// stream twice; the third break in a row without a connection in between is an error.
class RtspPlayerStoreImpl : public RtspPlayerStore {
  Q_OBJECT

public:
  RtspPlayerStoreImpl(ScreenshotService& screenshotService, RtspService& rtspService, QString url,
                      AbstractStore* parent);
  // Releases the stream first: that cuts its callbacks off before the rest of the store goes.
  ~RtspPlayerStoreImpl() override;

  void play() override;
  void pause() override;
  void prepareScreenshot(QString name) override;
  void discardScreenshot() override;
  void saveScreenshot(const QUrl& fileUrl) override;

private:
  void releaseStream();
  void onStateChanged(rtsp::Stream::State state);
  // On the stream's video sink thread: keeps the newest frame and wakes the main thread once.
  void onFrame(std::shared_ptr<AVFrame> frame);
  void processFrame(std::shared_ptr<AVFrame> frame);

  QString _url;
  std::shared_ptr<VideoWall::Components::VideoProcessing::TextureManager> _textureManager;
  std::mutex _frameMutex;
  std::shared_ptr<AVFrame> _pendingFrame;
  std::shared_ptr<AVFrame> _lastFrame;
  std::shared_ptr<AVFrame> _screenshotFrame;
  std::uint64_t _reconnectCounter = 0;
  // Counts the streams made; a state posted by an earlier stream is dropped.
  std::uint64_t _streamNumber = 0;
  ScreenshotService& _screenshotService;
  RtspService& _rtspService;
  std::shared_ptr<rtsp::Stream> _stream;
};

}  // namespace desktop::videowall
