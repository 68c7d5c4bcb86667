#pragma once

#include "videowall/stores/player/player_state_class.h"

#include <v3/hx27svc/service/stream_multi_space_video_wall/video_wall_channel.pb.h>

#include <QObject>

namespace desktop::videowall {

// One channel of the video wall as the cloud describes it, shared by every cell that shows the
// channel. Holders re-read the record on updated().
class MultiSpaceVideoWallSubscription : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

  // A copy of the channel's record; an empty message while none is held.
  virtual systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::VideoWallChannel
  getChannel() const = 0;
  virtual PlayerStateClass::PlayerState getState() const = 0;
  // Only the service that handed the subscription out changes its state.
  virtual void setState(PlayerStateClass::PlayerState state) = 0;

Q_SIGNALS:
  void updated();
  void stateChanged(desktop::videowall::PlayerStateClass::PlayerState state);
};

}  // namespace desktop::videowall
