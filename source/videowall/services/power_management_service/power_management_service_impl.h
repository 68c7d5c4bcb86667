#pragma once

#include "videowall/services/power_management_service/power_management_service.h"

#include <QHash>

#include <memory>

namespace desktop::videowall {

class PowerManagementServiceImpl : public PowerManagementService {
  Q_OBJECT

public:
  using PowerManagementService::PowerManagementService;

  std::shared_ptr<PowerManagementSubscription> subscribe(
      const QSourceId& id, std::shared_ptr<IPlayerSourcesRepository> repository) override;
  void wakeUpSubscription(const QSourceId& id) override;

private:
  // The consumers own the subscriptions; the service only finds them.
  QHash<QSourceId, std::weak_ptr<PowerManagementSubscription>> subscriptions;
};

}  // namespace desktop::videowall
