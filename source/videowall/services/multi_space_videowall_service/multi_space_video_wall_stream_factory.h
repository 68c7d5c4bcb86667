#pragma once

#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_stream.h"

#include <memory>

namespace agrpc {
class GrpcContext;
}

namespace desktop::videowall {

// Makes the video wall's cloud stream on the cloud connection's gRPC context.
class MultiSpaceVideoWallStreamFactory {
public:
  virtual ~MultiSpaceVideoWallStreamFactory() = default;

  virtual std::shared_ptr<MultiSpaceVideoWallStream> create(agrpc::GrpcContext& context) const = 0;
};

}  // namespace desktop::videowall
