#pragma once

#include "videowall/services/cloud_archive_services/stream_cloud_archive_metadata_fragments_content_service.h"

#include <rpc_client/rpc_client.h>

namespace desktop::videowall {

class StreamCloudArchiveMetadataFragmentsContentServiceImpl : public StreamCloudArchiveMetadataFragmentsContentService {
  Q_OBJECT

public:
  StreamCloudArchiveMetadataFragmentsContentServiceImpl(agrpc::GrpcContext& context, QObject* parent);

  std::shared_ptr<Stream> execute() override;

public Q_SLOTS:
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

private:
  orvo::desktop::rpc::RpcClient<systems::orvo::api::ecosystem::v3::hx27svc::service::stream_cloud_archive_metadata_fragments_content::StreamCloudArchiveMetadataFragmentsContentService> _client;
};

}  // namespace desktop::videowall
