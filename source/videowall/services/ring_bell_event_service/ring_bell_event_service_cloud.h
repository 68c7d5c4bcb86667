#pragma once

#include "videowall/services/ring_bell_event_service/ring_bell_event_service.h"

#include <v3/hx27svc/service/update_ring_bell_event/service.grpc.pb.h>

#include <agrpc/grpc_context.h>
#include <coro_utils/cancelable.h>

#include <boost/asio/awaitable.hpp>
#include <grpcpp/channel.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace desktop::videowall {

class RingBellEventServiceCloud : public RingBellEventService {
  Q_OBJECT

public:
  using Request =
      systems::orvo::api::ecosystem::v3::hx27svc::service::update_ring_bell_event::UpdateRingBellEventRequest;

  RingBellEventServiceCloud(agrpc::GrpcContext& context, QObject* parent);

  void acceptCall(const std::string& spaceId, const std::string& videoEdgeId, const std::string& channelId) override;
  void rejectCall(const std::string& spaceId, const std::string& videoEdgeId, const std::string& channelId) override;
  std::shared_ptr<RingBellEventSubscription> subscribeForCallEvents(const std::string& spaceId,
                                                                    const std::string& videoEdgeId,
                                                                    const std::string& channelId) override;

  // Passed on to every live subscription when it differs from the channel held.
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

Q_SIGNALS:
  void channelChanged(const std::shared_ptr<grpc::Channel>& channel);

private:
  void sendAnswer(Request request);
  boost::asio::awaitable<void> runAnswer(Request request, std::uint64_t id);

  agrpc::GrpcContext& m_context;
  std::shared_ptr<grpc::Channel> m_channel;
  // Answers in flight, each until it ends: a dropped handle would drop its call.
  std::unordered_map<std::uint64_t, CoroUtils::Cancelable> m_answers;
  std::uint64_t m_nextAnswer = 0;
};

}  // namespace desktop::videowall
