/*
 * Shows one outside camera in the video-widget window and turns a failure into a lasting error
 * state. An open sets the camera name, has the context make the player and hands over to init(),
 * which connects the error signal and starts playback. A player that cannot be made and one that
 * breaks later both end in setError(). Nothing here clears that flag, so canOpen() refuses further
 * opens.
 */
#include "video_widget_third_party_content_store.h"

#include "videowall/stores/third_party_player/ezviz_player_store.h"
#include "videowall/stores/third_party_player/rtsp_player_store.h"
#include "videowall/stores/third_party_player/third_party_player_log.h"

#include <exception>
#include <utility>

namespace desktop::videowall {

namespace {

const QUrl kThirdPartyComponentUrl(QStringLiteral("qrc:/qt/qml/videowall/views/VideoWidgetThirdParty.qml"));

}  // namespace

VideoWidgetThirdPartyContentStore::VideoWidgetThirdPartyContentStore(std::shared_ptr<StoreContext> context)
    : WindowContentStore(std::move(context)) {
  setComponentUrl(kThirdPartyComponentUrl);
  setTitleKey(QStringLiteral("video_widget_title"));
}

QString VideoWidgetThirdPartyContentStore::cameraName() const {
  return _cameraName;
}

bool VideoWidgetThirdPartyContentStore::hasError() const {
  return _hasError;
}

ThirdPartyPlayerStore* VideoWidgetThirdPartyContentStore::playerStore() const {
  return _playerStore.value();
}

void VideoWidgetThirdPartyContentStore::setPlayerStore(ThirdPartyPlayerStore* value) {
  _playerStore.setValue(value);
}

QBindable<ThirdPartyPlayerStore*> VideoWidgetThirdPartyContentStore::bindablePlayerStore() {
  return &_playerStore;
}

void VideoWidgetThirdPartyContentStore::openRtsp(QString cameraName, QString url) {
  if (!canOpen()) {
    return;
  }
  setCameraName(std::move(cameraName));
  try {
    setPlayerStore(context()->createStore<RtspPlayerStore>(this, std::move(url)));
  } catch (const std::exception& e) {
    // The exception ends here. The property is still null, as canOpen() made sure of that, so
    // init() finds no player and sets the error.
    qCWarning(third_party_player) << "Failed to create RTSP player store:" << e.what();
  }
  init();
}

void VideoWidgetThirdPartyContentStore::openEzviz(QString cameraName, EzvizStreamData data) {
  if (!canOpen()) {
    return;
  }
  setCameraName(std::move(cameraName));
  try {
    setPlayerStore(context()->createStore<EzvizPlayerStore>(this, std::move(data)));
  } catch (const std::exception& e) {
    qCWarning(third_party_player) << "Failed to create Ezviz player store:" << e.what();
  }
  init();
}

void VideoWidgetThirdPartyContentStore::init() {
  ThirdPartyPlayerStore* player = playerStore();
  if (!player) {
    setError();
    return;
  }
  // Connected before play(), so an error emitted during that call is handled too. It may clear the
  // property and schedule the player's deletion, so nothing uses the player afterwards.
  connect(player, &ThirdPartyPlayerStore::errorOccurred, this, &VideoWidgetThirdPartyContentStore::onPlayerError);
  player->play();
}

bool VideoWidgetThirdPartyContentStore::canOpen() const {
  return !playerStore() && !_hasError;
}

void VideoWidgetThirdPartyContentStore::setCameraName(QString name) {
  _cameraName = std::move(name);
  Q_EMIT cameraNameChanged(_cameraName);
}

void VideoWidgetThirdPartyContentStore::setError() {
  if (_hasError) {
    return;
  }
  _hasError = true;
  Q_EMIT hasErrorChanged(true);
}

void VideoWidgetThirdPartyContentStore::onPlayerError() {
  qCWarning(third_party_player) << "Error occurred in player store";
  // Set before the property is cleared, so a playerStoreChanged handler that receives null already
  // finds hasError true. A second error from the same player, before it is deleted, changes no
  // state.
  setError();
  if (ThirdPartyPlayerStore* player = playerStore()) {
    // It may be emitting right now.
    player->deleteLater();
  }
  setPlayerStore(nullptr);
}

}  // namespace desktop::videowall
