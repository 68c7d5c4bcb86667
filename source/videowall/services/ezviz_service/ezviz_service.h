#pragma once

#include "ezviz_stream.h"
#include "videowall/services/service.h"

#include <cstdint>
#include <memory>
#include <string>

namespace desktop::videowall {

// The other maker's camera-cloud player. This program declares what it needs of it; nothing in the
// program implements it, so without a registered implementation such cameras cannot be shown.
class EzvizService : public Service {
  Q_OBJECT

public:
  using Service::Service;

  // renderTarget: the native window handle to draw into. Empty when the camera cannot be played.
  virtual std::shared_ptr<ezviz::Stream> createStream(const std::string& authAddr, const std::string& openAddr,
                                                      const std::string& appId, const std::string& accessToken,
                                                      const std::string& serial, std::uint32_t channel,
                                                      std::uint32_t level, const std::string& code,
                                                      std::uint64_t renderTarget) = 0;
};

}  // namespace desktop::videowall
