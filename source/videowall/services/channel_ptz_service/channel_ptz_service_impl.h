#pragma once

#include "videowall/services/channel_ptz_service/channel_ptz_service.h"

#include <rpc_client/rpc_client.h>

#include <memory>

namespace desktop::videowall {

class ChannelPtzServiceImpl : public ChannelPtzService {
  Q_OBJECT

public:
  ChannelPtzServiceImpl(agrpc::GrpcContext& context, QObject* parent);

  boost::asio::awaitable<SetHomeResponse> setHomePosition(const SetHomeRequest& request) override;
  boost::asio::awaitable<GoHomeResponse> goHomePosition(const GoHomeRequest& request) override;
  boost::asio::awaitable<AddPresetResponse> addPreset(const AddPresetRequest& request) override;
  boost::asio::awaitable<RemovePresetResponse> removePreset(const RemovePresetRequest& request) override;
  boost::asio::awaitable<SetPresetResponse> setPreset(const SetPresetRequest& request) override;
  boost::asio::awaitable<GoToPresetResponse> goToPreset(const GoToPresetRequest& request) override;
  boost::asio::awaitable<GetPresetsResponse> getPresets(const GetPresetsRequest& request) override;
  boost::asio::awaitable<AutofocusResponse> triggerAutoFocus(const AutofocusRequest& request) override;

  // Every client gets a stub on the channel at once, or none for a null channel; calls in flight
  // keep the stub they started with.
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

private:
  template <class Cloud>
  using Client = orvo::desktop::rpc::RpcClient<Cloud>;
  using HomeCloud = systems::orvo::api::desktop::v2::video::videoedge::channel::ptz::ChannelPtzService;
  using AddCloud =
      systems::orvo::api::ecosystem::v3::hx27svc::service::add_video_edge_channel_ptz_preset::AddVideoEdgeChannelPtzPresetService;
  using RemoveCloud = systems::orvo::api::ecosystem::v3::hx27svc::service::remove_video_edge_channel_ptz_preset::
      RemoveVideoEdgeChannelPtzPresetService;
  using SetCloud =
      systems::orvo::api::ecosystem::v3::hx27svc::service::set_video_edge_channel_ptz_preset::SetVideoEdgeChannelPtzPresetService;
  using GoToCloud = systems::orvo::api::ecosystem::v3::hx27svc::service::go_to_video_edge_channel_ptz_preset::
      GoToVideoEdgeChannelPtzPresetService;
  using GetCloud = systems::orvo::api::ecosystem::v3::hx27svc::service::get_video_edge_channel_ptz_presets::
      GetVideoEdgeChannelPtzPresetsService;
  using AutofocusCloud = systems::orvo::api::ecosystem::v3::hx27svc::service::trigger_video_edge_channel_ptz_autofocus::
      TriggerVideoEdgeChannelPtzAutofocusService;

  Client<HomeCloud> m_homeClient;
  Client<AddCloud> m_addClient;
  Client<RemoveCloud> m_removeClient;
  Client<SetCloud> m_setClient;
  Client<GoToCloud> m_goToClient;
  Client<GetCloud> m_getClient;
  Client<AutofocusCloud> m_autofocusClient;
};

}  // namespace desktop::videowall
