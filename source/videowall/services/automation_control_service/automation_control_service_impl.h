#pragma once

#include "videowall/services/automation_control_service/automation_control_service.h"

#include <QHash>

#include <memory>

namespace desktop::videowall {

class LightHubDevicesService;
class SpaceService;

class AutomationControlServiceImpl : public AutomationControlService {
  Q_OBJECT

public:
  AutomationControlServiceImpl(SpaceService& spaceService, LightHubDevicesService& lightHubDevicesService,
                               QObject* parent);

  std::shared_ptr<AutomationControlSubscription> subscribe(const QString& spaceId) override;

private:
  SpaceService& m_spaceService;
  LightHubDevicesService& m_lightHubDevicesService;
  QHash<QString, std::weak_ptr<AutomationControlSubscription>> m_subscriptions;
};

}  // namespace desktop::videowall
