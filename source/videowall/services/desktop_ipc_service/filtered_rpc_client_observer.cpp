#include "videowall/services/desktop_ipc_service/filtered_rpc_client_observer.h"

#include "orvo/desktop/videowall/v1/ipc/service.pb.h"

#include <grpcpp/support/status.h>

namespace desktop::videowall {

void FilteredRpcClientObserver::onMessageSent(const google::protobuf::Message& message)
{
    using orvo::desktop::videowall::v1::ipc::VideowallResponse;
    if (const auto* response = dynamic_cast<const VideowallResponse*>(&message)) {
        if (response->response_case() == VideowallResponse::kChannelPreviewServiceResponse ||
            response->response_case() == VideowallResponse::kLiveStreamServiceResponse) {
            return;
        }
    }
    LoggingRpcClientObserver::onMessageSent(message);
}

void FilteredRpcClientObserver::onFinished(const grpc::Status& status)
{
    if (status.error_code() == grpc::StatusCode::UNAVAILABLE) {
        const std::lock_guard lock(m_mutex);
        if (!m_unavailable.allow()) {
            return;
        }
    }
    LoggingRpcClientObserver::onFinished(status);
}

} // namespace desktop::videowall
