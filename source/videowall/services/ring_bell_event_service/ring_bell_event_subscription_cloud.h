#pragma once

#include "videowall/services/ring_bell_event_service/ring_bell_event_subscription.h"

#include <v3/hx27svc/service/stream_ring_bell_event_updates/service.grpc.pb.h>

#include <agrpc/grpc_context.h>
#include <coro_utils/scoped_cancelable.h>

#include <boost/asio/awaitable.hpp>
#include <grpcpp/channel.h>

#include <memory>
#include <string>

namespace desktop::videowall {

// The cloud's ring-bell event stream of one doorbell channel. The stream runs while a channel is
// known; each new channel restarts it, and it is not reopened on its own when it ends.
class RingBellEventSubscriptionCloud : public RingBellEventSubscription {
  Q_OBJECT

public:
  using Request = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_ring_bell_event_updates::
      StreamRingBellEventUpdatesRequest;
  using Response = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_ring_bell_event_updates::
      StreamRingBellEventUpdatesResponse;

  RingBellEventSubscriptionCloud(agrpc::GrpcContext& context, const std::shared_ptr<grpc::Channel>& channel,
                                 const std::string& spaceId, const std::string& videoEdgeId,
                                 const std::string& channelId, QObject* parent = nullptr);

  void stop() override;

public Q_SLOTS:
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

private:
  void restart(const std::shared_ptr<grpc::Channel>& channel);
  boost::asio::awaitable<void> run(std::shared_ptr<grpc::Channel> channel);

  agrpc::GrpcContext& m_context;
  Request m_request;
  bool m_stopped = false;
  CoroUtils::ScopedCancelable m_running;
};

}  // namespace desktop::videowall
