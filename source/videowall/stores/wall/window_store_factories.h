#pragma once

#include <QString>

namespace desktop::videowall {

class ServiceContainer;
class StoreContext;

// Which implementation stands behind each store interface that the stores of a main window create,
// and with which services. Every window gets a context of its own, filled once when it opens; a
// factory looks the services it needs up in the container each time it runs.
class WindowStoreFactories {
public:
  // The container outlives every window.
  explicit WindowStoreFactories(const ServiceContainer& container);

  // Registers the factories on a window's fresh context in their fixed order, each through the
  // checked registration. windowId is the window's key among the user's windows.
  void registerIn(StoreContext& context, const QString& windowId) const;

private:
  const ServiceContainer& _container;
};

}  // namespace desktop::videowall
