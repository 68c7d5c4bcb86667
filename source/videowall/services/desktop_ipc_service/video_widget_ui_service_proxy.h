/*
 * Declares the link between window commands and VideoWidgetUIService: onRequest handles the call
 * and leaves the choice of stream mode to openWindow.
 */
#pragma once

#include "videowall/services/desktop_ipc_service/service_proxy.h"
#include "videowall/services/video_widget_ui_service/video_widget_ui_service.h"

#include <QPointer>

namespace desktop::videowall {

// Opens and closes the stand-alone video-widget window on the desktop application's command.
class VideoWidgetUIServiceProxy : public ServiceProxy {
  Q_OBJECT

public:
  VideoWidgetUIServiceProxy(VideoWidgetUIService* service, QObject* parent);

  int requestCase() const override;
  boost::asio::awaitable<void> onRequest(orvo::desktop::videowall::v1::ipc::VideowallRequest& request,
                                         std::shared_ptr<VideowallRequestStream> stream) override;

  void openWindow(const orvo::desktop::videowall::v1::ipc::VideoWidgetUIServiceCommand_OpenWindow& command);

private:
  // Not owned: the pointer turns null when the service is destroyed, and onRequest then finishes
  // calls without acting on them.
  QPointer<VideoWidgetUIService> m_service;
};

}  // namespace desktop::videowall
