/*
 * Registers how the alarm-event window store and its error store are created in a store context.
 * The event store needs three services, fetched from the container at each creation, while the
 * error store needs nothing but its parent.
 */
#include "alarm_event_store_factories.h"

#include "alarm_event_error_store.h"
#include "alarm_event_store.h"
#include "videowall/services/driftwing_service/driftwing_service.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service.h"
#include "videowall/services/service_container.h"
#include "videowall/services/stream_cambar_service/stream_cambar_service.h"

namespace desktop::videowall {

void registerAlarmEventStoreFactory(StoreContext& context, const ServiceContainer& container) {
  registerStoreFactory<IAlarmEventStore>(context, [&container](AbstractStore* parent) -> IAlarmEventStore* {
    auto* cambar = container.get<StreamCambarService>();
    auto* videoWall = container.get<MultiSpaceVideoWallService>();
    auto* streaming = container.get<DriftwingService>();
    // The constructor takes references, so each pointer is checked before it is dereferenced. With
    // one service missing the factory yields null instead of a store.
    if (!cambar || !videoWall || !streaming) {
      return nullptr;
    }
    return new AlarmEventStore(parent, *cambar, *videoWall, *streaming);
  });
}

void registerAlarmEventErrorStoreFactory(StoreContext& context) {
  registerStoreFactory<IAlarmEventErrorStore>(
      context, [](AbstractStore* parent) -> IAlarmEventErrorStore* { return new AlarmEventErrorStore(parent); });
}

}  // namespace desktop::videowall
