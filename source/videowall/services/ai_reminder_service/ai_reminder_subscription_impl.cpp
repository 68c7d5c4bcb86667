#include "videowall/services/ai_reminder_service/ai_reminder_subscription_impl.h"

#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>

#include <google/protobuf/util/time_util.h>

#include <QLoggingCategory>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>

Q_LOGGING_CATEGORY(lcAiReminderSubscription, "ai_reminder_subscription")

namespace desktop::videowall {

namespace {

// The delay becomes an int timer interval: computed in 64 bits (the cloud may send any number of
// seconds) and clamped to what a timer takes.
std::chrono::milliseconds timerDelay(const google::protobuf::Duration& delay) {
  constexpr int64_t kMaxSeconds = INT_MAX / 1000 + 1;
  if (delay.seconds() > kMaxSeconds) {
    return std::chrono::milliseconds(INT_MAX);
  }
  if (delay.seconds() < -kMaxSeconds) {
    return std::chrono::milliseconds(0);
  }
  const int64_t ms = google::protobuf::util::TimeUtil::DurationToMilliseconds(delay);
  return std::chrono::milliseconds(std::clamp<int64_t>(ms, 0, INT_MAX));
}

}  // namespace

AiReminderSubscriptionImpl::AiReminderSubscriptionImpl(const SourceId& sourceId, const Client& client)
    : m_sourceId(sourceId), m_client(client) {}

void AiReminderSubscriptionImpl::configure() {
  m_running = CoroUtils::spawn(QtAsio::Executor<true>(this), configureAsync());
}

boost::asio::awaitable<void> AiReminderSubscriptionImpl::configureAsync() {
  try {
    systems::orvo::api::ecosystem::v3::hx27svc::service::get_video_detection_feedback_report_reminder_config::
        GetVideoDetectionFeedbackReportReminderConfigRequest request;
    request.set_space_id(m_sourceId.spaceId.toStdString());
    request.set_video_edge_id(m_sourceId.videoEdgeId.toStdString());
    request.set_channel_id(m_sourceId.channelId.toStdString());
    const auto response = co_await m_client.call<&Cloud::Stub::PrepareAsyncexecute>(request);
    if (response.has_success()) {
      const auto& config = response.success().config();
      if (config.show_reminder()) {
        Q_EMIT configured(timerDelay(config.display_reminder_delay()));
      }
    }
  } catch (const std::exception& error) {
    qCCritical(lcAiReminderSubscription) << "getConfiguration failed" << error.what();
  }
}

}  // namespace desktop::videowall
