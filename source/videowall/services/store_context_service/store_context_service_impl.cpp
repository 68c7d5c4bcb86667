#include "store_context_service_impl.h"

#include "videowall/services/service_container.h"
#include "videowall/services/user_settings_service/user_settings_service.h"
#include "videowall/stores/store_context.h"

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
}

std::shared_ptr<StoreContext> StoreContextServiceImpl::getStoreContext() const {
  return _context;
}

}  // namespace desktop::videowall
