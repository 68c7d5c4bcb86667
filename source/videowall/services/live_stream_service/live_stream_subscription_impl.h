/*
 * Joins one data provider with an optional power subscription behind the subscription interface.
 * The provider supplies the data and the update signals, the private slots turn those into version
 * numbers and updated(), and the power subscription's signals drive sleep() and wakeUp().
 */
#pragma once

#include "videowall/services/live_stream_service/live_stream_data_provider.h"
#include "videowall/services/live_stream_service/live_stream_subscription.h"

#include <memory>

namespace desktop::videowall {

class PowerManagementSubscription;

// Counts the provider's updates and lets power management put the channel to sleep and wake it.
class LiveStreamSubscriptionImpl : public LiveStreamSubscription {
  Q_OBJECT

public:
  // Without a power subscription the channel never sleeps.
  LiveStreamSubscriptionImpl(std::unique_ptr<LiveStreamDataProvider> provider,
                             std::shared_ptr<PowerManagementSubscription> powerSubscription, QObject* parent);
  ~LiveStreamSubscriptionImpl() override;

  void start() override;
  void stop() override;
  const QImage& currentFrame() const override;
  const std::vector<detections::Figure>& figures() const override;
  const detections::PirMotion& pirMotion() const override;
  const detections::RadarMotion& radarMotion() const override;
  uint64_t frameVersion() const override;
  uint64_t figuresVersion() const override;
  uint64_t pirMotionVersion() const override;
  uint64_t radarMotionVersion() const override;
  bool isEdgeSleeping() const override;
  void wakeUp() override;

private Q_SLOTS:
  void sleep();
  void onFiguresUpdated();
  void onFrameUpdated();
  void onPirMotionUpdated();
  void onRadarMotionUpdated();

private:
  // Owned by this object alone, so references returned by the data getters must not be kept beyond
  // the subscription's life.
  std::unique_ptr<LiveStreamDataProvider> _provider;
  // May be null.
  std::shared_ptr<PowerManagementSubscription> _powerSubscription;
  // Set by sleep() and cleared by wakeUp(); start() and stop() do not change it.
  bool _edgeSleeping = false;
  // The counters are independent of each other, and 0 means that no update of that kind has
  // arrived yet.
  uint64_t _frameVersion = 0;
  uint64_t _figuresVersion = 0;
  uint64_t _pirMotionVersion = 0;
  uint64_t _radarMotionVersion = 0;
};

}  // namespace desktop::videowall
