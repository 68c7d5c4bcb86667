#include "videowall/services/cloud_archive_services/stream_cloud_archive_video_fragments_content_service_impl.h"

#include <rpc_client/logging_rpc_client_observer.h>

namespace desktop::videowall {

using StreamCloudArchiveVideoFragmentsContentCloud = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cloud_archive_video_fragments_content::StreamCloudArchiveVideoFragmentsContentService;

StreamCloudArchiveVideoFragmentsContentServiceImpl::StreamCloudArchiveVideoFragmentsContentServiceImpl(agrpc::GrpcContext& context, QObject* parent)
    : StreamCloudArchiveVideoFragmentsContentService(parent),
      _client(context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(StreamCloudArchiveVideoFragmentsContentCloud::service_full_name())) {}

std::shared_ptr<StreamCloudArchiveVideoFragmentsContentService::Stream> StreamCloudArchiveVideoFragmentsContentServiceImpl::execute() {
  return _client.createStream<&StreamCloudArchiveVideoFragmentsContentCloud::Stub::PrepareAsyncexecute>();
}

void StreamCloudArchiveVideoFragmentsContentServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) { _client.setChannel(channel); }

}  // namespace desktop::videowall
