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

public Q_SLOTS:
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

private:
  orvo::desktop::rpc::RpcClient<
      systems::orvo::api::desktop::v2::video::videoedge::channel::ptz::ChannelPtzService> m_homeClient;
};

}  // namespace desktop::videowall
