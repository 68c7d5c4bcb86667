#pragma once

#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_subscription.h"

#include <memory>

namespace desktop::videowall {

// Shares the service's record of its channel, so every change to the record is seen at once.
class MultiSpaceVideoWallSubscriptionImpl : public MultiSpaceVideoWallSubscription {
public:
  using Channel =
      systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::VideoWallChannel;

  MultiSpaceVideoWallSubscriptionImpl(std::shared_ptr<Channel> channel, PlayerStateClass::PlayerState state);

  Channel getChannel() const override;
  PlayerStateClass::PlayerState getState() const override;
  void setState(PlayerStateClass::PlayerState state) override;

private:
  std::shared_ptr<Channel> m_channel;
  PlayerStateClass::PlayerState m_state;
};

}  // namespace desktop::videowall
