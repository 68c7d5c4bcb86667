#pragma once

#include "videowall/services/service.h"

#include <v2/video/videoedge/channel/ptz/channel_ptz_service.grpc.pb.h>
#include <v3/hx27svc/service/add_video_edge_channel_ptz_preset/service.grpc.pb.h>
#include <v3/hx27svc/service/get_video_edge_channel_ptz_presets/service.grpc.pb.h>
#include <v3/hx27svc/service/go_to_video_edge_channel_ptz_preset/service.grpc.pb.h>
#include <v3/hx27svc/service/remove_video_edge_channel_ptz_preset/service.grpc.pb.h>
#include <v3/hx27svc/service/set_video_edge_channel_ptz_preset/service.grpc.pb.h>
#include <v3/hx27svc/service/trigger_video_edge_channel_ptz_autofocus/service.grpc.pb.h>

#include <boost/asio/awaitable.hpp>

namespace desktop::videowall {

// The PTZ calls of a live channel that go through the cloud: the camera's home position, its
// presets and a one-shot autofocus. Answers are handed over whole; a refusal inside the answer is a
// normal result.
class ChannelPtzService : public Service {
  Q_OBJECT

public:
  using SetHomeRequest = systems::orvo::api::desktop::v2::video::videoedge::channel::ptz::SetChannelPtzHomeRequest;
  using SetHomeResponse = systems::orvo::api::desktop::v2::video::videoedge::channel::ptz::SetChannelPtzHomeResponse;
  using GoHomeRequest = systems::orvo::api::desktop::v2::video::videoedge::channel::ptz::GoToChannelPtzHomeRequest;
  using GoHomeResponse = systems::orvo::api::desktop::v2::video::videoedge::channel::ptz::GoToChannelPtzHomeResponse;
  using AddPresetRequest =
      systems::orvo::api::ecosystem::v3::hx27svc::service::add_video_edge_channel_ptz_preset::AddVideoEdgeChannelPtzPresetRequest;
  using AddPresetResponse =
      systems::orvo::api::ecosystem::v3::hx27svc::service::add_video_edge_channel_ptz_preset::AddVideoEdgeChannelPtzPresetResponse;
  using RemovePresetRequest = systems::orvo::api::ecosystem::v3::hx27svc::service::
      remove_video_edge_channel_ptz_preset::RemoveVideoEdgeChannelPtzPresetRequest;
  using RemovePresetResponse = systems::orvo::api::ecosystem::v3::hx27svc::service::
      remove_video_edge_channel_ptz_preset::RemoveVideoEdgeChannelPtzPresetResponse;
  using SetPresetRequest =
      systems::orvo::api::ecosystem::v3::hx27svc::service::set_video_edge_channel_ptz_preset::SetVideoEdgeChannelPtzPresetRequest;
  using SetPresetResponse =
      systems::orvo::api::ecosystem::v3::hx27svc::service::set_video_edge_channel_ptz_preset::SetVideoEdgeChannelPtzPresetResponse;
  using GoToPresetRequest = systems::orvo::api::ecosystem::v3::hx27svc::service::go_to_video_edge_channel_ptz_preset::
      GoToVideoEdgeChannelPtzPresetRequest;
  using GoToPresetResponse = systems::orvo::api::ecosystem::v3::hx27svc::service::go_to_video_edge_channel_ptz_preset::
      GoToVideoEdgeChannelPtzPresetResponse;
  using GetPresetsRequest = systems::orvo::api::ecosystem::v3::hx27svc::service::get_video_edge_channel_ptz_presets::
      GetVideoEdgeChannelPtzPresetsRequest;
  using GetPresetsResponse = systems::orvo::api::ecosystem::v3::hx27svc::service::get_video_edge_channel_ptz_presets::
      GetVideoEdgeChannelPtzPresetsResponse;
  using AutofocusRequest = systems::orvo::api::ecosystem::v3::hx27svc::service::
      trigger_video_edge_channel_ptz_autofocus::TriggerVideoEdgeChannelPtzAutofocusRequest;
  using AutofocusResponse = systems::orvo::api::ecosystem::v3::hx27svc::service::
      trigger_video_edge_channel_ptz_autofocus::TriggerVideoEdgeChannelPtzAutofocusResponse;

  using Service::Service;

  // The request must stay alive until the awaitable has completed. Each raises "Channel is not
  // set" without a channel and GrpcStatusException for a status other than OK.
  virtual boost::asio::awaitable<SetHomeResponse> setHomePosition(const SetHomeRequest& request) = 0;
  virtual boost::asio::awaitable<GoHomeResponse> goHomePosition(const GoHomeRequest& request) = 0;
  virtual boost::asio::awaitable<AddPresetResponse> addPreset(const AddPresetRequest& request) = 0;
  virtual boost::asio::awaitable<RemovePresetResponse> removePreset(const RemovePresetRequest& request) = 0;
  virtual boost::asio::awaitable<SetPresetResponse> setPreset(const SetPresetRequest& request) = 0;
  virtual boost::asio::awaitable<GoToPresetResponse> goToPreset(const GoToPresetRequest& request) = 0;
  virtual boost::asio::awaitable<GetPresetsResponse> getPresets(const GetPresetsRequest& request) = 0;
  virtual boost::asio::awaitable<AutofocusResponse> triggerAutoFocus(const AutofocusRequest& request) = 0;
};

}  // namespace desktop::videowall
