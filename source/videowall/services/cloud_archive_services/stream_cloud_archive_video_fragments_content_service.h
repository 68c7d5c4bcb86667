#pragma once

#include "videowall/services/service.h"

#include <rpc_client/rpc_stream.h>
#include <v3/hx27svc/service/stream_cloud_archive_video_fragments_content/service.grpc.pb.h>

#include <memory>

namespace desktop::videowall {

// Hands out the download addresses of video fragments of one stream quality, on one call per loader.
class StreamCloudArchiveVideoFragmentsContentService : public Service {
  Q_OBJECT

public:
  using Request = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cloud_archive_video_fragments_content::StreamCloudArchiveVideoFragmentsContentRequest;
  using Response = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cloud_archive_video_fragments_content::StreamCloudArchiveVideoFragmentsContentResponse;
  using Stream = orvo::desktop::rpc::RpcStream<Request, Response>;

  using Service::Service;

  // A new call, not started: nothing is sent before its start() is awaited. Throws
  // std::runtime_error "Channel is not set" at once without a channel.
  virtual std::shared_ptr<Stream> execute() = 0;
};

}  // namespace desktop::videowall
