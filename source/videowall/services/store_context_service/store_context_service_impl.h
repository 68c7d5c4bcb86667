#pragma once

#include "store_context_service.h"
#include "videowall/application/application.h"

namespace desktop::videowall {

class ServiceContainer;

class StoreContextServiceImpl : public StoreContextService {
  Q_OBJECT

public:
  // Builds the global context over the user-settings service of container, which must be
  // registered already.
  StoreContextServiceImpl(ServiceContainer& container, Application::ApplicationType type, QObject* parent);

  std::shared_ptr<StoreContext> getStoreContext() const override;

private:
  // Where the factories look up the services of the stores they make.
  ServiceContainer& _container;
  std::shared_ptr<StoreContext> _context;
  Application::ApplicationType _applicationType;
};

}  // namespace desktop::videowall
