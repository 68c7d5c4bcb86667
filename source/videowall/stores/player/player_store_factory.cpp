/*
 * Builds a PlayerStore from the factory's services and hands it to its parent.
 */
#include "player_store_factory.h"

#include "videowall/model/session_rules.h"
#include "videowall/services/cloud_service/cloud_service.h"
#include "videowall/stores/player/player_store.h"

namespace desktop::videowall {

IPlayerStore* PlayerStoreFactory::operator()(AbstractStore* parent) const {
  auto* store = new PlayerStore(channelPreviewService, driftwingService, settingsService, systemPermissionsService,
                                simultaneousPlaybackService, calendarService, screenshotService,
                                powerManagementService, kBootDelay, parent);
  // Judged once, at creation; without a cloud service the answer is false, and the null pointer is
  // not followed.
  store->setIsAccessRequestPossible(cloudService && model::canRequestAccess(cloudService->sessionContext()));
  return store;
}

}  // namespace desktop::videowall
