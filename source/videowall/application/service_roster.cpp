/*
 * Lists the program's services as a table of name, stage and factory. Application walks the table
 * once per stage, cloud first, then local, then debug server when the environment asks for it, and
 * registers each new service before it calls the next factory. A factory looks up the services it
 * depends on in that container, so within a stage a row must stand below the rows it needs.
 * Services on the cloud connection share its gRPC context and receive its channel by signal; local
 * factories draw on the database, the QML engine and earlier services where they need them.
 */
#include "service_roster.h"

#include "application.h"
#include "videowall/checks/checks.h"
#include "videowall/qml_components/qml_component_creator_impl.h"
#include "videowall/services/automation_control_service/automation_control_service_impl.h"
#include "videowall/services/automation_scenarios_service/automation_scenarios_service_impl.h"
#include "videowall/services/ai_reminder_service/ai_reminder_service_impl.h"
#include "videowall/repositories/player_data_repository/player_sources_repository_factory_light.h"
#include "videowall/services/channel_preview_service/channel_preview_service_impl.h"
#include "videowall/services/channel_ptz_service/channel_ptz_service_impl.h"
#include "videowall/services/cloud_archive_services/find_all_cloud_archive_metadata_fragments_info_service_impl.h"
#include "videowall/services/cloud_archive_services/find_all_cloud_archive_video_fragments_info_service_impl.h"
#include "videowall/services/cloud_archive_services/stream_cloud_archive_metadata_fragments_content_service_impl.h"
#include "videowall/services/cloud_archive_services/stream_cloud_archive_video_fragments_content_service_impl.h"
#include "videowall/services/cloud_archive_storage_service/cloud_archive_storage_service.h"
#include "videowall/services/cloud_service/cloud_service_impl.h"
#include "videowall/services/debug_server_service/debug_server_service_impl.h"
#include "videowall/services/desktop_ipc_service/desktop_ipc_service_impl.h"
#include "videowall/services/direct_export_archive_service/direct_export_archive_service_impl.h"
#include "videowall/services/direct_export_archive_ui_service/direct_export_archive_ui_service_impl.h"
#include "videowall/services/doorbell_call_service/doorbell_call_components_factory_impl.h"
#include "videowall/services/doorbell_call_service/doorbell_call_service_impl.h"
#include "videowall/services/driftwing_service/driftwing_service_impl.h"
#include "videowall/services/hub_service/hub_service_impl.h"
#include "videowall/services/light_hub_devices_service/light_hub_devices_service_impl.h"
#include "videowall/services/live_stream_service/live_stream_service_impl.h"
#include "videowall/services/ping_service/ping_service_impl.h"
#include "videowall/services/request_services/calendar_service_impl.h"
#include "videowall/services/ring_bell_event_service/ring_bell_event_service_cloud.h"
#include "videowall/services/request_services/export_archive_service_impl.h"
#include "videowall/services/request_services/request_access_in_space_service_impl.h"
#include "videowall/services/request_services/send_feedback_on_video_functionality_service_impl.h"
#include "videowall/services/rtsp_service/rtsp_service_impl.h"
#include "videowall/services/screenshot_service/screenshot_service_impl.h"
#include "videowall/services/settings_service/settings_service_impl.h"
#include "videowall/services/slideshow_service/slideshow_migrator_impl.h"
#include "videowall/services/slideshow_service/slideshow_service_impl.h"
#include "videowall/services/space_list_service/space_list_service_impl.h"
#include "videowall/services/space_service/space_service_impl.h"
#include "videowall/services/stream_cambar_service/stream_cambar_service_impl.h"
#include "videowall/services/tabs_service/tabs_service_impl.h"
#include "videowall/services/store_context_service/store_context_service_impl.h"
#include "videowall/services/user_settings_service/user_settings_service_impl.h"
#include "videowall/services/monitors_service/monitors_service_impl.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service_impl.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_stream_factory_impl.h"
#include "videowall/services/platform_service/platform_linux_service.h"
#include "videowall/services/power_management_service/power_management_service_impl.h"
#include "videowall/services/push_service/push_service.h"
#include "videowall/services/simultaneous_playback_service/simultaneous_playback_service.h"
#include "videowall/services/system_permissions_service/system_permissions_service.h"
#include "videowall/services/url_service/url_service_linux.h"
#include "videowall/services/watchdog_service/watchdog_service.h"
#include "videowall/services/videowall_ui_service/videowall_ui_service_impl.h"
#include "videowall/services/video_widget_ui_service/video_widget_ui_service_impl.h"
#include "videowall/services/window_service/window_service_impl.h"

#include <QStandardPaths>

#include <array>
#include <exception>
#include <memory>

namespace desktop::videowall {

namespace {

using Stage = ServiceRosterRow::Stage;

// Services that need nothing but their parent.
template <typename T>
Service* create(Application& app) {
  // Each instantiation, such as create<PushService>, has the signature the rows call, so a service
  // with a parent-only constructor needs no factory of its own.
  return new T(&app);
}

// The cloud connection, on whose gRPC context every cloud service runs. Without it none of them can
// exist, so the program ends.
CloudServiceImpl& cloudConnection(Application& app) {
  // The lookup goes by the interface, but the factories need context() and channelChanged of the
  // implementation. The cast gives null both when no cloud service is registered and when a
  // different implementation is, so one test covers the two cases.
  auto* cloud = qobject_cast<CloudServiceImpl*>(app.serviceContainer().get<CloudService>());
  if (cloud == nullptr) {
    checks::reportFailure("!(cloud)", "Cloud service is null", __FILE__, __LINE__);
    // The function returns a reference and has no way to report absence; ending here lets the
    // callers use the result without a check.
    std::terminate();
  }
  return *cloud;
}

// A service on the cloud connection's gRPC context that follows the connection's channel.
template <typename T>
Service* createCloudService(Application& app) {
  auto* cloud = &cloudConnection(app);
  // T must be constructible from the gRPC context and a parent, and must have setChannel. A
  // service that needs more, such as the cloud connection itself, gets its own factory below.
  auto* service = new T(cloud->context(), &app);
  // The channel is not passed at construction; it arrives through this signal, again after each
  // change. Application creates all services before it initialises the first one, so a channel
  // announced during initialisation finds this connection already in place.
  QObject::connect(cloud, &CloudServiceImpl::channelChanged, service, &T::setChannel);
  return service;
}

Service* createPingService(Application& app) {
  auto* cloud = &cloudConnection(app);
  // The ping service also takes the cloud connection itself, which createCloudService does not
  // pass on.
  auto* service = new PingServiceImpl(cloud->context(), cloud, &app);
  QObject::connect(cloud, &CloudServiceImpl::channelChanged, service, &PingServiceImpl::setChannel);
  return service;
}

Service* createCloudArchiveStorageService(Application& app) {
  // Application opens the database before it runs the first row, so the pointer is set here.
  // Without a cache path it is an in-memory database, and what is stored ends with the run.
  return new CloudArchiveStorageService(app.database(), &app);
}

Service* createSettingsService(Application& app) {
  // This is the same database object that the cloud archive storage, the slideshow migrator and
  // the channel previews receive. They share one connection, so a transaction left open by one of
  // them would take in the statements of the others.
  return new SettingsServiceImpl(app.database(), &app);
}

Service* createScreenshotService(Application& app) {
  // Takes the settings service from a row above. Qt returns an empty path when it cannot determine
  // a pictures folder, so the service may start with an empty one.
  return new ScreenshotServiceImpl(app.serviceContainer().get<SettingsService>(),
                                   QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), &app);
}

Service* createTabsService(Application& app) {
  const ServiceContainer& container = app.serviceContainer();
  // The space service comes from the cloud stage; settings and the desktop link come from local
  // rows above. The container yields null for a service not yet registered, so moving this row
  // above either of those would pass null without a message from this function.
  auto* service = new TabsServiceImpl(container.get<SettingsService>(), container.get<DesktopIpcService>(),
                                      container.get<SpaceService>(), &app);
  // Connected at creation, ahead of every service's init, so that a session context announced from
  // then on reaches the tabs.
  QObject::connect(container.get<CloudServiceImpl>(), &CloudService::sessionContextChanged, service,
                   &TabsServiceImpl::setContext);
  return service;
}

Service* createSlideshowService(Application& app) {
  const ServiceContainer& container = app.serviceContainer();
  // The migrator reads from the shared database object and the cambar service, which exists since
  // the cloud stage.
  auto migrator = std::make_shared<SlideshowMigratorImpl>(app.database(), container.get<StreamCambarService>(), nullptr);
  // Needs the tabs service at construction, which in turn needs settings, so the rows must keep
  // the order settings, tabs, slideshow.
  auto* service = new SlideshowServiceImpl(std::move(migrator), container.get<SettingsService>(),
                                           container.get<TabsService>(), &app);
  // The slideshow follows the session through its own connection, not through the tabs service.
  // Direct connections run in the order they were made, so with both on one thread the tabs get a
  // new context before the slideshow does.
  QObject::connect(container.get<CloudServiceImpl>(), &CloudService::sessionContextChanged, service,
                   &SlideshowServiceImpl::setContext);
  return service;
}

Service* createChannelPreviewService(Application& app) {
  const ServiceContainer& container = app.serviceContainer();
  // The source repository factory is a separate object from the one made for live streams, but
  // both stand on the same cambar service. That service and the Driftwing service are cloud rows,
  // so this row's place among the local ones does not matter to them.
  return new ChannelPreviewServiceImpl(
      std::make_shared<PlayerSourcesRepositoryFactoryLight>(container.get<StreamCambarService>()),
      container.get<DriftwingService>(), app.database(), &app.engine(), &app);
}

Service* createMultiSpaceVideoWallService(Application& app) {
  auto* cloud = &cloudConnection(app);
  // The stream factory passes into the service's sole ownership; the cloud connection is only lent
  // to it.
  auto* service = new MultiSpaceVideoWallServiceImpl(
      cloud->context(), std::make_unique<MultiSpaceVideoWallStreamFactoryImpl>(), cloud, &app);
  QObject::connect(cloud, &CloudServiceImpl::channelChanged, service, &MultiSpaceVideoWallServiceImpl::setChannel);
  return service;
}

Service* createSpaceListService(Application& app) {
  auto* cloud = &cloudConnection(app);
  auto* service = new SpaceListServiceImpl(cloud->context(), &app);
  QObject::connect(cloud, &CloudServiceImpl::channelChanged, service, &SpaceListServiceImpl::setChannel);
  // Besides the channel, this service follows the session context, a connection createCloudService
  // does not make.
  QObject::connect(cloud, &CloudService::sessionContextChanged, service, &SpaceListServiceImpl::setSessionContext);
  return service;
}

Service* createStreamCambarService(Application& app) {
  auto* cloud = &cloudConnection(app);
  // The slideshow, channel preview and live stream factories look this service up, so it has to be
  // registered before their rows run; its cloud stage ensures that.
  auto* service = new StreamCambarServiceImpl(cloud->context(), cloud, &app);
  QObject::connect(cloud, &CloudServiceImpl::channelChanged, service, &StreamCambarServiceImpl::setChannel);
  return service;
}

Service* createWindowService(Application& app) {
  // The platform service is dereferenced on the spot, so the platform row must stay above this
  // one.
  return new WindowServiceImpl(*app.serviceContainer().get<IPlatformService>(),
                               std::make_shared<QmlComponentCreatorImpl>(app.engine()), &app);
}

Service* createStoreContextService(Application& app) {
  // The container and the engine are members of Application, while the services are deleted later
  // by its QApplication base. A service that keeps a reference to either must therefore finish
  // with it in shutdown(), where both still exist, and not in its destructor.
  return new StoreContextServiceImpl(app.serviceContainer(), app.getApplicationType(), &app);
}

Service* createLiveStreamService(Application& app) {
  const ServiceContainer& container = app.serviceContainer();
  auto* storeContextService = container.get<StoreContextService>();
  auto* powerManagement = container.get<PowerManagementService>();
  // Both pointers are dereferenced in the construction below, so they are tested first. Their rows
  // stand directly above the live stream row.
  VIDEOWALL_CHECK(storeContextService && powerManagement, "Store context or power management service is null");
  return new LiveStreamServiceImpl(
      storeContextService->getStoreContext(), *powerManagement,
      std::make_shared<PlayerSourcesRepositoryFactoryLight>(container.get<StreamCambarService>()), &app);
}

Service* createLightHubDevicesService(Application& app) {
  auto* cloud = &cloudConnection(app);
  // Takes the cloud connection by reference, which cloudConnection() can supply because it never
  // returns without one.
  auto* service = new LightHubDevicesServiceImpl(cloud->context(), *cloud, &app);
  QObject::connect(cloud, &CloudServiceImpl::channelChanged, service, &LightHubDevicesServiceImpl::setChannel);
  return service;
}

Service* createAutomationControlService(Application& app) {
  const ServiceContainer& container = app.serviceContainer();
  auto* spaceService = container.get<SpaceService>();
  auto* lightHubDevicesService = container.get<LightHubDevicesService>();
  // The constructor receives references, so a missing service has to be caught before the
  // dereference. Both come from the cloud stage, which is why this can be the first local row.
  VIDEOWALL_CHECK(spaceService && lightHubDevicesService, "Space or light hub devices service is null");
  return new AutomationControlServiceImpl(*spaceService, *lightHubDevicesService, &app);
}

Service* createDirectExportArchiveService(Application& app) {
  // The service is handed the container, not single services, so the dependencies it takes from
  // there do not show in this factory.
  return new DirectExportArchiveServiceImpl(app.serviceContainer(), &app);
}

Service* createDirectExportArchiveUIService(Application& app) {
  const ServiceContainer& container = app.serviceContainer();
  auto* platformService = container.get<IPlatformService>();
  // Only the platform service is tested, as the one looked up and dereferenced here; the engine
  // and the container belong to the application and exist throughout its run.
  VIDEOWALL_CHECK(platformService, "Platform service is null");
  return new DirectExportArchiveUIServiceImpl(app.engine(), container, *platformService, &app);
}

Service* createVideowallUiService(Application& app) {
  return new VideowallUiServiceImpl(&app.engine(), &app);
}

Service* createDoorbellCallService(Application& app) {
  const ServiceContainer& container = app.serviceContainer();
  auto* ringBellEvents = container.get<RingBellEventService>();
  // The implementation is needed for componentCreator(), used below. On a null or differently
  // implemented window service the cast yields null, so the check that follows catches both.
  auto* windowService = dynamic_cast<WindowServiceImpl*>(container.get<WindowService>());
  auto* storeContextService = container.get<StoreContextService>();
  auto* videoWallService = container.get<MultiSpaceVideoWallService>();
  // All four are dereferenced below. Ring bell events and the video wall come from the cloud
  // stage, the window and store context services from local rows above.
  VIDEOWALL_CHECK(ringBellEvents && windowService && storeContextService && videoWallService,
                  "A service of the doorbell calls is null");
  // The calls get their windows through the window service's own component creator, so no second
  // creator is built on the engine here.
  auto components = std::make_shared<DoorbellCallComponentsFactoryImpl>(
      *windowService, *storeContextService, *videoWallService, windowService->componentCreator());
  return new DoorbellCallServiceImpl(*ringBellEvents, std::move(components), &app);
}

Service* createVideoWidgetUIService(Application& app) {
  const ServiceContainer& container = app.serviceContainer();
  auto* windowService = container.get<WindowService>();
  // The window service is passed by reference and must exist; the store context and video wall
  // services are passed on as pointers, just as the container returns them.
  VIDEOWALL_CHECK(windowService, "Window service is null");
  return new VideoWidgetUIServiceImpl(*windowService, container.get<StoreContextService>(),
                                      container.get<MultiSpaceVideoWallService>(), &app.engine(), &app);
}

Service* createDebugServerService(Application& app) {
  // This stage runs after the desktop link has its proxies but before the services are
  // initialised, so the debug server is still initialised along with the rest.
  return new DebugServerServiceImpl(app.serviceContainer().get<DriftwingService>(), &app);
}

// Within a stage, the row order is the order of creation and initialisation; shutdown and the
// stopping of gRPC threads run in reverse, so a service stops before those it was built on. For
// example, tabs needs space, the desktop link and settings: space exists after the cloud pass, and
// the other two rows stand above tabs. A new row goes below everything its factory looks up. The
// array deduces its size, so no count needs changing.
constexpr std::array kRoster{
    ServiceRosterRow{"CloudServiceImpl", Stage::Cloud, &create<CloudServiceImpl>},
    ServiceRosterRow{"SpaceServiceImpl", Stage::Cloud, &createCloudService<SpaceServiceImpl>},
    ServiceRosterRow{"CalendarServiceImpl", Stage::Cloud, &createCloudService<CalendarServiceImpl>},
    ServiceRosterRow{"FindAllCloudArchiveVideoFragmentsInfoServiceImpl", Stage::Cloud, &createCloudService<FindAllCloudArchiveVideoFragmentsInfoServiceImpl>},
    ServiceRosterRow{"RequestAccessInSpaceServiceImpl", Stage::Cloud, &createCloudService<RequestAccessInSpaceServiceImpl>},
    ServiceRosterRow{"ExportArchiveServiceImpl", Stage::Cloud, &createCloudService<ExportArchiveServiceImpl>},
    ServiceRosterRow{"SendFeedbackOnVideoFunctionalityServiceImpl", Stage::Cloud, &createCloudService<SendFeedbackOnVideoFunctionalityServiceImpl>},
    ServiceRosterRow{"ChannelPtzServiceImpl", Stage::Cloud, &createCloudService<ChannelPtzServiceImpl>},
    ServiceRosterRow{"FindAllCloudArchiveMetadataFragmentsInfoServiceImpl", Stage::Cloud, &createCloudService<FindAllCloudArchiveMetadataFragmentsInfoServiceImpl>},
    ServiceRosterRow{"StreamCloudArchiveVideoFragmentsContentServiceImpl", Stage::Cloud, &createCloudService<StreamCloudArchiveVideoFragmentsContentServiceImpl>},
    ServiceRosterRow{"StreamCloudArchiveMetadataFragmentsContentServiceImpl", Stage::Cloud, &createCloudService<StreamCloudArchiveMetadataFragmentsContentServiceImpl>},
    ServiceRosterRow{"DriftwingServiceImpl", Stage::Cloud, &createCloudService<DriftwingServiceImpl>},
    ServiceRosterRow{"MultiSpaceVideoWallServiceImpl", Stage::Cloud, &createMultiSpaceVideoWallService},
    ServiceRosterRow{"SpaceListServiceImpl", Stage::Cloud, &createSpaceListService},
    ServiceRosterRow{"StreamCambarServiceImpl", Stage::Cloud, &createStreamCambarService},
    ServiceRosterRow{"AutomationScenariosServiceImpl", Stage::Cloud, &createCloudService<AutomationScenariosServiceImpl>},
    ServiceRosterRow{"LightHubDevicesServiceImpl", Stage::Cloud, &createLightHubDevicesService},
    ServiceRosterRow{"RingBellEventServiceCloud", Stage::Cloud, &createCloudService<RingBellEventServiceCloud>},
    ServiceRosterRow{"PingServiceImpl", Stage::Cloud, &createPingService},
    ServiceRosterRow{"AiReminderServiceImpl", Stage::Cloud, &createCloudService<AiReminderServiceImpl>},
    ServiceRosterRow{"HubServiceImpl", Stage::Cloud, &createCloudService<HubServiceImpl>},
    ServiceRosterRow{"AutomationControlServiceImpl", Stage::Local, &createAutomationControlService},
    ServiceRosterRow{"DesktopIpcServiceImpl", Stage::Local, &create<DesktopIpcServiceImpl>},
    ServiceRosterRow{"CloudArchiveStorageService", Stage::Local, &createCloudArchiveStorageService},
    ServiceRosterRow{"SettingsServiceImpl", Stage::Local, &createSettingsService},
    ServiceRosterRow{"PlatformLinuxService", Stage::Local, &create<PlatformLinuxService>},
    ServiceRosterRow{"WatchdogService", Stage::Local, &create<WatchdogService>},
    ServiceRosterRow{"SimultaneousPlaybackService", Stage::Local, &create<SimultaneousPlaybackService>},
    ServiceRosterRow{"PushService", Stage::Local, &create<PushService>},
    ServiceRosterRow{"SystemPermissionsService", Stage::Local, &create<SystemPermissionsService>},
    ServiceRosterRow{"DirectExportArchiveServiceImpl", Stage::Local, &createDirectExportArchiveService},
    ServiceRosterRow{"DirectExportArchiveUIServiceImpl", Stage::Local, &createDirectExportArchiveUIService},
    ServiceRosterRow{"UrlServiceLinux", Stage::Local, &create<UrlServiceLinux>},
    ServiceRosterRow{"UserSettingsServiceImpl", Stage::Local, &create<UserSettingsServiceImpl>},
    ServiceRosterRow{"ScreenshotServiceImpl", Stage::Local, &createScreenshotService},
    ServiceRosterRow{"TabsServiceImpl", Stage::Local, &createTabsService},
    ServiceRosterRow{"SlideshowServiceImpl", Stage::Local, &createSlideshowService},
    ServiceRosterRow{"ChannelPreviewServiceImpl", Stage::Local, &createChannelPreviewService},
    ServiceRosterRow{"WindowServiceImpl", Stage::Local, &createWindowService},
    ServiceRosterRow{"VideowallUiServiceImpl", Stage::Local, &createVideowallUiService},
    ServiceRosterRow{"RtspServiceImpl", Stage::Local, &create<RtspServiceImpl>},
    ServiceRosterRow{"MonitorsServiceImpl", Stage::Local, &create<MonitorsServiceImpl>},
    ServiceRosterRow{"PowerManagementServiceImpl", Stage::Local, &create<PowerManagementServiceImpl>},
    ServiceRosterRow{"StoreContextServiceImpl", Stage::Local, &createStoreContextService},
    ServiceRosterRow{"LiveStreamServiceImpl", Stage::Local, &createLiveStreamService},
    ServiceRosterRow{"DoorbellCallServiceImpl", Stage::Local, &createDoorbellCallService},
    ServiceRosterRow{"VideoWidgetUIServiceImpl", Stage::Local, &createVideoWidgetUIService},
    ServiceRosterRow{"DebugServerServiceImpl", Stage::DebugServer, &createDebugServerService},
};

}  // namespace

std::span<const ServiceRosterRow> serviceRoster() {
  // The span points at the constant table and copies nothing; the table has static storage, so the
  // span stays valid for the whole run.
  return kRoster;
}

}  // namespace desktop::videowall
