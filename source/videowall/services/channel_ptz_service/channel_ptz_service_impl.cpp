#include "videowall/services/channel_ptz_service/channel_ptz_service_impl.h"

#include <rpc_client/logging_rpc_client_observer.h>

namespace desktop::videowall {

namespace {

// Each client logs its exchanges under its service's full name.
template <class Cloud>
orvo::desktop::rpc::RpcClient<Cloud> makeClient(agrpc::GrpcContext& context) {
  return orvo::desktop::rpc::RpcClient<Cloud>(
      context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(Cloud::service_full_name()));
}

}  // namespace

ChannelPtzServiceImpl::ChannelPtzServiceImpl(agrpc::GrpcContext& context, QObject* parent)
    : ChannelPtzService(parent),
      m_homeClient(makeClient<HomeCloud>(context)),
      m_addClient(makeClient<AddCloud>(context)),
      m_removeClient(makeClient<RemoveCloud>(context)),
      m_setClient(makeClient<SetCloud>(context)),
      m_goToClient(makeClient<GoToCloud>(context)),
      m_getClient(makeClient<GetCloud>(context)),
      m_autofocusClient(makeClient<AutofocusCloud>(context)) {}

boost::asio::awaitable<ChannelPtzService::SetHomeResponse> ChannelPtzServiceImpl::setHomePosition(
    const SetHomeRequest& request) {
  co_return co_await m_homeClient.call<&HomeCloud::Stub::PrepareAsyncsetHome>(request);
}

boost::asio::awaitable<ChannelPtzService::GoHomeResponse> ChannelPtzServiceImpl::goHomePosition(
    const GoHomeRequest& request) {
  co_return co_await m_homeClient.call<&HomeCloud::Stub::PrepareAsyncgoToHome>(request);
}

boost::asio::awaitable<ChannelPtzService::AddPresetResponse> ChannelPtzServiceImpl::addPreset(
    const AddPresetRequest& request) {
  co_return co_await m_addClient.call<&AddCloud::Stub::PrepareAsyncexecute>(request);
}

boost::asio::awaitable<ChannelPtzService::RemovePresetResponse> ChannelPtzServiceImpl::removePreset(
    const RemovePresetRequest& request) {
  co_return co_await m_removeClient.call<&RemoveCloud::Stub::PrepareAsyncexecute>(request);
}

boost::asio::awaitable<ChannelPtzService::SetPresetResponse> ChannelPtzServiceImpl::setPreset(
    const SetPresetRequest& request) {
  co_return co_await m_setClient.call<&SetCloud::Stub::PrepareAsyncexecute>(request);
}

boost::asio::awaitable<ChannelPtzService::GoToPresetResponse> ChannelPtzServiceImpl::goToPreset(
    const GoToPresetRequest& request) {
  co_return co_await m_goToClient.call<&GoToCloud::Stub::PrepareAsyncexecute>(request);
}

boost::asio::awaitable<ChannelPtzService::GetPresetsResponse> ChannelPtzServiceImpl::getPresets(
    const GetPresetsRequest& request) {
  co_return co_await m_getClient.call<&GetCloud::Stub::PrepareAsyncexecute>(request);
}

boost::asio::awaitable<ChannelPtzService::AutofocusResponse> ChannelPtzServiceImpl::triggerAutoFocus(
    const AutofocusRequest& request) {
  co_return co_await m_autofocusClient.call<&AutofocusCloud::Stub::PrepareAsyncexecute>(request);
}

void ChannelPtzServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  m_homeClient.setChannel(channel);
  m_addClient.setChannel(channel);
  m_removeClient.setChannel(channel);
  m_setClient.setChannel(channel);
  m_goToClient.setChannel(channel);
  m_getClient.setChannel(channel);
  m_autofocusClient.setChannel(channel);
}

}  // namespace desktop::videowall
