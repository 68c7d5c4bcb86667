/*
 * Reads one doorbell channel's ring-bell events from a gRPC server stream and turns them into Qt
 * signals. The constructor fills the request and starts the first stream; setChannel() drops the
 * current stream and starts another with the same request. Each stream is one run of the coroutine
 * run(), spawned on this object's Qt executor and held in m_running so that it can be cancelled.
 * An accepted or declined event, or a failure answer, ends the reading. stop() is final: no stream
 * starts after it.
 */
#include "videowall/services/ring_bell_event_service/ring_bell_event_subscription_cloud.h"

#include "videowall/checks/checks.h"

#include <videowall/rpc/response_case_name.h>

#include <coro_utils/is_cancellation.h>
#include <coro_utils/spawn.h>
#include <qt_asio/executor.h>
#include <rpc_client/logging_rpc_client_observer.h>
#include <rpc_client/rpc_client.h>

#include <boost/system/system_error.hpp>

#include <QLoggingCategory>

#include <exception>
#include <utility>

Q_LOGGING_CATEGORY(lcRingBellEventSubscription, "doorbell_call_event_service")

namespace desktop::videowall {

namespace {

using StreamCloud = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_ring_bell_event_updates::
    StreamRingBellEventUpdatesService;

}  // namespace

RingBellEventSubscriptionCloud::RingBellEventSubscriptionCloud(agrpc::GrpcContext& context,
                                                               const std::shared_ptr<grpc::Channel>& channel,
                                                               const std::string& spaceId,
                                                               const std::string& videoEdgeId,
                                                               const std::string& channelId, QObject* parent)
    : RingBellEventSubscription(parent), m_context(context) {
  // The ids go in before restart(), because run() reads m_request when it opens the stream.
  m_request.set_space_id(spaceId);
  m_request.set_channel_id(channelId);
  m_request.set_video_edge_id(videoEdgeId);
  restart(channel);
}

void RingBellEventSubscriptionCloud::stop() {
  // Never reset: restart() returns early from now on, so a channel that arrives after stop() opens
  // nothing.
  m_stopped = true;
  m_running.cancel();
}

void RingBellEventSubscriptionCloud::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  restart(channel);
}

void RingBellEventSubscriptionCloud::restart(const std::shared_ptr<grpc::Channel>& channel) {
  if (m_stopped) {
    return;
  }
  // Cancelled before the null check, so losing the channel also ends the running stream; the next
  // non-null channel starts a new one.
  m_running.cancel();
  if (!channel) {
    return;
  }
  m_running = CoroUtils::spawn(QtAsio::Executor<true>(this), run(channel));
}

// Takes the channel by value: the coroutine's frame then holds its own reference across
// suspensions, whatever the caller does with its own.
boost::asio::awaitable<void> RingBellEventSubscriptionCloud::run(std::shared_ptr<grpc::Channel> channel) {
  try {
    VIDEOWALL_CHECK(channel != nullptr, "channel is null");
    orvo::desktop::rpc::RpcClient<StreamCloud> client(
        m_context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(StreamCloud::service_full_name()));
    client.setChannel(channel);
    const auto stream = client.createServerStream<&StreamCloud::Stub::PrepareAsyncexecute>();
    co_await stream->start(m_request);
    Response response;
    // A slot of the signals below may drop this subscription: after emitting, only the call, which
    // lives in this frame, is used.
    while (co_await stream->read(response)) {
      // A malformed answer is the peer's fault, not ours: it ends the stream quietly. The call is
      // dropped unfinished, which cancels it, rather than left to a peer that may never end it.
      if (response.has_success()) {
        if (!response.success().has_ring_bell_event()) {
          qCCritical(lcRingBellEventSubscription) << "No ring bell event";
          co_return;
        }
        const auto& event = response.success().ring_bell_event();
        if (event.is_accepted()) {
          Q_EMIT callAcceptedFromAnotherDevice();
          break;
        }
        if (event.is_declined()) {
          Q_EMIT callDeclinedFromAnotherDevice();
          break;
        }
        // An event that is neither accepted nor declined emits nothing, and the stream stays open
        // for the next one.
        continue;
      }
      if (response.has_failure()) {
        qCCritical(lcRingBellEventSubscription).noquote()
            << "DoorbellCallEventStreamCloud failure:"
            << QString::fromStdString(rpc::oneofCaseName(response.failure(), "error"));
        Q_EMIT errorOccurred();
        break;
      }
      qCCritical(lcRingBellEventSubscription) << "No success or failure";
      co_return;
    }
    // Reached when read() reports no further answer and after each break above; the
    // malformed-answer paths return without it.
    co_await stream->finish();
  } catch (const boost::system::system_error& error) {
    // Cancelling is how restart() and stop() end a stream, so it is a normal end and not logged as
    // an error.
    if (CoroUtils::isCancellation(error.code())) {
      co_return;
    }
    qCCritical(lcRingBellEventSubscription) << "DoorbellCallEventStreamCloud boost system_error:" << error.what();
  } catch (const std::exception& error) {
    qCCritical(lcRingBellEventSubscription) << "DoorbellCallEventStreamCloud exception:" << error.what();
  }
}

}  // namespace desktop::videowall
