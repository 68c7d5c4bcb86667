#pragma once

#include "videowall/services/service.h"
#include "videowall/services/stream_cambar_service/cam_bar_subscription.h"

#include <QString>

#include <memory>

namespace desktop::videowall {

// Shared camera-bar subscriptions, one per space, each kept flowing from the cloud.
class StreamCambarService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // The live subscription of that space, or a new one, already started; never null.
  virtual std::shared_ptr<CamBarSubscription> subscribe(QString spaceId) = 0;
};

}  // namespace desktop::videowall
