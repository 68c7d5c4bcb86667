#include "shared_store_factories.h"

#include "videowall/repositories/request_access_repository/request_access_repository_cloud.h"
#include "videowall/services/ai_reminder_service/ai_reminder_service.h"
#include "videowall/services/automation_control_service/automation_control_service.h"
#include "videowall/services/channel_preview_service/channel_preview_service.h"
#include "videowall/services/channel_ptz_service/channel_ptz_control_impl.h"
#include "videowall/services/channel_ptz_service/channel_ptz_service.h"
#include "videowall/services/cloud_archive_services/find_all_cloud_archive_metadata_fragments_info_service.h"
#include "videowall/services/cloud_archive_services/find_all_cloud_archive_video_fragments_info_service.h"
#include "videowall/services/cloud_archive_storage_service/i_cloud_archive_storage_service.h"
#include "videowall/services/cloud_service/cloud_service.h"
#include "videowall/services/direct_export_archive_service/direct_export_archive_service.h"
#include "videowall/services/driftwing_service/driftwing_service.h"
#include "videowall/services/hub_service/hub_service.h"
#include "videowall/services/light_hub_devices_service/light_hub_devices_service.h"
#include "videowall/services/power_management_service/power_management_service.h"
#include "videowall/services/push_service/i_push_service.h"
#include "videowall/services/request_services/calendar_service.h"
#include "videowall/services/request_services/export_archive_service.h"
#include "videowall/services/request_services/request_access_in_space_service.h"
#include "videowall/services/request_services/send_feedback_on_video_functionality_service.h"
#include "videowall/services/screenshot_service/screenshot_service.h"
#include "videowall/services/service_container.h"
#include "videowall/services/settings_service/settings_service.h"
#include "videowall/services/simultaneous_playback_service/i_simultaneous_playback_service.h"
#include "videowall/services/space_service/space_service.h"
#include "videowall/services/store_context_service/store_factories/archive_store_factory.h"
#include "videowall/services/stream_cambar_service/stream_cambar_service.h"
#include "videowall/services/system_permissions_service/i_system_permissions_service.h"
#include "videowall/stores/archive/archive_store.h"
#include "videowall/stores/archive/export_store_impl.h"
#include "videowall/stores/automation/automation_control_store_impl.h"
#include "videowall/stores/automation/valvora_store_impl.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/framework/store_context.h"
#include "videowall/stores/player/ai_reminder_store_impl.h"
#include "videowall/stores/player/calendar_store.h"
#include "videowall/stores/player/i_player_store.h"
#include "videowall/stores/player/live_store_impl.h"
#include "videowall/stores/player/player_store_factory.h"
#include "videowall/stores/player/ptz_store_impl.h"
#include "videowall/stores/player/report_store_impl.h"
#include "videowall/stores/player/request_access_in_space_store_impl.h"

#include <QDebug>

#include <map>
#include <memory>

namespace desktop::videowall {

namespace {

// A held PTZ button moves at 3 times its speed, then 6, 8 and 10: the milliseconds at each step.
const std::map<int, int> kPtzSpeedUpLevels{{3, 1250}, {6, 1750}, {8, 2000}, {10, 0}};

}  // namespace

void registerCalendarStoreFactory(StoreContext& context) {
  registerStoreFactory<ICalendarStore>(context,
                                       [](AbstractStore* parent) -> ICalendarStore* { return new CalendarStore(parent); });
}

void registerPlayerStoreFactory(StoreContext& context, const ServiceContainer& container) {
  registerStoreFactory<IPlayerStore>(
      context,
      PlayerStoreFactory{container.get<ChannelPreviewService>(), container.get<DriftwingService>(),
                         container.get<SettingsService>(), container.get<ISystemPermissionsService>(),
                         container.get<ISimultaneousPlaybackService>(), container.get<CalendarService>(),
                         container.get<CloudService>(), container.get<ScreenshotService>(),
                         container.get<PowerManagementService>()});
}

void registerRequestAccessInSpaceStoreFactory(StoreContext& context, const ServiceContainer& container) {
  registerStoreFactory<RequestAccessInSpaceStore>(
      context, [&container](AbstractStore* parent) -> RequestAccessInSpaceStore* {
        auto* previews = container.get<ChannelPreviewService>();
        auto* requests = container.get<RequestAccessInSpaceService>();
        auto* push = container.get<IPushService>();
        auto* spaces = container.get<SpaceService>();
        auto* camBars = container.get<StreamCambarService>();
        if (!previews || !requests || !push || !spaces || !camBars) {
          return nullptr;
        }
        return new RequestAccessInSpaceStoreImpl(previews, *requests, *push,
                                                 std::make_unique<RequestAccessRepositoryCloud>(spaces, camBars),
                                                 parent);
      });
}

void registerPtzStoreFactory(StoreContext& context, const ServiceContainer& container) {
  registerStoreFactory<PtzStore>(context, [&container](AbstractStore* parent) -> PtzStore* {
    auto* streaming = container.get<DriftwingService>();
    auto* ptzService = container.get<ChannelPtzService>();
    auto* pushService = container.get<IPushService>();
    auto* settingsService = container.get<SettingsService>();
    if (!streaming || !ptzService || !pushService || !settingsService) {
      return nullptr;
    }
    return new PtzStoreImpl(std::make_unique<ChannelPtzControlImpl>(streaming, ptzService, pushService),
                            settingsService, kPtzSpeedUpLevels, parent);
  });
}

void registerArchiveStoreFactory(StoreContext& context, const ServiceContainer& container) {
  auto* simultaneousPlayback = container.get<ISimultaneousPlaybackService>();
  auto* driftwing = container.get<DriftwingService>();
  auto* storage = container.get<ICloudArchiveStorageService>();
  auto* videoFragmentsInfo = container.get<FindAllCloudArchiveVideoFragmentsInfoService>();
  auto* metadataFragmentsInfo = container.get<FindAllCloudArchiveMetadataFragmentsInfoService>();
  if (!simultaneousPlayback || !driftwing || !storage || !videoFragmentsInfo || !metadataFragmentsInfo) {
    qWarning() << "Archive store factory not registered: a service it needs is missing";
    return;
  }
  registerStoreFactory<ArchiveStore, QSourceId, bool, ArchiveStoreFactory::ArchiveType>(
      context, std::make_shared<ArchiveStoreFactoryImpl>(*simultaneousPlayback, *driftwing, *storage,
                                                         *videoFragmentsInfo, *metadataFragmentsInfo, container));
}

void registerAutomationControlStoreFactory(StoreContext& context, const ServiceContainer& container) {
  registerStoreFactory<AutomationControlStore, QString>(
      context, [&container](AbstractStore* parent, QString spaceId) -> AutomationControlStore* {
        auto* service = container.get<AutomationControlService>();
        return service ? new AutomationControlStoreImpl(*service, spaceId, parent) : nullptr;
      });
}

void registerLiveStoreFactory(StoreContext& context, const ServiceContainer& container) {
  registerStoreFactory<LiveStore>(context, [&container](AbstractStore* parent) -> LiveStore* {
    auto* streaming = container.get<DriftwingService>();
    return streaming ? new LiveStoreImpl(*streaming, parent) : nullptr;
  });
}

void registerAiReminderStoreFactory(StoreContext& context, const ServiceContainer& container) {
  registerStoreFactory<AiReminderStore, SourceId>(
      context, [&container](AbstractStore* parent, SourceId source) -> AiReminderStore* {
        auto* service = container.get<AiReminderService>();
        return service ? new AiReminderStoreImpl(source, *service, std::chrono::milliseconds(2000), parent) : nullptr;
      });
}

void registerReportStoreFactory(StoreContext& context, const ServiceContainer& container) {
  registerStoreFactory<ReportStore, SourceId, QDateTime, int64_t, Timeline::Interval, Timeline::Kind, bool, QString>(
      context,
      [&container](AbstractStore* parent, SourceId source, QDateTime eventTime, int64_t position,
                   Timeline::Interval activity, Timeline::Kind kind, bool cloudArchive,
                   QString windowId) -> ReportStore* {
        auto* push = container.get<IPushService>();
        auto* feedback = container.get<SendFeedbackOnVideoFunctionalityService>();
        if (!push || !feedback) {
          return nullptr;
        }
        return new ReportStoreImpl(source, eventTime, position, activity, kind, cloudArchive, windowId, *push,
                                   *feedback, parent);
      });
}

void registerExportStoreFactory(StoreContext& context, const ServiceContainer& container) {
  registerStoreFactory<ExportStore>(context, [&container](AbstractStore* parent) -> ExportStore* {
    auto* push = container.get<IPushService>();
    auto* directExport = container.get<DirectExportArchiveService>();
    auto* exportArchive = container.get<ExportArchiveService>();
    if (!push || !directExport || !exportArchive) {
      return nullptr;
    }
    return new ExportStoreImpl(*push, *directExport, *exportArchive, &ExportStoreImpl::createUUID, parent);
  });
}

void registerValvoraStoreFactory(StoreContext& context, const ServiceContainer& container) {
  registerStoreFactory<ValvoraStore, QString, QString, QString>(
      context, [&container](AbstractStore* parent, QString spaceId, QString hubId, QString deviceId) -> ValvoraStore* {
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
