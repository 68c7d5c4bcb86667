#pragma once

#include "videowall/services/service.h"

#include <string>

namespace desktop::videowall {

// Doorbell calls that the desktop application announces to the video wall.
class DoorbellCallService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // Space, video edge and channel of the doorbell, then the device's name.
  virtual void processIncomingCall(const std::string& spaceId, const std::string& videoEdgeId,
                                   const std::string& channelId, const std::string& deviceName) = 0;
};

}  // namespace desktop::videowall
