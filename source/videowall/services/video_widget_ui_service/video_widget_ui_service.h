#pragma once

#include "videowall/services/service.h"
#include "videowall/services/video_widget_ui_service/ezviz_stream_data.h"
#include "videowall/services/video_widget_ui_service/q_source_id.h"

#include <string>

namespace desktop::videowall {

// The one stand-alone video-widget window that the desktop application opens on the video wall.
class VideoWidgetUIService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  virtual void closeWindow() = 0;
  virtual void openLive(const QSourceId& primary, const QSourceId& start) = 0;
  // startTimestamp: milliseconds since the Unix epoch.
  virtual void openArchive(const QSourceId& primary, const QSourceId& start, long long startTimestamp) = 0;
  virtual void openRtsp(const std::string& cameraName, const std::string& url) = 0;
  virtual void openEzviz(const std::string& cameraName, const EzvizStreamData& data) = 0;
};

}  // namespace desktop::videowall
