#pragma once

#include <v3/hx27svc/service/stream_multi_space_video_wall/service.grpc.pb.h>

#include <rpc_client/rpc_client.h>

namespace desktop::videowall {

// The RPC client of the video wall's cloud stream service; every message of its call is logged.
class MultiSpaceStreamWrapper
    : public orvo::desktop::rpc::RpcClient<
          systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::
              StreamMultiSpaceVideoWallService> {
public:
  explicit MultiSpaceStreamWrapper(agrpc::GrpcContext& context);
};

}  // namespace desktop::videowall
