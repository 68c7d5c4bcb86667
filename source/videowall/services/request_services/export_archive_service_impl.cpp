#include "videowall/services/request_services/export_archive_service_impl.h"

#include <rpc_client/logging_rpc_client_observer.h>

namespace desktop::videowall {

using systems::orvo::api::desktop::v2::video::videoedge::archive::VideoEdgeArchiveService;

ExportArchiveServiceImpl::ExportArchiveServiceImpl(agrpc::GrpcContext& context, QObject* parent)
    : ExportArchiveService(parent),
      m_client(context, std::make_shared<orvo::desktop::rpc::LoggingRpcClientObserver>(
                            VideoEdgeArchiveService::service_full_name())) {}

boost::asio::awaitable<ExportArchiveService::Response> ExportArchiveServiceImpl::exportArchive(
    const Request& request) {
  co_return co_await m_client.call<&VideoEdgeArchiveService::Stub::PrepareAsyncexportArchive>(request);
}

void ExportArchiveServiceImpl::setChannel(const std::shared_ptr<grpc::Channel>& channel) {
  m_client.setChannel(channel);
}

}  // namespace desktop::videowall
