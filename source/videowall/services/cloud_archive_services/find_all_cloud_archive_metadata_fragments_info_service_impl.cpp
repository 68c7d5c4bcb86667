#include "videowall/services/cloud_archive_services/find_all_cloud_archive_metadata_fragments_info_service_impl.h"

#include <rpc_client/logging_rpc_client_observer.h>

namespace desktop::videowall {

using FindAllCloudArchiveMetadataFragmentsInfoCloud = systems::orvo::api::ecosystem::v3::hx27svc::service::find_all_cloud_archive_metadata_fragments_info::FindAllCloudArchiveMetadataFragmentsInfoService;

FindAllCloudArchiveMetadataFragmentsInfoServiceImpl::FindAllCloudArchiveMetadataFragmentsInfoServiceImpl(agrpc::GrpcContext& context, QObject* parent)
    : FindAllCloudArchiveMetadataFragmentsInfoService(parent),
      _client(context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(FindAllCloudArchiveMetadataFragmentsInfoCloud::service_full_name())) {}

boost::asio::awaitable<FindAllCloudArchiveMetadataFragmentsInfoService::Response> FindAllCloudArchiveMetadataFragmentsInfoServiceImpl::execute(const Request& request) {
  co_return co_await _client.call<&FindAllCloudArchiveMetadataFragmentsInfoCloud::Stub::PrepareAsyncexecute>(request);
}

void FindAllCloudArchiveMetadataFragmentsInfoServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) { _client.setChannel(channel); }

}  // namespace desktop::videowall
