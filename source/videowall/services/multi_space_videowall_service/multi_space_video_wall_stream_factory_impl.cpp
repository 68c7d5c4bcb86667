/*
 * Builds the cloud stream in two layers: a wrapper constructed from the gRPC context and, on top
 * of it, the stream implementation that receives the wrapper.
 */
#include "videowall/services/multi_space_videowall_service/multi_space_video_wall_stream_factory_impl.h"

#include "videowall/services/multi_space_videowall_service/multi_space_stream_wrapper.h"
#include "videowall/services/multi_space_videowall_service/multi_space_videowall_stream_impl.h"

namespace desktop::videowall {

std::shared_ptr<MultiSpaceVideoWallStream> MultiSpaceVideoWallStreamFactoryImpl::create(
    agrpc::GrpcContext& context) const {
  return std::make_shared<MultiSpaceVideoWallStreamImpl>(std::make_shared<MultiSpaceStreamWrapper>(context));
}

}  // namespace desktop::videowall
