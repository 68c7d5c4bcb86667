#pragma once

#include "videowall/services/ring_bell_event_service/ring_bell_event_subscription.h"
#include "videowall/services/service.h"

#include <memory>
#include <string>

namespace desktop::videowall {

// The doorbell call's link to the cloud: the user's answer to a ring, and the ring's events.
// Every operation takes the doorbell's space, video edge and channel, in that order.
class RingBellEventService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // Sent in the background; nothing is reported back.
  virtual void acceptCall(const std::string& spaceId, const std::string& videoEdgeId,
                          const std::string& channelId) = 0;
  virtual void rejectCall(const std::string& spaceId, const std::string& videoEdgeId,
                          const std::string& channelId) = 0;
  // Null on failure; otherwise its stream already runs (or waits for the cloud channel).
  virtual std::shared_ptr<RingBellEventSubscription> subscribeForCallEvents(const std::string& spaceId,
                                                                            const std::string& videoEdgeId,
                                                                            const std::string& channelId) = 0;
};

}  // namespace desktop::videowall
