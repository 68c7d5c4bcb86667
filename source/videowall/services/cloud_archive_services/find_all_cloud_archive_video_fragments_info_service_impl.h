#pragma once

#include "videowall/services/cloud_archive_services/find_all_cloud_archive_video_fragments_info_service.h"

#include <rpc_client/rpc_client.h>

namespace desktop::videowall {

class FindAllCloudArchiveVideoFragmentsInfoServiceImpl : public FindAllCloudArchiveVideoFragmentsInfoService {
  Q_OBJECT

public:
  FindAllCloudArchiveVideoFragmentsInfoServiceImpl(agrpc::GrpcContext& context, QObject* parent);

  boost::asio::awaitable<Response> execute(const Request& request) override;

public Q_SLOTS:
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

private:
  orvo::desktop::rpc::RpcClient<systems::orvo::api::ecosystem::v3::hx27svc::service::find_all_cloud_archive_video_fragments_info::FindAllCloudArchiveVideoFragmentsInfoService> _client;
};

}  // namespace desktop::videowall
