#pragma once

#include "service.h"

#include <unordered_map>
#include <vector>

namespace desktop::videowall {

// The registry through which code finds a service by the meta-object of its interface. It does not
// own the services: the application object is their QObject parent.
class ServiceContainer {
public:
  ServiceContainer();

  // Files the service under its own meta-object and every one between it and Service. A null
  // service or a meta-object that is already taken fails the throwing check.
  void registerService(Service* service);

  // The service registered under I, or null (logged) when there is none.
  template <typename I>
  I* get() const {
    return static_cast<I*>(find(&I::staticMetaObject));
  }

  // Registration order, for init; shutdown walks it backwards.
  const std::vector<Service*>& services() const;

private:
  Service* find(const QMetaObject* iface) const;

  std::vector<Service*> _services;
  std::unordered_map<const QMetaObject*, Service*> _servicesMap;
};

}  // namespace desktop::videowall
