#include "videowall/services/channel_ptz_service/channel_ptz_service_impl.h"

#include <rpc_client/logging_rpc_client_observer.h>

namespace desktop::videowall {

using Cloud = systems::orvo::api::desktop::v2::video::videoedge::channel::ptz::ChannelPtzService;

ChannelPtzServiceImpl::ChannelPtzServiceImpl(agrpc::GrpcContext& context, QObject* parent)
    : ChannelPtzService(parent),
      m_homeClient(context,
                   std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(Cloud::service_full_name())) {}

boost::asio::awaitable<ChannelPtzService::SetHomeResponse> ChannelPtzServiceImpl::setHomePosition(
    const SetHomeRequest& request) {
  co_return co_await m_homeClient.call<&Cloud::Stub::PrepareAsyncsetHome>(request);
}

boost::asio::awaitable<ChannelPtzService::GoHomeResponse> ChannelPtzServiceImpl::goHomePosition(
    const GoHomeRequest& request) {
  co_return co_await m_homeClient.call<&Cloud::Stub::PrepareAsyncgoToHome>(request);
}

void ChannelPtzServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  m_homeClient.setChannel(channel);
}

}  // namespace desktop::videowall
