#pragma once

#include "videowall/services/video_widget_ui_service/ezviz_stream_data.h"
#include "videowall/stores/framework/window_content_store.h"
#include "videowall/stores/third_party_player/third_party_player_store.h"

#include <QBindable>
#include <QObjectBindableProperty>
#include <QString>

#include <memory>

namespace desktop::videowall {

// The video-widget window's content for an outside camera: an RTSP camera or a camera of the other
// maker's cloud. It holds at most one player; a player that cannot be made or that fails leaves the
// content in its error state for good.
class VideoWidgetThirdPartyContentStore : public WindowContentStore {
  Q_OBJECT
  Q_PROPERTY(QString cameraName READ cameraName NOTIFY cameraNameChanged)
  Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
  Q_PROPERTY(desktop::videowall::ThirdPartyPlayerStore* playerStore READ playerStore WRITE setPlayerStore NOTIFY
                 playerStoreChanged BINDABLE bindablePlayerStore FINAL)

public:
  explicit VideoWidgetThirdPartyContentStore(std::shared_ptr<StoreContext> context);

  QString cameraName() const;
  bool hasError() const;
  ThirdPartyPlayerStore* playerStore() const;
  void setPlayerStore(ThirdPartyPlayerStore* value);
  QBindable<ThirdPartyPlayerStore*> bindablePlayerStore();

  // Both make the player through the context's factories and start it; they do nothing once a
  // player exists or the content has failed.
  void openRtsp(QString cameraName, QString url);
  void openEzviz(QString cameraName, EzvizStreamData data);

  // Starts the player made by an open, or enters the error state when there is none.
  void init();

signals:
  void cameraNameChanged(QString value);
  void hasErrorChanged(bool value);
  void playerStoreChanged(desktop::videowall::ThirdPartyPlayerStore* value);

private:
  bool canOpen() const;
  void setCameraName(QString name);
  void setError();
  void onPlayerError();

  QString _cameraName;
  bool _hasError = false;
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(VideoWidgetThirdPartyContentStore, ThirdPartyPlayerStore*, _playerStore,
                                       nullptr, &VideoWidgetThirdPartyContentStore::playerStoreChanged)
};

}  // namespace desktop::videowall
