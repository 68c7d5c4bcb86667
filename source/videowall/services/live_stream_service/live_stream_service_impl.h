#pragma once

#include "videowall/services/live_stream_service/live_stream_service.h"

#include <QHash>

#include <memory>

namespace desktop::videowall {

class PlayerSourcesRepositoryFactory;
class PowerManagementService;
class StoreContext;

// Keeps one subscription per distinct request while somebody holds it; each plays its channel
// through a live store of the given store context. No meta-object of its own: the service container
// files it under its interface only.
class LiveStreamServiceImpl : public LiveStreamService {
public:
  // The repository factory gives the power subscriptions their sources.
  LiveStreamServiceImpl(std::shared_ptr<StoreContext> storeContext, PowerManagementService& powerManagement,
                        std::shared_ptr<PlayerSourcesRepositoryFactory> repositoryFactory, QObject* parent);
  ~LiveStreamServiceImpl() override;

  void wakeUpSubscription(const QSourceId& id) override;
  std::shared_ptr<LiveStreamSubscription> subscribe(const QSourceId& id, const QString& mediaDeviceId,
                                                    bool disableSleeping, detections::Type detection, bool pirMotion,
                                                    bool radarMotion) override;

  // What makes two requests share a subscription; whether sleeping is allowed does not count.
  struct SubscriptionKey {
    QSourceId id;
    QString mediaDeviceId;
    detections::Type detection = detections::None;
    bool pirMotion = false;
    bool radarMotion = false;

    bool operator==(const SubscriptionKey&) const = default;
  };

private:
  QHash<SubscriptionKey, std::weak_ptr<LiveStreamSubscription>> _subscriptions;
  std::shared_ptr<StoreContext> _storeContext;
  PowerManagementService& _powerManagement;
  std::shared_ptr<PlayerSourcesRepositoryFactory> _repositoryFactory;
};

size_t qHash(const LiveStreamServiceImpl::SubscriptionKey& key, size_t seed = 0) noexcept;

}  // namespace desktop::videowall
