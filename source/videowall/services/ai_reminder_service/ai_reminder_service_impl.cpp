#include "videowall/services/ai_reminder_service/ai_reminder_service_impl.h"

#include "videowall/services/ai_reminder_service/ai_reminder_subscription_impl.h"

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>
#include <rpc_client/logging_rpc_client_observer.h>

#include <QLoggingCategory>

#include <exception>
#include <utility>

Q_LOGGING_CATEGORY(lcAiReminderService, "ai_reminder_service")

namespace desktop::videowall {

namespace {

template <class Cloud>
std::shared_ptr<orvo::desktop::rpc::RpcClientObserver> observerOf() {
  return std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(Cloud::service_full_name());
}

}  // namespace

AiReminderServiceImpl::AiReminderServiceImpl(agrpc::GrpcContext& context, QObject* parent)
    : AiReminderService(parent), m_context(context), m_confirmClient(context, observerOf<ConfirmCloud>()) {}

void AiReminderServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  m_channel = channel;
  m_confirmClient.setChannel(channel);
}

std::unique_ptr<AiReminderSubscription> AiReminderServiceImpl::getConfiguration(const SourceId& sourceId) {
  AiReminderSubscriptionImpl::Client client(m_context, observerOf<AiReminderSubscriptionImpl::Cloud>());
  client.setChannel(m_channel);
  return std::make_unique<AiReminderSubscriptionImpl>(sourceId, client);
}

void AiReminderServiceImpl::confirm(const SourceId& sourceId, bool positive) {
  // Built now: the caller's source id need not outlive this call.
  ConfirmRequest request;
  request.set_space_id(sourceId.spaceId.toStdString());
  request.set_video_edge_id(sourceId.videoEdgeId.toStdString());
  request.set_channel_id(sourceId.channelId.toStdString());
  request.set_type(positive ? systems::orvo::api::desktop::v2::common::video::DETECTION_FEEDBACK_TYPE_POSITIVE
                            : systems::orvo::api::desktop::v2::common::video::DETECTION_FEEDBACK_TYPE_NEGATIVE);
  m_runningConfirms[{sourceId.spaceId, sourceId.videoEdgeId, sourceId.channelId}] =
      CoroUtils::spawn(QtAsio::Executor<true>(this), confirmAsync(std::move(request)));
}

boost::asio::awaitable<void> AiReminderServiceImpl::confirmAsync(ConfirmRequest request) {
  try {
    // Success and refusal end alike: the client's observer has logged the exchange.
    co_await m_confirmClient.call<&ConfirmCloud::Stub::PrepareAsyncexecute>(request);
  } catch (const std::exception& error) {
    qCCritical(lcAiReminderService) << "AI reminder confirm failed" << error.what();
  }
}

}  // namespace desktop::videowall
