/*
 * Stands in for the multi-space video wall service in store tests. A caller subscribes by space,
 * edge and channel and gets a shared subscription; the test reaches the same object through the
 * service's map and moves its state, which goes out as stateChanged. The channel limit travels the
 * same way, from setLimit through a signal.
 */
#pragma once

#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_service.h"
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_subscription.h"

#include <QString>

#include <map>
#include <memory>
#include <tuple>

namespace desktop::videowall::test {

// A channel whose state the test sets.
class FakeVideoWallSubscription : public MultiSpaceVideoWallSubscription {
  Q_OBJECT

public:
  using MultiSpaceVideoWallSubscription::MultiSpaceVideoWallSubscription;

  systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::VideoWallChannel getChannel()
      const override {
    return {};
  }
  PlayerStateClass::PlayerState getState() const override { return _state; }
  void setState(PlayerStateClass::PlayerState state) override {
    // Setting the current state again emits nothing, so kLoading on a fresh subscription is
    // silent.
    if (_state != state) {
      _state = state;
      Q_EMIT stateChanged(state);
    }
  }

private:
  PlayerStateClass::PlayerState _state = PlayerStateClass::kLoading;
};

// Hands out one subscription per primary channel, keeps a share of each, and reports the channel
// limit the test sets.
class FakeMultiSpaceVideoWallService : public MultiSpaceVideoWallService {
  Q_OBJECT

public:
  using Key = std::tuple<QString, QString, QString>;

  using MultiSpaceVideoWallService::MultiSpaceVideoWallService;

  std::shared_ptr<MultiSpaceVideoWallSubscription> subscribe(const QString& spaceId, const QString& edgeId,
                                                             const QString& channelId,
                                                             SubscriptionType type) override {
    if (type != kPrimary) {
      return nullptr;
    }
    // The reference matters: operator[] adds an empty pointer for a new key, and the assignment
    // below fills that map entry. Subscribing again with the same three ids returns the same
    // object.
    auto& subscription = subscriptions[{spaceId, edgeId, channelId}];
    if (!subscription) {
      subscription = std::make_shared<FakeVideoWallSubscription>();
    }
    return subscription;
  }
  int getLimitExceededValue() const override { return _limit; }
  EmployeeAccessRights getEmployeeAccessRights() const override { return {}; }

  void setLimit(int limit) {
    // Stored before the signal, so a slot that calls getLimitExceededValue() reads the new limit.
    // An unchanged limit is emitted too.
    _limit = limit;
    Q_EMIT limitExceededValueChanged(limit);
  }

  std::map<Key, std::shared_ptr<FakeVideoWallSubscription>> subscriptions;

private:
  int _limit = 0;
};

}  // namespace desktop::videowall::test
