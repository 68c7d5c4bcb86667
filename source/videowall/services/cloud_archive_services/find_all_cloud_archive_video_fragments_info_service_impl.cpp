#include "videowall/services/cloud_archive_services/find_all_cloud_archive_video_fragments_info_service_impl.h"

#include <rpc_client/logging_rpc_client_observer.h>

namespace desktop::videowall {

using FindAllCloudArchiveVideoFragmentsInfoCloud = systems::orvo::api::ecosystem::v3::hx27svc::service::find_all_cloud_archive_video_fragments_info::FindAllCloudArchiveVideoFragmentsInfoService;

FindAllCloudArchiveVideoFragmentsInfoServiceImpl::FindAllCloudArchiveVideoFragmentsInfoServiceImpl(agrpc::GrpcContext& context, QObject* parent)
    : FindAllCloudArchiveVideoFragmentsInfoService(parent),
      _client(context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(FindAllCloudArchiveVideoFragmentsInfoCloud::service_full_name())) {}

boost::asio::awaitable<FindAllCloudArchiveVideoFragmentsInfoService::Response> FindAllCloudArchiveVideoFragmentsInfoServiceImpl::execute(const Request& request) {
  co_return co_await _client.call<&FindAllCloudArchiveVideoFragmentsInfoCloud::Stub::PrepareAsyncexecute>(request);
}

void FindAllCloudArchiveVideoFragmentsInfoServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) { _client.setChannel(channel); }

}  // namespace desktop::videowall
