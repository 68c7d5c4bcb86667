/*
 * Builds one store context and fills it with the store factories, so that code holding the context
 * can create stores without knowing their services. All registration happens in the constructor;
 * afterwards the object only hands out shares of the context. The two third-party player factories
 * are written out here as lambdas, while the others come from register functions. Service lookups
 * go through the container, which must therefore outlive the context's use.
 */
#include "store_context_service_impl.h"

#include "videowall/services/ezviz_service/ezviz_service.h"
#include "videowall/services/rtsp_service/rtsp_service.h"
#include "videowall/services/screenshot_service/screenshot_service.h"
#include "videowall/services/service_container.h"
#include "videowall/services/user_settings_service/user_settings_service.h"
#include "videowall/stores/events/alarm_event_store_factories.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/framework/shared_store_factories.h"
#include "videowall/stores/framework/store_context.h"
#include "videowall/stores/third_party_player/ezviz_player_store_impl.h"
#include "videowall/stores/third_party_player/rtsp_player_store_impl.h"

namespace desktop::videowall {

// Members are initialised in the order of their declaration, so _container is bound before
// _context reads the user settings through it. Changing the order of the declarations would break
// this.
StoreContextServiceImpl::StoreContextServiceImpl(ServiceContainer& container, Application::ApplicationType type,
                                                 QObject* parent)
    : StoreContextService(parent),
      _container(container),
      _context(std::make_shared<StoreContext>(_container.get<UserSettingsService>(), type)),
      _applicationType(type) {
  // The factories of the global context are registered here, each through registerStoreFactory and
  // in a fixed order, as the stores they make exist. The player-store and archive-store factories
  // take their services now; every other factory looks its services up in _container when called.
  registerCalendarStoreFactory(*_context);
  registerRequestAccessInSpaceStoreFactory(*_context, _container);
  registerPlayerStoreFactory(*_context, _container);
  registerPtzStoreFactory(*_context, _container);
  registerAutomationControlStoreFactory(*_context, _container);
  registerAlarmEventStoreFactory(*_context, _container);
  registerAlarmEventErrorStoreFactory(*_context);
  registerLiveStoreFactory(*_context, _container);
  registerArchiveStoreFactory(*_context, _container);
  registerAiReminderStoreFactory(*_context, _container);
  registerReportStoreFactory(*_context, _container);
  registerExportStoreFactory(*_context, _container);
  // The lambda captures the container by reference and not this, so it keeps working in a context
  // that outlives this service, as long as the container lives.
  registerStoreFactory<EzvizPlayerStore, EzvizStreamData>(
      *_context, [&container = _container](AbstractStore* parent, EzvizStreamData data) -> EzvizPlayerStore* {
        auto* ezvizService = container.get<EzvizService>();
        auto* screenshotService = container.get<ScreenshotService>();
        // Both services are needed: if either is absent, no store is made and the factory yields
        // null, which its caller has to expect.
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
        // The URL arrives by value and is moved into the store, so it must not be read after this
        // call.
        return new RtspPlayerStoreImpl(*screenshotService, *rtspService, std::move(url), parent);
      });
  registerValvoraStoreFactory(*_context, _container);
}

// The caller becomes a co-owner, so the context lives on while somebody holds it, even after this
// service is gone.
std::shared_ptr<StoreContext> StoreContextServiceImpl::getStoreContext() const {
  return _context;
}

}  // namespace desktop::videowall
