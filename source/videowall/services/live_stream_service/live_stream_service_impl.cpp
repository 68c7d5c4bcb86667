/*
 * Hands out live stream subscriptions and lets equal requests share one object. A request becomes
 * a key that is looked up among weak references: a hit is woken and returned, while a miss builds
 * an optional power subscription, a data provider and the subscription around them, starts it and
 * records it. The hash owns no subscription, so the callers' shared pointers decide how long one
 * lives, and its destruction clears the entry.
 */
#include "videowall/services/live_stream_service/live_stream_service_impl.h"

#include "videowall/checks/checks.h"
#include "videowall/configuration/environment.h"
#include "videowall/repositories/player_data_repository/i_player_sources_repository.h"
#include "videowall/repositories/player_data_repository/player_sources_repository_factory.h"
#include "videowall/services/live_stream_service/live_stream_data_provider_impl.h"
#include "videowall/services/live_stream_service/live_stream_subscription_impl.h"
#include "videowall/services/power_management_service/power_management_service.h"
#include "videowall/stores/player/live_store_manager.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLiveStreamService, "live_stream_service")

namespace desktop::videowall {

// Mixes in the same fields that the key's operator== compares. Hashing anything that equality
// ignores would give equal keys different hashes and break the sharing.
size_t qHash(const LiveStreamServiceImpl::SubscriptionKey& key, size_t seed) noexcept {
  return qHashMulti(seed, key.id, key.mediaDeviceId, static_cast<int>(key.detection), key.pirMotion, key.radarMotion);
}

LiveStreamServiceImpl::LiveStreamServiceImpl(std::shared_ptr<StoreContext> storeContext,
                                             PowerManagementService& powerManagement,
                                             std::shared_ptr<PlayerSourcesRepositoryFactory> repositoryFactory,
                                             QObject* parent)
    : LiveStreamService(parent),
      _storeContext(std::move(storeContext)),
      _powerManagement(powerManagement),
      _repositoryFactory(std::move(repositoryFactory)) {
  VIDEOWALL_CHECK_RETURN(_repositoryFactory, "Invalid repository factory");
}

LiveStreamServiceImpl::~LiveStreamServiceImpl() = default;

void LiveStreamServiceImpl::wakeUpSubscription(const QSourceId& id) {
  qCInfo(lcLiveStreamService) << "Waking up subscription" << id;
  _powerManagement.wakeUpSubscription(id);
}

std::shared_ptr<LiveStreamSubscription> LiveStreamServiceImpl::subscribe(const QSourceId& id,
                                                                         const QString& mediaDeviceId,
                                                                         bool disableSleeping,
                                                                         detections::Type detection, bool pirMotion,
                                                                         bool radarMotion) {
  if (id.spaceId.isEmpty() || id.videoEdgeId.isEmpty() || id.channelId.isEmpty()) {
    qCWarning(lcLiveStreamService) << "Invalid source ID for subscription";
    return {};
  }
  // disableSleeping stays out of the key, so the request that creates the subscription settles its
  // power management for those who share it later.
  const SubscriptionKey key{id, mediaDeviceId, detection, pirMotion, radarMotion};
  // A missing key yields an empty weak pointer, whose lock() is null just as for an expired one. A
  // hit may be asleep, hence the wake-up before it is returned.
  if (auto existing = _subscriptions.value(key).lock()) {
    existing->wakeUp();
    return existing;
  }
  qCDebug(lcLiveStreamService) << "Create new subscription for" << id << mediaDeviceId;

  // Stays null when the caller, the environment or a missing factory rules sleeping out.
  std::shared_ptr<PowerManagementSubscription> power;
  if (!disableSleeping && environment::videoWallPowerManagement() && _repositoryFactory) {
    std::shared_ptr<IPlayerSourcesRepository> repository = _repositoryFactory->create();
    repository->init(id.spaceId);
    power = _powerManagement.subscribe(id, std::move(repository));
  }
  auto provider = std::make_unique<LiveStreamDataProviderImpl>(
      id, mediaDeviceId, detection, pirMotion, radarMotion, std::make_unique<LiveStoreManager>(_storeContext), nullptr);
  auto subscription = std::make_shared<LiveStreamSubscriptionImpl>(std::move(provider), std::move(power), nullptr);
  subscription->start();

  _subscriptions.insert(key, subscription);
  // The key is captured by value because the local one is gone by the time the signal fires.
  // Having this as context drops the connection if the service goes first.
  connect(subscription.get(), &QObject::destroyed, this, [this, key] {
    qCDebug(lcLiveStreamService) << "remove subscription for" << key.id;
    _subscriptions.remove(key);
  });
  return subscription;
}

}  // namespace desktop::videowall
