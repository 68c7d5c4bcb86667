#pragma once

#include "videowall/services/live_stream_service/detections.h"
#include "videowall/services/live_stream_service/live_stream_subscription.h"
#include "videowall/services/service.h"
#include "videowall/services/video_widget_ui_service/q_source_id.h"

#include <memory>

namespace desktop::videowall {

// Live pictures of channels for the desktop application.
class LiveStreamService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  virtual void wakeUpSubscription(const QSourceId& id) = 0;
  // Empty when the id has an empty part. Equal requests share one subscription.
  virtual std::shared_ptr<LiveStreamSubscription> subscribe(const QSourceId& id, const QString& mediaDeviceId,
                                                            bool disableSleeping, detections::Type detection,
                                                            bool pirMotion, bool radarMotion) = 0;
};

}  // namespace desktop::videowall
