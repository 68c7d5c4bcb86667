#pragma once

#include "ezviz_player_store.h"
#include "videowall/services/ezviz_service/ezviz_stream.h"
#include "videowall/services/video_widget_ui_service/ezviz_stream_data.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace desktop::videowall {

class EzvizService;
class ScreenshotService;

// Lets the other maker's player component draw a camera into the native surface QML provides. A
// stopped or failed stream is restarted twice; the third failure in a row is an error.
class EzvizPlayerStoreImpl : public EzvizPlayerStore {
  Q_OBJECT

public:
  EzvizPlayerStoreImpl(ScreenshotService& screenshotService, EzvizService& ezvizService, EzvizStreamData data,
                       AbstractStore* parent);
  ~EzvizPlayerStoreImpl() override;

  void play() override;
  void pause() override;
  void prepareScreenshot(QString name) override;
  void discardScreenshot() override;
  void saveScreenshot(const QUrl& fileUrl) override;
  void setRenderTarget(quintptr handle) override;

private:
  // The component may report from any thread at any time, even after the store is gone: its
  // callbacks reach the store only through this, which the store clears when it goes.
  struct Receiver {
    std::mutex mutex;
    EzvizPlayerStoreImpl* store = nullptr;
  };

  void releaseStream();
  void onStateChanged(ezviz::Stream::State state);

  EzvizStreamData _data;
  quint64 _renderTarget = 0;
  bool _playPending = false;
  std::uint64_t _attempt = 0;
  std::uint64_t _retryCounter = 0;
  ScreenshotService& _screenshotService;
  EzvizService& _ezvizService;
  std::shared_ptr<ezviz::Stream> _stream;
  std::shared_ptr<Receiver> _receiver;
};

// The enumerator's name, as logs show it.
const char* ezvizStateName(ezviz::Stream::State state);

}  // namespace desktop::videowall
