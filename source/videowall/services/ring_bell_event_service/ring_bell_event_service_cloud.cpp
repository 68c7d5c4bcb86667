#include "videowall/services/ring_bell_event_service/ring_bell_event_service_cloud.h"

#include "videowall/services/ring_bell_event_service/ring_bell_event_subscription_cloud.h"

#include <videowall/rpc/response_case_name.h>

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>
#include <rpc_client/logging_rpc_client_observer.h>
#include <rpc_client/rpc_client.h>

#include <QLoggingCategory>

#include <exception>
#include <utility>

Q_LOGGING_CATEGORY(lcRingBellEventService, "doorbell_call_event_service")

namespace desktop::videowall {

namespace {

using UpdateCloud = systems::orvo::api::ecosystem::v3::hx27svc::service::update_ring_bell_event::UpdateRingBellEventService;

// The whole call lives in this frame: the channel held when the answer was given, its own client.
boost::asio::awaitable<void> updateRingBellEvent(RingBellEventServiceCloud::Request request,
                                                 agrpc::GrpcContext& context,
                                                 std::shared_ptr<grpc::Channel> channel) {
  try {
    orvo::desktop::rpc::RpcClient<UpdateCloud> client(
        context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(UpdateCloud::service_full_name()));
    client.setChannel(channel);
    const auto response = co_await client.call<&UpdateCloud::Stub::PrepareAsyncexecute>(request);
    if (response.has_failure()) {
      qCCritical(lcRingBellEventService).noquote()
          << "UpdateRingBellEvent failure:" << QString::fromStdString(rpc::oneofCaseName(response.failure(), "error"));
    }
  } catch (const std::exception& error) {
    qCCritical(lcRingBellEventService) << "UpdateRingBellEvent error:" << error.what();
  }
}

RingBellEventServiceCloud::Request makeRequest(const std::string& spaceId, const std::string& videoEdgeId,
                                               const std::string& channelId) {
  RingBellEventServiceCloud::Request request;
  request.set_space_id(spaceId);
  request.set_channel_id(channelId);
  request.set_video_edge_id(videoEdgeId);
  return request;
}

}  // namespace

RingBellEventServiceCloud::RingBellEventServiceCloud(agrpc::GrpcContext& context, QObject* parent)
    : RingBellEventService(parent), m_context(context) {}

void RingBellEventServiceCloud::acceptCall(const std::string& spaceId, const std::string& videoEdgeId,
                                           const std::string& channelId) {
  Request request = makeRequest(spaceId, videoEdgeId, channelId);
  request.mutable_accept();
  sendAnswer(std::move(request));
}

void RingBellEventServiceCloud::rejectCall(const std::string& spaceId, const std::string& videoEdgeId,
                                           const std::string& channelId) {
  Request request = makeRequest(spaceId, videoEdgeId, channelId);
  request.mutable_decline();
  sendAnswer(std::move(request));
}

void RingBellEventServiceCloud::sendAnswer(Request request) {
  // Nobody waits for the answer and nothing cancels it; the handle is only kept while it runs.
  const std::uint64_t id = m_nextAnswer++;
  m_answers.emplace(id, CoroUtils::Cancelable());
  CoroUtils::Cancelable handle = CoroUtils::spawn(QtAsio::Executor<true>(this), runAnswer(std::move(request), id));
  // An answer that ended before its first suspension has already left the table.
  if (const auto it = m_answers.find(id); it != m_answers.end()) {
    it->second = std::move(handle);
  }
}

boost::asio::awaitable<void> RingBellEventServiceCloud::runAnswer(Request request, std::uint64_t id) {
  co_await updateRingBellEvent(std::move(request), m_context, m_channel);
  m_answers.erase(id);
}

std::shared_ptr<RingBellEventSubscription> RingBellEventServiceCloud::subscribeForCallEvents(
    const std::string& spaceId, const std::string& videoEdgeId, const std::string& channelId) {
  auto subscription =
      std::make_shared<RingBellEventSubscriptionCloud>(m_context, m_channel, spaceId, videoEdgeId, channelId);
  connect(this, &RingBellEventServiceCloud::channelChanged, subscription.get(),
          &RingBellEventSubscriptionCloud::setChannel, Qt::DirectConnection);
  return subscription;
}

void RingBellEventServiceCloud::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  if (channel == m_channel) {
    return;
  }
  m_channel = channel;
  Q_EMIT channelChanged(channel);
}

}  // namespace desktop::videowall
