#pragma once

namespace desktop::videowall {

class ServiceContainer;
class StoreContext;

// The factories of the alarm-event window stores, which only the global context has. The event
// store's factory looks its services up in the container each time it runs; the container outlives
// the context.
void registerAlarmEventStoreFactory(StoreContext& context, const ServiceContainer& container);
void registerAlarmEventErrorStoreFactory(StoreContext& context);

}  // namespace desktop::videowall
