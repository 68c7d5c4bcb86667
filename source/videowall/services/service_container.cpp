#include "service_container.h"

#include "videowall/checks/checks.h"

#include <QDebug>

namespace desktop::videowall {

ServiceContainer::ServiceContainer() {
  _servicesMap.max_load_factor(1.0F);
}

const std::vector<Service*>& ServiceContainer::services() const {
  return _services;
}

Service* ServiceContainer::find(const QMetaObject* iface) const {
  const auto found = _servicesMap.find(iface);
  if (found == _servicesMap.end()) {
    // The default category reaches the log through the Qt message handler.
    qCritical() << "Service not found:" << iface->className();
    return nullptr;
  }
  return found->second;
}

// The interfaces between a service's class and Service are its keys; Service and QObject never are,
// so one walk up the superclass chain files the service under everything callers may ask for.
// A class without a meta-object of its own is found only under its interface. A second service whose
// chain shares a meta-object with an earlier one fails at that meta-object: keys filed before the
// failure stay in place and the service is not listed.
void ServiceContainer::registerService(Service* service) {
  VIDEOWALL_CHECK(service, "Service pointer is null");
  for (const QMetaObject* iface = service->metaObject(); iface != &Service::staticMetaObject;
       iface = iface->superClass()) {
    VIDEOWALL_CHECK(!_servicesMap.contains(iface), "Service already registered");
    _servicesMap.emplace(iface, service);
  }
  _services.push_back(service);
}

}  // namespace desktop::videowall
