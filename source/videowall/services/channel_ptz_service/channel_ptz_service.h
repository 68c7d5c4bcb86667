#pragma once

#include "videowall/services/service.h"

#include <v2/video/videoedge/channel/ptz/channel_ptz_service.grpc.pb.h>

#include <boost/asio/awaitable.hpp>

namespace desktop::videowall {

// The PTZ calls of a live channel that go through the cloud: storing and recalling the camera's
// home position.
class ChannelPtzService : public Service {
  Q_OBJECT

public:
  using SetHomeRequest = systems::orvo::api::desktop::v2::video::videoedge::channel::ptz::SetChannelPtzHomeRequest;
  using SetHomeResponse = systems::orvo::api::desktop::v2::video::videoedge::channel::ptz::SetChannelPtzHomeResponse;
  using GoHomeRequest = systems::orvo::api::desktop::v2::video::videoedge::channel::ptz::GoToChannelPtzHomeRequest;
  using GoHomeResponse = systems::orvo::api::desktop::v2::video::videoedge::channel::ptz::GoToChannelPtzHomeResponse;

  using Service::Service;

  // The request must stay alive until the awaitable has completed. Raise "Channel is not set"
  // without a channel and GrpcStatusException for a status other than OK.
  virtual boost::asio::awaitable<SetHomeResponse> setHomePosition(const SetHomeRequest& request) = 0;
  virtual boost::asio::awaitable<GoHomeResponse> goHomePosition(const GoHomeRequest& request) = 0;
};

}  // namespace desktop::videowall
