#pragma once

#include "videowall/services/request_services/export_archive_service.h"

#include <rpc_client/rpc_client.h>

#include <memory>

namespace desktop::videowall {

class ExportArchiveServiceImpl : public ExportArchiveService {
  Q_OBJECT

public:
  ExportArchiveServiceImpl(agrpc::GrpcContext& context, QObject* parent);

  boost::asio::awaitable<Response> exportArchive(const Request& request) override;

public Q_SLOTS:
  void setChannel(const std::shared_ptr<grpc::Channel>& channel);

private:
  orvo::desktop::rpc::RpcClient<
      systems::orvo::api::desktop::v2::video::videoedge::archive::VideoEdgeArchiveService> m_client;
};

}  // namespace desktop::videowall
