#pragma once

#include "videowall/services/ai_reminder_service/ai_reminder_service.h"

#include <v3/hx27svc/service/confirm_video_detection_feedback_report_reminder/service.grpc.pb.h>

#include <agrpc/grpc_context.h>
#include <coro_utils/scoped_cancelable.h>
#include <rpc_client/rpc_client.h>

#include <boost/asio/awaitable.hpp>
#include <grpcpp/channel.h>

#include <QString>

#include <map>
#include <memory>
#include <tuple>

namespace desktop::videowall {

class AiReminderServiceImpl : public AiReminderService {
  Q_OBJECT

public:
  AiReminderServiceImpl(agrpc::GrpcContext& context, QObject* parent);

  std::unique_ptr<AiReminderSubscription> getConfiguration(const SourceId& sourceId) override;
  void confirm(const SourceId& sourceId, bool positive) override;

  // Reaches the confirmations and later subscriptions; existing subscriptions keep their channel.
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

private:
  using ConfirmCloud = systems::orvo::api::ecosystem::v3::hx27svc::service::
      confirm_video_detection_feedback_report_reminder::ConfirmVideoDetectionFeedbackReportReminderService;
  using ConfirmRequest = systems::orvo::api::ecosystem::v3::hx27svc::service::
      confirm_video_detection_feedback_report_reminder::ConfirmVideoDetectionFeedbackReportReminderRequest;

  boost::asio::awaitable<void> confirmAsync(ConfirmRequest request);

  agrpc::GrpcContext& m_context;
  orvo::desktop::rpc::RpcClient<ConfirmCloud> m_confirmClient;
  std::shared_ptr<grpc::Channel> m_channel;
  // The answer in flight per source (space, video edge, channel): a newer answer for the same source
  // replaces it, answers for other sources go on.
  std::map<std::tuple<QString, QString, QString>, CoroUtils::ScopedCancelable> m_runningConfirms;
};

}  // namespace desktop::videowall
