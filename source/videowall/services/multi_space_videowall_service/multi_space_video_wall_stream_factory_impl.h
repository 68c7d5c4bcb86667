/*
 * Declares the factory that implements the stream factory interface by building the gRPC-backed
 * stream and returning it as its abstract type.
 */
#pragma once

#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_stream_factory.h"

namespace desktop::videowall {

class MultiSpaceVideoWallStreamFactoryImpl : public MultiSpaceVideoWallStreamFactory {
public:
  std::shared_ptr<MultiSpaceVideoWallStream> create(agrpc::GrpcContext& context) const override;
};

}  // namespace desktop::videowall
