/*
 * Passes a data provider's picture, figures and motion on to the subscription's user, counts the
 * updates of each kind and runs the sleep cycle. A provider signal raises its counter and then
 * emits updated(), while the data getters read straight from the provider. Sleeping stops the
 * provider and waking starts it again, with _edgeSleeping telling the two states apart.
 */
#include "videowall/services/live_stream_service/live_stream_subscription_impl.h"

#include "videowall/services/power_management_service/power_management_subscription.h"

namespace desktop::videowall {

LiveStreamSubscriptionImpl::LiveStreamSubscriptionImpl(std::unique_ptr<LiveStreamDataProvider> provider,
                                                       std::shared_ptr<PowerManagementSubscription> powerSubscription,
                                                       QObject* parent)
    : LiveStreamSubscription(parent), _provider(std::move(provider)), _powerSubscription(std::move(powerSubscription)) {
  connect(_provider.get(), &LiveStreamDataProvider::figuresUpdated, this, &LiveStreamSubscriptionImpl::onFiguresUpdated);
  connect(_provider.get(), &LiveStreamDataProvider::pirMotionUpdated, this,
          &LiveStreamSubscriptionImpl::onPirMotionUpdated);
  connect(_provider.get(), &LiveStreamDataProvider::radarMotionUpdated, this,
          &LiveStreamSubscriptionImpl::onRadarMotionUpdated);
  connect(_provider.get(), &LiveStreamDataProvider::frameUpdated, this, &LiveStreamSubscriptionImpl::onFrameUpdated);
  // The power subscription is optional, so each later use of it is guarded in the same way.
  if (_powerSubscription) {
    connect(_powerSubscription.get(), &PowerManagementSubscription::wakeUp, this, &LiveStreamSubscriptionImpl::wakeUp);
    connect(_powerSubscription.get(), &PowerManagementSubscription::sleep, this, &LiveStreamSubscriptionImpl::sleep);
  }
}

LiveStreamSubscriptionImpl::~LiveStreamSubscriptionImpl() = default;

// The provider runs before sleeping is scheduled, so the schedule applies to a channel that is
// already playing.
void LiveStreamSubscriptionImpl::start() {
  _provider->start();
  if (_powerSubscription) {
    _powerSubscription->scheduleSleeping();
  }
}

// Leaves _edgeSleeping alone: after a stop() on an awake channel, wakeUp() returns early and only
// start() resumes the provider.
void LiveStreamSubscriptionImpl::stop() { _provider->stop(); }

const QImage& LiveStreamSubscriptionImpl::currentFrame() const { return _provider->currentFrame(); }

const std::vector<detections::Figure>& LiveStreamSubscriptionImpl::figures() const { return _provider->figures(); }

const detections::PirMotion& LiveStreamSubscriptionImpl::pirMotion() const { return _provider->pirMotion(); }

const detections::RadarMotion& LiveStreamSubscriptionImpl::radarMotion() const { return _provider->radarMotion(); }

uint64_t LiveStreamSubscriptionImpl::frameVersion() const { return _frameVersion; }

uint64_t LiveStreamSubscriptionImpl::figuresVersion() const { return _figuresVersion; }

uint64_t LiveStreamSubscriptionImpl::pirMotionVersion() const { return _pirMotionVersion; }

uint64_t LiveStreamSubscriptionImpl::radarMotionVersion() const { return _radarMotionVersion; }

bool LiveStreamSubscriptionImpl::isEdgeSleeping() const { return _edgeSleeping; }

void LiveStreamSubscriptionImpl::wakeUp() {
  // Also reached by the wake-up that scheduling itself announces: an awake channel stays as it is.
  if (!_edgeSleeping) {
    return;
  }
  // Cleared before scheduleSleeping() below, whose own wake-up signal leads back into this method
  // and must find the channel awake. Otherwise the method would run again from within itself.
  _edgeSleeping = false;
  Q_EMIT updated();
  _provider->start();
  if (_powerSubscription) {
    _powerSubscription->scheduleSleeping();
  }
}

// The flag is set before updated() goes out, so a listener that asks isEdgeSleeping() gets the new
// state.
void LiveStreamSubscriptionImpl::sleep() {
  _edgeSleeping = true;
  _provider->stop();
  Q_EMIT updated();
}

void LiveStreamSubscriptionImpl::onFiguresUpdated() {
  // Raised before the signal, so a listener comparing versions sees the change: the first update
  // takes it from 0 to 1.
  ++_figuresVersion;
  Q_EMIT updated();
}

void LiveStreamSubscriptionImpl::onFrameUpdated() {
  // Runs for each new frame; figures and motion do not touch the countdown.
  if (_powerSubscription) {
    _powerSubscription->startSleepCountdown();
  }
  ++_frameVersion;
  Q_EMIT updated();
}

void LiveStreamSubscriptionImpl::onPirMotionUpdated() {
  ++_pirMotionVersion;
  Q_EMIT updated();
}

void LiveStreamSubscriptionImpl::onRadarMotionUpdated() {
  ++_radarMotionVersion;
  Q_EMIT updated();
}

}  // namespace desktop::videowall
