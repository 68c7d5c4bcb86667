/*
 * Drives LiveStreamSubscriptionImpl with a recording data provider and a recording power
 * subscription that write into one shared log, so the order of calls across both can be compared
 * as a single list. The fixture hands the provider to the subscription but keeps a raw pointer to
 * it, and the tests emit the provider's and the power side's signals by hand. Results are read
 * from the version counters, the sleeping flag, the updated signal and the log.
 */
#include "videowall/services/live_stream_service/live_stream_subscription_impl.h"
#include "videowall/services/power_management_service/power_management_subscription.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace desktop::videowall {
namespace {

// Both stand-ins only record what the subscription asks of them.
class Provider : public LiveStreamDataProvider {
public:
  explicit Provider(std::vector<std::string>& log) : log(log) {}
  const QImage& currentFrame() const override { return frame; }
  const std::vector<detections::Figure>& figures() const override { return figureList; }
  const detections::PirMotion& pirMotion() const override { return pir; }
  const detections::RadarMotion& radarMotion() const override { return radar; }
  void start() override { log.push_back("provider start"); }
  void stop() override { log.push_back("provider stop"); }

  std::vector<std::string>& log;
  QImage frame;
  std::vector<detections::Figure> figureList;
  detections::PirMotion pir;
  detections::RadarMotion radar;
};

class Power : public PowerManagementSubscription {
public:
  explicit Power(std::vector<std::string>& log) : log(log) {}
  void scheduleSleeping() override { log.push_back("schedule"); }
  // Locking and unlocking leave no entry, so no expectation on the log can notice these calls.
  void lockSleeping() override {}
  void unlockSleeping() override {}
  void startSleepCountdown() override { log.push_back("countdown"); }
  std::vector<std::string>& log;
};

struct Fixture {
  explicit Fixture(bool withPower) {
    auto owned = std::make_unique<Provider>(log);
    // Taken before the move below empties owned; from then on the pointer is valid only while the
    // subscription keeps the provider.
    provider = owned.get();
    if (withPower) {
      power = std::make_shared<Power>(log);
    }
    // Without power this passes a null pointer, the case of a channel that has no power
    // management.
    subscription = std::make_unique<LiveStreamSubscriptionImpl>(std::move(owned), power, nullptr);
  }
  // Declared first and so destroyed last: a call the subscription makes on its provider during
  // teardown still finds the vector.
  std::vector<std::string> log;
  Provider* provider = nullptr;
  std::shared_ptr<Power> power;
  std::unique_ptr<LiveStreamSubscriptionImpl> subscription;
};

TEST(LiveStreamSubscriptionImplTest, UpdatesRaiseTheirOwnVersion) {
  Fixture fixture(true);
  QSignalSpy updated(fixture.subscription.get(), &LiveStreamSubscription::updated);
  Provider& provider = *fixture.provider;
  Q_EMIT provider.frameUpdated();
  Q_EMIT provider.frameUpdated();
  Q_EMIT provider.figuresUpdated();
  Q_EMIT provider.pirMotionUpdated();
  Q_EMIT provider.radarMotionUpdated();
  Q_EMIT provider.radarMotionUpdated();
  Q_EMIT provider.radarMotionUpdated();
  const auto& subscription = *fixture.subscription;
  EXPECT_EQ(subscription.frameVersion(), 2u);
  EXPECT_EQ(subscription.figuresVersion(), 1u);
  EXPECT_EQ(subscription.pirMotionVersion(), 1u);
  EXPECT_EQ(subscription.radarMotionVersion(), 3u);
  // One signal per emission: 2 frames + 1 figures + 1 PIR + 3 radar = 7.
  EXPECT_EQ(updated.count(), 7);
  // Each frame restarts the sleep countdown.
  EXPECT_EQ(fixture.log, (std::vector<std::string>{"countdown", "countdown"}));
  // Comparing addresses shows that the subscription returns the provider's own objects and not
  // copies.
  EXPECT_EQ(&subscription.currentFrame(), &provider.frame);
  EXPECT_EQ(&subscription.figures(), &provider.figureList);
}

TEST(LiveStreamSubscriptionImplTest, SleepAndWakeUp) {
  Fixture fixture(true);
  auto& subscription = *fixture.subscription;
  QSignalSpy updated(&subscription, &LiveStreamSubscription::updated);
  subscription.start();
  // The wake-up that scheduling announces finds an awake channel: nothing happens.
  Q_EMIT fixture.power->wakeUp();
  EXPECT_EQ(updated.count(), 0);
  EXPECT_EQ(fixture.log, (std::vector<std::string>{"provider start", "schedule"}));

  Q_EMIT fixture.power->sleep();
  EXPECT_TRUE(subscription.isEdgeSleeping());
  EXPECT_EQ(updated.count(), 1);
  Q_EMIT fixture.power->wakeUp();
  EXPECT_FALSE(subscription.isEdgeSleeping());
  EXPECT_EQ(updated.count(), 2);
  // Sleeping adds the stop; waking adds a start and schedules the next sleep, which takes the log
  // from two entries to five.
  EXPECT_EQ(fixture.log, (std::vector<std::string>{"provider start", "schedule", "provider stop", "provider start",
                                                   "schedule"}));
  subscription.stop();
  EXPECT_EQ(fixture.log.back(), "provider stop");
}

TEST(LiveStreamSubscriptionImplTest, WithoutPowerSubscriptionNothingIsScheduled) {
  Fixture fixture(false);
  auto& subscription = *fixture.subscription;
  subscription.start();
  Q_EMIT fixture.provider->frameUpdated();
  // Called directly, as there is no power object to emit the signal. The channel is awake, so the
  // provider is not started twice.
  subscription.wakeUp();
  EXPECT_FALSE(subscription.isEdgeSleeping());
  EXPECT_EQ(fixture.log, (std::vector<std::string>{"provider start"}));
  EXPECT_EQ(subscription.frameVersion(), 1u);
}

}  // namespace
}  // namespace desktop::videowall
