#pragma once

#include "videowall/services/power_management_service/power_management_subscription.h"
#include "videowall/services/service.h"
#include "videowall/services/video_widget_ui_service/q_source_id.h"

#include <memory>

class IPlayerSourcesRepository;

namespace desktop::videowall {

// Puts the streams of unwatched sources to sleep after the pause interval the cloud gives for them.
class PowerManagementService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // The live subscription of the source, or a new one over that repository.
  virtual std::shared_ptr<PowerManagementSubscription> subscribe(
      const QSourceId& id, std::shared_ptr<IPlayerSourcesRepository> repository) = 0;
  // Wakes every consumer of the source, when it has a live subscription.
  virtual void wakeUpSubscription(const QSourceId& id) = 0;
};

}  // namespace desktop::videowall
