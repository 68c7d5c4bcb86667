#include "videowall/services/cloud_archive_services/stream_cloud_archive_metadata_fragments_content_service_impl.h"

#include <rpc_client/logging_rpc_client_observer.h>

namespace desktop::videowall {

using StreamCloudArchiveMetadataFragmentsContentCloud = systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cloud_archive_metadata_fragments_content::StreamCloudArchiveMetadataFragmentsContentService;

StreamCloudArchiveMetadataFragmentsContentServiceImpl::StreamCloudArchiveMetadataFragmentsContentServiceImpl(agrpc::GrpcContext& context, QObject* parent)
    : StreamCloudArchiveMetadataFragmentsContentService(parent),
      _client(context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(StreamCloudArchiveMetadataFragmentsContentCloud::service_full_name())) {}

std::shared_ptr<StreamCloudArchiveMetadataFragmentsContentService::Stream> StreamCloudArchiveMetadataFragmentsContentServiceImpl::execute() {
  return _client.createStream<&StreamCloudArchiveMetadataFragmentsContentCloud::Stub::PrepareAsyncexecute>();
}

void StreamCloudArchiveMetadataFragmentsContentServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) { _client.setChannel(channel); }

}  // namespace desktop::videowall
