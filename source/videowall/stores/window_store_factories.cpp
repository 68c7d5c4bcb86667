/*
 * Tells a window's context how to build its stores, leaving the construction itself to the
 * factories when they run. Most factories fetch their services from the shared container at that
 * moment and yield null when a required one is absent, so code that asks for a store has to allow
 * for null. The player factory differs: its service pointers are fetched while registerIn runs, so
 * a service added to the container later does not reach it. Toolbar and tab stores are also tied
 * to the shared user settings, which keeps their sound state equal across windows.
 */
#include "window_store_factories.h"

#include "videowall/services/automation_control_service/automation_control_service.h"
#include "videowall/services/channel_preview_service/channel_preview_service.h"
#include "videowall/services/cloud_service/cloud_service.h"
#include "videowall/services/desktop_ipc_service/desktop_ipc_service.h"
#include "videowall/services/driftwing_service/driftwing_service.h"
#include "videowall/services/hub_service/hub_service.h"
#include "videowall/services/light_hub_devices_service/light_hub_devices_service.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service.h"
#include "videowall/services/power_management_service/power_management_service.h"
#include "videowall/services/request_services/calendar_service.h"
#include "videowall/services/screenshot_service/screenshot_service.h"
#include "videowall/services/service_container.h"
#include "videowall/services/settings_service/settings_service.h"
#include "videowall/services/simultaneous_playback_service/i_simultaneous_playback_service.h"
#include "videowall/services/space_service/space_service.h"
#include "videowall/services/system_permissions_service/i_system_permissions_service.h"
#include "videowall/services/tabs_service/tabs_service.h"
#include "videowall/services/user_settings_service/user_settings_service.h"
#include "videowall/stores/abstract_store.h"
#include "videowall/stores/automation_control_store_impl.h"
#include "videowall/stores/i_player_store.h"
#include "videowall/stores/live_store_impl.h"
#include "videowall/stores/player_store_factory.h"
#include "videowall/stores/search_layout_store_impl.h"
#include "videowall/stores/tab_store_multi_space.h"
#include "videowall/stores/toolbar_store.h"
#include "videowall/stores/valvora_store_impl.h"

namespace desktop::videowall {

namespace {

// The global sound lives in the user settings: every toolbar and tab store of every window shows it,
// and a toggle in any of them goes there.
template <typename Store>
void wireGlobalSound(Store* store, UserSettingsService& userSettings) {
  // The store only passes the request on; the new state comes back through globalSoundChanged.
  // With two windows, each holding one toolbar and one tab store, a toggle in one store leads to
  // setGlobalSound on all four.
  QObject::connect(store, &Store::toggleGlobalSound, &userSettings, &UserSettingsService::toggleGlobalSound);
  QObject::connect(&userSettings, &UserSettingsService::globalSoundChanged, store, &Store::setGlobalSound);
  // The signal reports later changes only, so the present state is pushed once by hand. Without
  // this, a store created while the sound is already on would keep its initial value until the
  // next toggle.
  store->setGlobalSound(userSettings.isGlobalSoundEnabled());
}

}  // namespace

WindowStoreFactories::WindowStoreFactories(const ServiceContainer& container) : _container(container) {}

// The lambdas bind a reference to the container itself rather than capturing this, so they stay
// valid after the WindowStoreFactories object is gone and depend only on the container's lifetime.
void WindowStoreFactories::registerIn(StoreContext& context, const QString& windowId) const {
  // The rows of stores this program does not build yet (calendar, slideshows, access requests, camera
  // bar, PTZ, archive, export, reminders, reports) join here in their places once they exist.
  registerStoreFactory<IToolbarStore>(context, [&container = _container](AbstractStore* parent) -> IToolbarStore* {
    auto* userSettings = container.get<UserSettingsService>();
    auto* desktopIpc = container.get<DesktopIpcService>();
    // Checked before anything is allocated, since wireGlobalSound needs a real settings object to
    // dereference. The lambda's explicit return type lets this null and the concrete store pointer
    // share one body.
    if (!userSettings || !desktopIpc) {
      return nullptr;
    }
    auto* store = new ToolbarStore(desktopIpc, parent);
    wireGlobalSound(store, *userSettings);
    return store;
  });
  // Without the space-channels prefetcher, which the camera bar's work brings, a dropped space
  // fills no cells yet.
  registerStoreFactory<ITabStore>(
      context, [&container = _container, windowId](AbstractStore* parent) -> ITabStore* {
        // windowId is captured by value because the factory runs after registerIn has returned,
        // when the caller's string may no longer exist.
        auto* tabs = container.get<TabsService>();
        auto* userSettings = container.get<UserSettingsService>();
        auto* videoWall = container.get<MultiSpaceVideoWallService>();
        if (!tabs || !userSettings || !videoWall) {
          return nullptr;
        }
        // The simultaneous playback service is passed on unchecked: its absence does not stop the
        // tab store from being created, unlike that of the three services tested above.
        auto* store = new TabStoreMultiSpace(tabs, userSettings, container.get<ISimultaneousPlaybackService>(),
                                             videoWall, nullptr, windowId, parent);
        wireGlobalSound(store, *userSettings);
        return store;
      });
  // The player stores take their services now, for the window's whole life.
  registerStoreFactory<IPlayerStore>(
      context,
      PlayerStoreFactory{_container.get<ChannelPreviewService>(), _container.get<DriftwingService>(),
                         _container.get<SettingsService>(), _container.get<ISystemPermissionsService>(),
                         _container.get<ISimultaneousPlaybackService>(), _container.get<CalendarService>(),
                         _container.get<CloudService>(), _container.get<ScreenshotService>(),
                         _container.get<PowerManagementService>()});
  registerStoreFactory<SearchLayoutStore>(
      context, [&container = _container](AbstractStore* parent) -> SearchLayoutStore* {
        auto* tabs = container.get<TabsService>();
        return tabs ? new SearchLayoutStoreImpl(*tabs, parent) : nullptr;
      });
  // The types after the interface are arguments given at each creation, following the parent. One
  // registered factory can thus serve several spaces, whereas windowId above is fixed at
  // registration.
  registerStoreFactory<AutomationControlStore, QString>(
      context, [&container = _container](AbstractStore* parent, QString spaceId) -> AutomationControlStore* {
        auto* service = container.get<AutomationControlService>();
        return service ? new AutomationControlStoreImpl(*service, spaceId, parent) : nullptr;
      });
  registerStoreFactory<LiveStore>(context, [&container = _container](AbstractStore* parent) -> LiveStore* {
    auto* streaming = container.get<DriftwingService>();
    return streaming ? new LiveStoreImpl(*streaming, parent) : nullptr;
  });
  // All three arguments are plain strings, so the compiler cannot catch a swap: callers must keep
  // the order space, hub, device.
  registerStoreFactory<ValvoraStore, QString, QString, QString>(
      context, [&container = _container](AbstractStore* parent, QString spaceId, QString hubId,
                                         QString deviceId) -> ValvoraStore* {
        auto* spaceService = container.get<SpaceService>();
        auto* lightHubDevicesService = container.get<LightHubDevicesService>();
        auto* hubService = container.get<HubService>();
        // The store takes these services by reference, so each pointer must be non-null before it
        // is dereferenced below.
        if (!spaceService || !lightHubDevicesService || !hubService) {
          return nullptr;
        }
        return new ValvoraStoreImpl(*spaceService, *lightHubDevicesService, *hubService, spaceId, hubId, deviceId,
                                    parent);
      });
}

}  // namespace desktop::videowall
