#pragma once

namespace desktop::videowall {

class ServiceContainer;
class StoreContext;

// The factories that the global context and every window's context both register, built the same
// way in both. Each registers through the checked registration; the caller keeps its fixed order.
// The container outlives every context.

void registerCalendarStoreFactory(StoreContext& context);
// The player stores take their services now, for the context's whole life.
void registerPlayerStoreFactory(StoreContext& context, const ServiceContainer& container);
// One shared archive-store factory over the services it needs; none while one of them is missing.
void registerArchiveStoreFactory(StoreContext& context, const ServiceContainer& container);
// These look their services up in the container each time they run.
void registerRequestAccessInSpaceStoreFactory(StoreContext& context, const ServiceContainer& container);
void registerPtzStoreFactory(StoreContext& context, const ServiceContainer& container);
void registerAutomationControlStoreFactory(StoreContext& context, const ServiceContainer& container);
void registerLiveStoreFactory(StoreContext& context, const ServiceContainer& container);
void registerAiReminderStoreFactory(StoreContext& context, const ServiceContainer& container);
void registerReportStoreFactory(StoreContext& context, const ServiceContainer& container);
void registerExportStoreFactory(StoreContext& context, const ServiceContainer& container);
void registerValvoraStoreFactory(StoreContext& context, const ServiceContainer& container);

}  // namespace desktop::videowall
