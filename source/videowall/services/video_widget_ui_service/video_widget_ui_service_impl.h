#pragma once

#include "video_widget_ui_service.h"
#include "videowall/stores/player/player_state_class.h"

#include <QPointer>
#include <QQmlEngine>

#include <memory>

namespace desktop::videowall {

class MultiSpaceVideoWallService;
class ReusableWindow;
class StoreContextService;
class VideoWidgetMultiSpaceContentStore;
class VideoWidgetThirdPartyContentStore;
class WindowService;

// Keeps one reusable window for the whole run and, for every request, puts a fresh content store into
// it: a second request replaces what the window shows, the window never multiplies.
class VideoWidgetUIServiceImpl : public VideoWidgetUIService {
  Q_OBJECT

public:
  // Throws std::invalid_argument "Content window is null" when the window service gives no window;
  // a null store-context or video-wall service fails the throwing check.
  VideoWidgetUIServiceImpl(WindowService& windowService, StoreContextService* storeContextService,
                           MultiSpaceVideoWallService* multiSpaceVideoWallService, QQmlEngine* engine,
                           QObject* parent);
  ~VideoWidgetUIServiceImpl() override;

  void shutdown() override;
  void closeWindow() override;
  void openLive(const QSourceId& primary, const QSourceId& start) override;
  void openArchive(const QSourceId& primary, const QSourceId& start, long long startTimestamp) override;
  void openRtsp(const std::string& cameraName, const std::string& url) override;
  void openEzviz(const std::string& cameraName, const EzvizStreamData& data) override;

private:
  // Both show the new store in the window; the caller goes on only while the window keeps it.
  void showVideoWidgetStore();
  void showCameraStore();
  void giveRootContext(QObject* store) const;
  void onVideoWidgetStateChanged(PlayerStateClass::PlayerState state);
  void closeWindowForStore();

  StoreContextService* _storeContextService;
  MultiSpaceVideoWallService* _multiSpaceVideoWallService;
  std::unique_ptr<ReusableWindow> _window;
  // The window holds the only strong share of the store it shows.
  std::weak_ptr<VideoWidgetMultiSpaceContentStore> _currentVideoWidgetStore;
  std::weak_ptr<VideoWidgetThirdPartyContentStore> _currentCameraStore;
  QPointer<QQmlEngine> _engine;
};

}  // namespace desktop::videowall
