#pragma once

#include "videowall/services/service.h"
#include "videowall/services/space_service/space_subscription.h"

#include <memory>

namespace desktop::videowall {

// Shared, self-restarting subscriptions to cloud spaces, one per space id.
class SpaceService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // The live subscription of that space, or a new one, already started.
  virtual std::shared_ptr<SpaceSubscription> subscribe(const QString& spaceId) = 0;
};

}  // namespace desktop::videowall
