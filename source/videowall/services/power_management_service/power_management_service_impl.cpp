/*
 * Hands out one shared power management subscription per source and forwards wake-ups to it. The
 * map holds weak pointers, so the callers decide how long a subscription lives, and its destroyed
 * signal clears the entry.
 */
#include "videowall/services/power_management_service/power_management_service_impl.h"

#include "videowall/services/power_management_service/power_management_subscription_impl.h"

#include "videowall/repositories/player_data_repository/i_player_sources_repository.h"

namespace desktop::videowall {

std::shared_ptr<PowerManagementSubscription> PowerManagementServiceImpl::subscribe(
    const QSourceId& id, std::shared_ptr<IPlayerSourcesRepository> repository) {
  // An unknown id yields an empty weak pointer, whose lock is null. When a live one is found, the
  // repository passed in is not used.
  if (std::shared_ptr<PowerManagementSubscription> live = subscriptions.value(id).lock()) {
    qCInfo(lcPowerManagement) << "reusing subscription for" << id;
    return live;
  }
  qCInfo(lcPowerManagement) << "creating subscription for" << id;
  auto subscription = std::make_shared<PowerManagementSubscriptionImpl>(id, std::move(repository));
  connect(subscription.get(), &QObject::destroyed, this, [this, id] {
    qCInfo(lcPowerManagement) << "destroying subscription for" << id;
    subscriptions.remove(id);
  });
  subscriptions.insert(id, subscription);
  return subscription;
}

void PowerManagementServiceImpl::wakeUpSubscription(const QSourceId& id) {
  // The locked pointer keeps the subscription alive while the slots run, even if one of them drops
  // the last other reference.
  if (const std::shared_ptr<PowerManagementSubscription> live = subscriptions.value(id).lock()) {
    Q_EMIT live->wakeUp();
  }
}

}  // namespace desktop::videowall
