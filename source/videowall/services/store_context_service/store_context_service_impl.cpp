#include "store_context_service_impl.h"

#include "videowall/services/automation_control_service/automation_control_service.h"
#include "videowall/services/channel_preview_service/channel_preview_service.h"
#include "videowall/services/cloud_service/cloud_service.h"
#include "videowall/services/driftwing_service/driftwing_service.h"
#include "videowall/services/ezviz_service/ezviz_service.h"
#include "videowall/services/hub_service/hub_service.h"
#include "videowall/services/light_hub_devices_service/light_hub_devices_service.h"
#include "videowall/services/power_management_service/power_management_service.h"
#include "videowall/services/request_services/calendar_service.h"
#include "videowall/services/rtsp_service/rtsp_service.h"
#include "videowall/services/screenshot_service/screenshot_service.h"
#include "videowall/services/service_container.h"
#include "videowall/services/settings_service/settings_service.h"
#include "videowall/services/simultaneous_playback_service/i_simultaneous_playback_service.h"
#include "videowall/services/space_service/space_service.h"
#include "videowall/services/system_permissions_service/i_system_permissions_service.h"
#include "videowall/services/user_settings_service/user_settings_service.h"
#include "videowall/stores/abstract_store.h"
#include "videowall/stores/automation_control_store_impl.h"
#include "videowall/stores/ezviz_player_store_impl.h"
#include "videowall/stores/i_player_store.h"
#include "videowall/stores/live_store_impl.h"
#include "videowall/stores/player_store_factory.h"
#include "videowall/stores/rtsp_player_store_impl.h"
#include "videowall/stores/store_context.h"
#include "videowall/stores/valvora_store_impl.h"

namespace desktop::videowall {

StoreContextServiceImpl::StoreContextServiceImpl(ServiceContainer& container, Application::ApplicationType type,
                                                 QObject* parent)
    : StoreContextService(parent),
      _container(container),
      _context(std::make_shared<StoreContext>(_container.get<UserSettingsService>(), type)),
      _applicationType(type) {
  // The factories of the global context are registered here, each through registerStoreFactory and
  // in a fixed order, as the stores they make exist. The player-store and archive-store factories
  // take their services now; every other factory looks its services up in _container when called.
  registerStoreFactory<IPlayerStore>(
      *_context,
      PlayerStoreFactory{_container.get<ChannelPreviewService>(), _container.get<DriftwingService>(),
                         _container.get<SettingsService>(), _container.get<ISystemPermissionsService>(),
                         _container.get<ISimultaneousPlaybackService>(), _container.get<CalendarService>(),
                         _container.get<CloudService>(), _container.get<ScreenshotService>(),
                         _container.get<PowerManagementService>()});
  registerStoreFactory<AutomationControlStore, QString>(
      *_context, [&container = _container](AbstractStore* parent, QString spaceId) -> AutomationControlStore* {
        auto* service = container.get<AutomationControlService>();
        return service ? new AutomationControlStoreImpl(*service, spaceId, parent) : nullptr;
      });
  registerStoreFactory<LiveStore>(*_context, [&container = _container](AbstractStore* parent) -> LiveStore* {
    auto* streaming = container.get<DriftwingService>();
    return streaming ? new LiveStoreImpl(*streaming, parent) : nullptr;
  });
  registerStoreFactory<EzvizPlayerStore, EzvizStreamData>(
      *_context, [&container = _container](AbstractStore* parent, EzvizStreamData data) -> EzvizPlayerStore* {
        auto* ezvizService = container.get<EzvizService>();
        auto* screenshotService = container.get<ScreenshotService>();
        if (!ezvizService || !screenshotService) {
          return nullptr;
        }
        return new EzvizPlayerStoreImpl(*screenshotService, *ezvizService, std::move(data), parent);
      });
  registerStoreFactory<RtspPlayerStore, QString>(
      *_context, [&container = _container](AbstractStore* parent, QString url) -> RtspPlayerStore* {
        auto* rtspService = container.get<RtspService>();
        auto* screenshotService = container.get<ScreenshotService>();
        if (!rtspService || !screenshotService) {
          return nullptr;
        }
        return new RtspPlayerStoreImpl(*screenshotService, *rtspService, std::move(url), parent);
      });
  registerStoreFactory<ValvoraStore, QString, QString, QString>(
      *_context, [&container = _container](AbstractStore* parent, QString spaceId, QString hubId,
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

std::shared_ptr<StoreContext> StoreContextServiceImpl::getStoreContext() const {
  return _context;
}

}  // namespace desktop::videowall
