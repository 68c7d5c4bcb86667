/*
 * Registers in a store context the factories from which a video-wall window builds its stores, and
 * wires those stores to the services in the container. The factories written out here look their
 * services up when they run, not when they are registered, and return nullptr before building
 * anything when one they cannot do without is missing. The helpers ahead of registerIn connect new
 * stores to services for the global sound, the channels of a space and the pages of the spaces
 * list; from then on data reaches the stores by signals.
 */
#include "window_store_factories.h"

#include "videowall/services/channel_preview_service/channel_preview_service.h"
#include "videowall/services/desktop_ipc_service/desktop_ipc_service.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service.h"
#include "videowall/services/service_container.h"
#include "videowall/services/settings_service/settings_service.h"
#include "videowall/services/simultaneous_playback_service/i_simultaneous_playback_service.h"
#include "videowall/services/slideshow_service/slideshow_service.h"
#include "videowall/services/space_list_service/space_list_service.h"
#include "videowall/services/space_service/space_service.h"
#include "videowall/services/stream_cambar_service/stream_cambar_service.h"
#include "videowall/services/tabs_service/tabs_service.h"
#include "videowall/services/user_settings_service/user_settings_service.h"
#include "videowall/stores/cam_bar/multi_space_cam_bar_store_impl.h"
#include "videowall/stores/cam_bar/multi_space_channels_cam_bar_store.h"
#include "videowall/stores/cam_bar/space_channels_prefetcher_impl.h"
#include "videowall/stores/cam_bar/spaces_cam_bar_store.h"
#include "videowall/stores/framework/abstract_store.h"
#include "videowall/stores/framework/shared_store_factories.h"
#include "videowall/stores/slideshow/slideshow_config_store_impl.h"
#include "videowall/stores/slideshow/slideshow_multispace_store_impl.h"
#include "videowall/stores/wall/search_layout_store_impl.h"
#include "videowall/stores/wall/tab_store_multi_space.h"
#include "videowall/stores/wall/toolbar_store.h"

#include <chrono>
#include <memory>

namespace desktop::videowall {

namespace {

// The global sound lives in the user settings: every toolbar and tab store of every window shows it,
// and a toggle in any of them goes there.
template <typename Store>
void wireGlobalSound(Store* store, UserSettingsService& userSettings) {
  // A toggle makes a round trip: the store only asks, and the service's globalSoundChanged comes
  // back to every connected store, the asking one included.
  QObject::connect(store, &Store::toggleGlobalSound, &userSettings, &UserSettingsService::toggleGlobalSound);
  QObject::connect(&userSettings, &UserSettingsService::globalSoundChanged, store, &Store::setGlobalSound);
  // The signal reports later changes only, so a new store is given the current value by hand.
  store->setGlobalSound(userSettings.isGlobalSoundEnabled());
}

// The channel list follows the camera bar of its space. The holder keeps the store's one
// subscription alive and goes with the store; a newer subscription's connections replace the old
// ones, so a subscription that others still share no longer feeds this store.
void followCamBar(MultiSpaceChannelsCamBarStore& store, const ServiceContainer& container) {
  struct Holder {
    std::shared_ptr<CamBarSubscription> subscription;
    QMetaObject::Connection updated;
    QMetaObject::Connection failed;
  };
  // Shared with the lambda below, which Qt destroys with its connection when the store goes; the
  // subscription is released with it.
  auto holder = std::make_shared<Holder>();
  QObject::connect(&store, &ChannelsCamBarStore::spaceIdChanged, &store,
                   [&store, &container, holder](const QString& spaceId) {
                     auto* service = container.get<StreamCambarService>();
                     std::shared_ptr<CamBarSubscription> subscription =
                         service ? service->subscribe(spaceId) : nullptr;
                     if (!subscription) {
                       return;
                     }
                     QObject::disconnect(holder->updated);
                     QObject::disconnect(holder->failed);
                     // Replaces the binding to the earlier subscription, so isLoading follows the
                     // new space alone.
                     store.bindableIsLoading().setBinding(subscription->bindableIsLoading().makeBinding());
                     // The lambdas are stored in connections of the subscription itself. A
                     // shared_ptr captured there would keep the subscription alive through its own
                     // connection, so they hold a weak_ptr and check it on each call.
                     const std::weak_ptr<CamBarSubscription> weak = subscription;
                     holder->updated = QObject::connect(subscription.get(), &CamBarSubscription::updated, &store,
                                                        [&store, weak] {
                                                          if (auto live = weak.lock()) {
                                                            store.update(live->getCambar());
                                                          }
                                                        });
                     holder->failed = QObject::connect(subscription.get(), &CamBarSubscription::errorOccurred, &store,
                                                       [&store, weak] {
                                                         if (!weak.expired()) {
                                                           Q_EMIT store.errorOccurred();
                                                         }
                                                       });
                     // A shared subscription may already hold a camera bar, for which no updated
                     // signal would come. Connecting first and then reading leaves no gap between
                     // the two.
                     store.update(subscription->getCambar());
                     // Moved in last: this can release the earlier subscription, and by now
                     // neither the binding nor the connections use it.
                     holder->subscription = std::move(subscription);
                   });
}

// Each page request of a spaces list becomes a subscription of the spaces-list service; only the
// newest one is kept.
void followSpacesList(SpacesCamBarStore& store, const ServiceContainer& container) {
  // A shared_ptr to a shared_ptr, because the lambda's captures are const: it can still replace
  // what the outer one points to, and the subscription lives on between requests.
  auto holder = std::make_shared<std::shared_ptr<SpaceListSubscription>>();
  QObject::connect(&store, &SpacesCamBarStore::newDataRequested, &store,
                   [&store, &container, holder](const SpacesCamBarStore::Pagination& pagination) {
                     auto* service = container.get<SpaceListService>();
                     // The search phrase is read at the time of the request, so a phrase changed
                     // in the store takes effect with its next request.
                     std::shared_ptr<SpaceListSubscription> subscription =
                         service ? service->subscribe(pagination, store.getSearchPhrase()) : nullptr;
                     if (!subscription) {
                       return;
                     }
                     // Weak, as in followCamBar, so that the connection does not keep its own
                     // sender alive; when the subscription is gone lock() gives null and the page
                     // is dropped.
                     const std::weak_ptr<SpaceListSubscription> weak = subscription;
                     QObject::connect(subscription.get(), &SpaceListSubscription::updated, &store, [&store, weak] {
                       if (auto live = weak.lock()) {
                         store.updateSpaceItems(live->getSpaces(), live->pageSize(), live->isForward());
                       }
                     });
                     *holder = std::move(subscription);
                   });
}

}  // namespace

WindowStoreFactories::WindowStoreFactories(const ServiceContainer& container) : _container(container) {}

// The lambdas capture the container by reference and use it each time a store is made, some even
// later on signals, so it has to outlive the context and the stores.
void WindowStoreFactories::registerIn(StoreContext& context, const QString& windowId) const {
  // The rows of stores this program does not build yet (calendar, PTZ, archive, export)
  // join here in their places once they exist.
  registerCalendarStoreFactory(context);
  registerStoreFactory<IToolbarStore>(context, [&container = _container](AbstractStore* parent) -> IToolbarStore* {
    auto* userSettings = container.get<UserSettingsService>();
    auto* desktopIpc = container.get<DesktopIpcService>();
    if (!userSettings || !desktopIpc) {
      return nullptr;
    }
    auto* store = new ToolbarStore(desktopIpc, parent);
    wireGlobalSound(store, *userSettings);
    return store;
  });
  // windowId is copied into the factory, which is kept after this call returns, when the reference
  // parameter may no longer be valid.
  registerStoreFactory<ITabStore>(
      context, [&container = _container, windowId](AbstractStore* parent) -> ITabStore* {
        auto* tabs = container.get<TabsService>();
        auto* userSettings = container.get<UserSettingsService>();
        auto* videoWall = container.get<MultiSpaceVideoWallService>();
        if (!tabs || !userSettings || !videoWall) {
          return nullptr;
        }
        // The channels of a space dragged from the camera bar come from its camera-bar stream.
        auto* camBars = container.get<StreamCambarService>();
        // The camera-bar service is optional here: without it the tab store is still made, with a
        // null prefetcher. The playback service is passed on as the container returns it, null
        // included.
        auto prefetcher = camBars ? std::make_unique<SpaceChannelsPrefetcherImpl>(camBars) : nullptr;
        auto* store = new TabStoreMultiSpace(tabs, userSettings, container.get<ISimultaneousPlaybackService>(),
                                             videoWall, std::move(prefetcher), windowId, parent);
        wireGlobalSound(store, *userSettings);
        return store;
      });
  registerStoreFactory<SlideshowStore>(
      context, [&container = _container](AbstractStore* parent) -> SlideshowStore* {
        auto* slideshows = container.get<SlideshowService>();
        auto* tabs = container.get<TabsService>();
        auto* videoWall = container.get<MultiSpaceVideoWallService>();
        if (!slideshows || !tabs || !videoWall) {
          return nullptr;
        }
        return new SlideshowMultispaceStoreImpl(slideshows, tabs, videoWall, parent);
      });
  registerStoreFactory<SlideshowConfigStore>(
      context, [&container = _container](AbstractStore* parent) -> SlideshowConfigStore* {
        auto* tabs = container.get<TabsService>();
        auto* slideshows = container.get<SlideshowService>();
        auto* camBars = container.get<StreamCambarService>();
        auto* previews = container.get<ChannelPreviewService>();
        if (!tabs || !slideshows || !camBars || !previews) {
          return nullptr;
        }
        return new SlideshowConfigStoreImpl(tabs, slideshows, camBars, previews, std::chrono::milliseconds(300),
                                            parent);
      });
  registerRequestAccessInSpaceStoreFactory(context, _container);
  registerPlayerStoreFactory(context, _container);
  // This and the search store below take no service, so their factories capture nothing and have
  // no case that returns nullptr.
  registerStoreFactory<MultiSpaceCamBarStore>(
      context, [](AbstractStore* parent) -> MultiSpaceCamBarStore* { return new MultiSpaceCamBarStoreImpl(parent); });
  registerStoreFactory<SearchCamBarStore>(
      context, [](AbstractStore* parent) -> SearchCamBarStore* { return new SearchCamBarStore(parent); });
  registerStoreFactory<ChannelsCamBarStore>(
      context, [&container = _container](AbstractStore* parent) -> ChannelsCamBarStore* {
        auto* previews = container.get<ChannelPreviewService>();
        auto* settings = container.get<SettingsService>();
        auto* spaces = container.get<SpaceService>();
        if (!previews || !settings || !spaces) {
          return nullptr;
        }
        auto* store = new MultiSpaceChannelsCamBarStore(previews, settings->persistedSettings(), spaces, parent);
        // Connected before the store is handed out, so the first space set on it is already
        // followed.
        followCamBar(*store, container);
        return store;
      });
  registerStoreFactory<ISpacesCamBarStore>(
      context, [&container = _container](AbstractStore* parent) -> ISpacesCamBarStore* {
        // No service is checked here: followSpacesList asks for it on each request, so the store
        // is made without one and its requests then bring no rows.
        auto* store = new SpacesCamBarStore(parent);
        followSpacesList(*store, container);
        return store;
      });
  registerStoreFactory<SearchLayoutStore>(
      context, [&container = _container](AbstractStore* parent) -> SearchLayoutStore* {
        auto* tabs = container.get<TabsService>();
        // The store takes the service itself, not a pointer, so the pointer has to be tested
        // before it is dereferenced.
        return tabs ? new SearchLayoutStoreImpl(*tabs, parent) : nullptr;
      });
  registerPtzStoreFactory(context, _container);
  registerAutomationControlStoreFactory(context, _container);
  registerLiveStoreFactory(context, _container);
  registerArchiveStoreFactory(context, _container);
  registerAiReminderStoreFactory(context, _container);
  registerReportStoreFactory(context, _container);
  registerExportStoreFactory(context, _container);
  registerValvoraStoreFactory(context, _container);
}

}  // namespace desktop::videowall
