#pragma once

#include "videowall/services/ai_reminder_service/ai_reminder_subscription.h"
#include "videowall/services/ai_reminder_service/source_id.h"

#include <v3/hx27svc/service/get_video_detection_feedback_report_reminder_config/service.grpc.pb.h>

#include <coro_utils/scoped_cancelable.h>
#include <rpc_client/rpc_client.h>

#include <boost/asio/awaitable.hpp>

namespace desktop::videowall {

class AiReminderSubscriptionImpl : public AiReminderSubscription {
  Q_OBJECT

public:
  using Cloud = systems::orvo::api::ecosystem::v3::hx27svc::service::
      get_video_detection_feedback_report_reminder_config::GetVideoDetectionFeedbackReportReminderConfigService;
  using Client = orvo::desktop::rpc::RpcClient<Cloud>;

  AiReminderSubscriptionImpl(const SourceId& sourceId, const Client& client);

  void configure() override;

private:
  boost::asio::awaitable<void> configureAsync();

  SourceId m_sourceId;
  Client m_client;
  CoroUtils::ScopedCancelable m_running;
};

}  // namespace desktop::videowall
