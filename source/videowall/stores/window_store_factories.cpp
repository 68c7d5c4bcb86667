#include "window_store_factories.h"

#include "videowall/services/automation_control_service/automation_control_service.h"
#include "videowall/services/hub_service/hub_service.h"
#include "videowall/services/light_hub_devices_service/light_hub_devices_service.h"
#include "videowall/services/service_container.h"
#include "videowall/services/space_service/space_service.h"
#include "videowall/stores/abstract_store.h"
#include "videowall/stores/automation_control_store_impl.h"
#include "videowall/stores/valvora_store_impl.h"

namespace desktop::videowall {

WindowStoreFactories::WindowStoreFactories(const ServiceContainer& container) : _container(container) {}

void WindowStoreFactories::registerIn(StoreContext& context, const QString& /*windowId*/) const {
  // The rows of stores this program does not build yet (calendar, slideshows, access requests, camera
  // bar, PTZ, archive, export, reminders, reports) join here in their places once they exist.
  registerStoreFactory<AutomationControlStore, QString>(
      context, [&container = _container](AbstractStore* parent, QString spaceId) -> AutomationControlStore* {
        auto* service = container.get<AutomationControlService>();
        return service ? new AutomationControlStoreImpl(*service, spaceId, parent) : nullptr;
      });
  registerStoreFactory<ValvoraStore, QString, QString, QString>(
      context, [&container = _container](AbstractStore* parent, QString spaceId, QString hubId,
                                         QString deviceId) -> ValvoraStore* {
        auto* spaceService = container.get<SpaceService>();
        auto* lightHubDevicesService = container.get<LightHubDevicesService>();
        auto* hubService = container.get<HubService>();
        if (!spaceService || !lightHubDevicesService || !hubService) {
          return nullptr;
        }
        return new ValvoraStoreImpl(*spaceService, *lightHubDevicesService, *hubService, spaceId, hubId, deviceId,
                                    parent);
      });
}

}  // namespace desktop::videowall
