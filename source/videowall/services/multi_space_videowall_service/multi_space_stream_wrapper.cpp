/*
 * Builds the RPC client on the caller's gRPC context and gives it a logging observer labelled with
 * the full protobuf name of the service.
 */
#include "videowall/services/multi_space_videowall_service/multi_space_stream_wrapper.h"

#include <rpc_client/logging_rpc_client_observer.h>

#include <memory>

namespace desktop::videowall {

MultiSpaceStreamWrapper::MultiSpaceStreamWrapper(agrpc::GrpcContext& context)
    : RpcClient(context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(
                             systems::orvo::api::ecosystem::v3::hx27svc::service::stream_multi_space_video_wall::
                                 StreamMultiSpaceVideoWallService::service_full_name())) {}

}  // namespace desktop::videowall
