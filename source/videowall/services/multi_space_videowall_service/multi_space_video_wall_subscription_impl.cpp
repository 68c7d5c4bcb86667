/*
 * Keeps a shared pointer to a channel record beside a player state of its own, handing the record
 * out by copy and announcing state changes by signal.
 */
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_subscription_impl.h"

#include <utility>

namespace desktop::videowall {

MultiSpaceVideoWallSubscriptionImpl::MultiSpaceVideoWallSubscriptionImpl(std::shared_ptr<Channel> channel,
                                                                         PlayerStateClass::PlayerState state)
    : m_channel(std::move(channel)), m_state(state) {}

MultiSpaceVideoWallSubscriptionImpl::Channel MultiSpaceVideoWallSubscriptionImpl::getChannel() const {
  return m_channel ? *m_channel : Channel();
}

PlayerStateClass::PlayerState MultiSpaceVideoWallSubscriptionImpl::getState() const { return m_state; }

void MultiSpaceVideoWallSubscriptionImpl::setState(PlayerStateClass::PlayerState state) {
  if (state == m_state) {
    return;
  }
  // Stored before the signal, so a handler that calls getState() already reads the new value.
  m_state = state;
  Q_EMIT stateChanged(state);
}

}  // namespace desktop::videowall
