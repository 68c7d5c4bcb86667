/*
 * Replaces the RTSP and EZVIZ players with stores that play nothing: each keeps the source it was
 * built with, so a test can check what was passed on, and counts the calls to play().
 */
#pragma once

#include "videowall/services/video_widget_ui_service/ezviz_stream_data.h"
#include "videowall/stores/third_party_player/ezviz_player_store.h"
#include "videowall/stores/third_party_player/rtsp_player_store.h"

#include <QString>

namespace desktop::videowall::test {

// Players that count their starts and expose the protected setters.
class FakeRtspPlayerStore : public RtspPlayerStore {
  Q_OBJECT

public:
  // In url(std::move(url)) the outer name is the member and the inner one the parameter, which
  // hides it.
  FakeRtspPlayerStore(AbstractStore* parent, QString url) : RtspPlayerStore(parent), url(std::move(url)) {}

  // Counting is all that happens; for playing or loading to change, the test calls the setters
  // made public below.
  void play() override { ++plays; }
  void pause() override {}
  void prepareScreenshot(QString) override {}
  void discardScreenshot() override {}
  void saveScreenshot(const QUrl&) override {}

  using ThirdPartyPlayerStore::setAspectRatio;
  using ThirdPartyPlayerStore::setHasAudio;
  using ThirdPartyPlayerStore::setIsNativeRendering;
  using ThirdPartyPlayerStore::setLoading;
  using ThirdPartyPlayerStore::setPlaying;

  QString url;
  int plays = 0;
};

class FakeEzvizPlayerStore : public EzvizPlayerStore {
  Q_OBJECT

public:
  FakeEzvizPlayerStore(AbstractStore* parent, EzvizStreamData data) : EzvizPlayerStore(parent), data(std::move(data)) {}

  void play() override { ++plays; }
  void pause() override {}
  void prepareScreenshot(QString) override {}
  void discardScreenshot() override {}
  void saveScreenshot(const QUrl&) override {}
  void setRenderTarget(quintptr) override {}

  EzvizStreamData data;
  int plays = 0;
};

}  // namespace desktop::videowall::test
